#pragma once

#include "support/CatalogueServerFixture.h"

#include <QString>

// The streams scripts/make-test-streams generates: POBBO_TEST_STREAMS_DIR, or "test-streams" in
// the build folder (beside the folder of the test programs). Empty when they were not made.
QString testStreamsFolder();

// The loopback catalogue server serving the generated streams. Skips the test, saying how to
// make them, when they are missing.
class StreamServerTest : public CatalogueServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString streams;
};
