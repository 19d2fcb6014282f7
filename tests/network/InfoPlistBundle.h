#pragma once

// Points the main bundle at an Info.plist of the test's making, for the tests of the request
// layer's headers (the user agent is built from the bundle's information).

#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariantMap>

// The bundle reads `info` as its Info.plist for the life of the object.
class InfoPlistBundle {
public:
    explicit InfoPlistBundle(const QVariantMap& info) : previous_(platform::Bundle::main().resourcesPath())
    {
        EXPECT_TRUE(platform::PropertyList::writeFile(dir_.filePath("Info.plist"), info));
        platform::Bundle::main().setResourcesPath(dir_.path());
    }
    ~InfoPlistBundle() { platform::Bundle::main().setResourcesPath(previous_); }
    InfoPlistBundle(const InfoPlistBundle&) = delete;
    InfoPlistBundle& operator=(const InfoPlistBundle&) = delete;

private:
    QTemporaryDir dir_;
    QString previous_;
};
