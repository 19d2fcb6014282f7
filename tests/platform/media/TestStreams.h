#pragma once

#include "support/CatalogueServerFixture.h"
#include "support/TestStreamsFolder.h"

#include <QString>

// The loopback catalogue server serving the generated streams. Skips the test, saying how to
// make them, when they are missing.
class StreamServerTest : public CatalogueServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString streams;
};
