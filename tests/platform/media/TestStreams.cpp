/*
 * Gives the stream tests the catalogue server pointed at the generated HLS streams folder,
 * skipping each test with directions for making them when that folder is not found.
 */
#include "TestStreams.h"

#include "catalogue/hls/StreamFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

void StreamServerTest::SetUp()
{
    CatalogueServerTest::SetUp();
    streams = testStreamsFolder();
    if (streams.isEmpty()) {
        GTEST_SKIP() << "The HLS test streams are missing: run scripts/make-test-streams <build dir>/test-streams "
                        "or set POBBO_TEST_STREAMS_DIR";
    }
    catalogue::hls::setStreamsFolder(streams);
}

void StreamServerTest::TearDown()
{
    catalogue::hls::setStreamsFolder(streams);
    CatalogueServerTest::TearDown();
}
