// Test programs parse the test framework in every source on top of the common headers.
#pragma once

#include "PobboCommon.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
