/*
 * Tests the streaming meter, one instance per site and application until it is unloaded.
 * startTracking takes an adapter and attributes and returns a stream handle. The stream records a
 * start event and then one sample per sampleIntervalSeconds of test-loop time, reading the adapter
 * each time, and a stop event at the end. Each event is also posted to the collector path.
 * FakeAdapter lets a test set the player's answers and counts position reads, which shows when
 * sampling has really ended. The fixture gets the meter in SetUp and unloads it in TearDown, so
 * the next test's instance() call hands back a new meter.
 */
#include <gtest/gtest.h>

#include "catalogue/routes/MeasurementRoutes.h"
#include "platform/core/Settings.h"
#include "platform/reporting/StreamingMeter.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include <QJsonObject>

using platform::Settings;
using platform::reporting::StreamingAdapter;
using platform::reporting::StreamingMeter;
using platform::reporting::StreamingPlayerMetadata;

namespace {

const QString kPath = QStringLiteral("/measurement/streaming");

// An adapter whose answers the test sets; it counts how often the meter reads the position.
class FakeAdapter : public StreamingAdapter {
public:
    const StreamingPlayerMetadata& getMeta() const override { return meta; }
    qint64 getPosition() const override
    {
        // getPosition is const, so the counter is mutable.
        ++positionReads;
        return position;
    }
    qint64 getDuration() const override { return duration; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }

    // These four values come back as the player object's name, version, screenWidth and
    // screenHeight in every event.
    StreamingPlayerMetadata meta { "Test Player", "8.1", 1024, 768 };
    qint64 position = 0;
    qint64 duration = 1800;
    int width = 640;
    int height = 360;
    mutable int positionReads = 0;
};

class StreamingMeterTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        catalogue::addMeasurementRoutes(server);
        previousEndpoint = Settings::instance().value(StreamingMeter::endpointSettingsKey);
        Settings::instance().setValue(StreamingMeter::endpointSettingsKey, url(kPath).toString());
        meter = StreamingMeter::instance("zulstream", "zul-tv/ios");
    }
    void TearDown() override
    {
        // Unloading stops any stream still running and lets the next instance() call make a fresh
        // meter.
        meter->unload();
        StreamingMeter::setFailsToTrackForTests(false);
        Settings::instance().setValue(StreamingMeter::endpointSettingsKey, previousEndpoint);
        CatalogueServerTest::TearDown();
    }

    QStringList eventKinds() const
    {
        QStringList kinds;
        for (const QJsonObject& event : meter->events())
            kinds << event["event"].toString();
        return kinds;
    }

    TestLoop loop;
    QString previousEndpoint;
    std::shared_ptr<StreamingMeter> meter;
    FakeAdapter adapter;
    const QVariantMap attributes { { "stream", "barnetv/pobbo" }, { "ct", "tablet/app" }, { "cq", "MSUI1" } };
};

TEST_F(StreamingMeterTest, AStreamReportsItsStartSamplesAndStopWithTheAdaptersValues)
{
    // The start event reads position 0, the adapter's value at this point.
    const auto stream = meter->startTracking(adapter, attributes);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->attributes(), attributes);

    adapter.position = 10;
    loop.advance(StreamingMeter::sampleIntervalSeconds);
    adapter.position = 20;
    // The width change shows up only in the second sample and later events.
    adapter.width = 320;
    loop.advance(StreamingMeter::sampleIntervalSeconds);
    adapter.position = 25;
    // stop() takes one more reading, so the stop event carries 25.
    stream->stop();
    EXPECT_TRUE(stream->isStopped());
    EXPECT_EQ(stream->sampleCount(), 2);

    // Stopped: no more readings.
    const int reads = adapter.positionReads;
    loop.advance(5 * StreamingMeter::sampleIntervalSeconds);
    // A second stop is ignored and reads nothing more.
    stream->stop();
    EXPECT_EQ(adapter.positionReads, reads);

    EXPECT_EQ(eventKinds(), (QStringList { "start", "sample", "sample", "stop" }));
    QList<qint64> positions;
    for (const QJsonObject& event : meter->events())
        positions << event["position"].toInteger();
    EXPECT_EQ(positions, (QList<qint64> { 0, 10, 20, 25 }));

    ASSERT_TRUE(loop.runUntil([&] { return meter->endpoint().deliveredCount() == 4; }));
    const auto requests = server.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 4);
    // Index 2 is the second sample, taken after the width changed, which is why 320 is expected.
    const QJsonObject sample = requests[2].jsonBody().object();
    EXPECT_EQ(sample["meter"], "streaming");
    EXPECT_EQ(sample["siteId"], "zulstream");
    EXPECT_EQ(sample["application"], "zul-tv/ios");
    EXPECT_EQ(sample["stream"], stream->id());
    EXPECT_EQ(sample["event"], "sample");
    EXPECT_EQ(sample["attributes"].toObject(), QJsonObject::fromVariantMap(attributes));
    EXPECT_EQ(sample["player"].toObject(), (QJsonObject { { "name", "Test Player" }, { "version", "8.1" },
                                                          { "screenWidth", 1024 }, { "screenHeight", 768 } }));
    EXPECT_EQ(sample["duration"], 1800);
    EXPECT_EQ(sample["width"], 320);
    EXPECT_EQ(sample["height"], 360);
}

TEST_F(StreamingMeterTest, TheAppsMeterIsOneObjectUntilItIsUnloaded)
{
    // Asking again with the same site and application gives the same object; another application
    // gives another.
    EXPECT_EQ(StreamingMeter::instance("zulstream", "zul-tv/ios"), meter);
    EXPECT_NE(StreamingMeter::instance("zulstream", "zul-kids/ios"), meter);

    const auto again = StreamingMeter::instance("zulstream", "zul-tv/ios");
    const auto running = again->startTracking(adapter, attributes);
    ASSERT_TRUE(running);
    again->unload();
    EXPECT_TRUE(again->isUnloaded());
    // Unloading stops what still runs, and the meter tracks nothing more.
    EXPECT_TRUE(running->isStopped());
    EXPECT_FALSE(again->startTracking(adapter, attributes));

    const auto fresh = StreamingMeter::instance("zulstream", "zul-tv/ios");
    // After an unload the same names give a new meter rather than the unloaded one.
    EXPECT_NE(fresh, again);
    EXPECT_TRUE(fresh->startTracking(adapter, attributes));
    fresh->unload();
}

TEST_F(StreamingMeterTest, AFailingMeterHandsBackNoStreamAndReportsNothing)
{
    StreamingMeter::setFailsToTrackForTests(true);
    EXPECT_FALSE(meter->startTracking(adapter, attributes));
    // With no stream made, advancing the clock neither samples nor reads the position.
    loop.advance(3 * StreamingMeter::sampleIntervalSeconds);
    EXPECT_TRUE(meter->events().isEmpty());
    EXPECT_EQ(adapter.positionReads, 0);

    StreamingMeter::setFailsToTrackForTests(false);
    EXPECT_TRUE(meter->startTracking(adapter, attributes));
}

// A handle dropped without a stop must not leave the meter reading a stale adapter.
TEST_F(StreamingMeterTest, ADroppedHandleEndsTheSampling)
{
    auto stream = meter->startTracking(adapter, attributes);
    ASSERT_TRUE(stream);
    stream.reset();
    const int reads = adapter.positionReads;
    // Three intervals would mean three position reads if the stream were still sampling.
    loop.advance(3 * StreamingMeter::sampleIntervalSeconds);
    EXPECT_EQ(adapter.positionReads, reads);
}

} // namespace
