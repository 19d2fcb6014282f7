#pragma once

#include <QString>

// The streams scripts/make-test-streams generates: POBBO_TEST_STREAMS_DIR, or "test-streams" in
// the build folder (beside the folder of the test programs). Empty when they were not made.
QString testStreamsFolder();
