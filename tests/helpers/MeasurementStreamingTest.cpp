/*
 * Exercises TNSStreamingLogger, the shared object that prepares stream-measurement attributes from
 * a programme, starts and stops a StreamingMeter stream, and answers the meter's questions about
 * position, duration, view size and player metadata. The fixture installs FakeTimes as the
 * playback time source and resets the singleton before and after every test. TearDown also clears
 * the meter's failure switch. TestLoop supplies the clock that the sampling test advances. Calls
 * run in the order setupStreamingLogger, then startLogging, then stopLogger or
 * playingSessionFinished. meterEvents() lists the recorded event names in order.
 */
#include <gtest/gtest.h>

#include "helpers/TNSStreamingLogger.h"
#include "model/Program.h"
#include "platform/core/Bundle.h"
#include "platform/core/Device.h"
#include "platform/core/PropertyList.h"
#include "platform/reporting/StreamingMeter.h"
#include "platform/ui/view/View.h"
#include "support/TestLoop.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using platform::Bundle;
using platform::Device;
using platform::ScopedDevice;
using platform::reporting::StreamingMeter;

namespace {

// The player engine's times as the test sets them.
struct FakeTimes : StreamingPlaybackTimes {
    double currentTime() const override { return time; }
    double currentDuration() const override { return duration; }
    // Both times start at 0. Tests set them directly and read them back through the logger.
    double time = 0;
    double duration = 0;
};

// Sets the id and statistics as raw JSON, so tests can pass undefined, numeric, textual or null
// values.
Program programWith(const QJsonValue& programId, const QJsonValue& statistics)
{
    Program program;
    program.setValue(Program::Field::programId, programId);
    program.setValue(Program::Field::statistics, statistics);
    return program;
}

// A programme setupStreamingLogger accepts, because its statistics carry the stream-name key with
// a text value.
Program measuredProgram(const QString& programId = QStringLiteral("msui22009614"))
{
    return programWith(programId, QJsonObject { { "springStreamStream", "barnetv/pobbo/msui22009614" } });
}

Device phone()
{
    return *Device::fromName(QStringLiteral("phone-667"));
}

class MeasurementStreaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        logger.resetForTests();
        logger.setPlaybackTimes(&times);
    }
    void TearDown() override
    {
        StreamingMeter::setFailsToTrackForTests(false);
        logger.resetForTests();
    }

    QStringList meterEvents() const
    {
        QStringList kinds;
        for (const QJsonObject& event : logger.logger()->events())
            kinds << event["event"].toString();
        return kinds;
    }

    TestLoop loop;
    TNSStreamingLogger& logger = TNSStreamingLogger::sharedTNSStreamingLogger();
    FakeTimes times;
    // The fractional size shows that width and height are truncated: 1024.9 by 576.4 reads back as
    // 1024 by 576.
    std::shared_ptr<platform::ui::View> view = std::make_shared<platform::ui::View>(QRectF(0, 0, 1024.9, 576.4));
};

TEST_F(MeasurementStreaming, AttributesNameTheStreamTheDeviceAndTheUpperCasedProgrammeId)
{
    struct Case {
        const char* name;
        Device device;
        QJsonValue programId;
        QVariantMap expected;
    };
    const QString stream = QStringLiteral("barnetv/pobbo/msui22009614");
    Device unspecified = Device::pad();
    unspecified.setIdiom(Device::Idiom::Unspecified);
    // cq is the id upper-cased, so "Ab1c" becomes "AB1C". An empty, "<null>", missing or non-text
    // id leaves cq out. A pad gives ct tablet/app, while a phone or an unspecified idiom gives
    // mobile/app.
    for (const Case& c : {
             Case { "pad", Device::pad(), "msui22009614", { { "stream", stream }, { "ct", "tablet/app" }, { "cq", "MSUI22009614" } } },
             Case { "phone", phone(), "Ab1c", { { "stream", stream }, { "ct", "mobile/app" }, { "cq", "AB1C" } } },
             Case { "no idiom", unspecified, "x", { { "stream", stream }, { "ct", "mobile/app" }, { "cq", "X" } } },
             Case { "empty id", Device::pad(), "", { { "stream", stream }, { "ct", "tablet/app" } } },
             Case { "<null> id", Device::pad(), "<null>", { { "stream", stream }, { "ct", "tablet/app" } } },
             Case { "no id", Device::pad(), QJsonValue(QJsonValue::Undefined), { { "stream", stream }, { "ct", "tablet/app" } } },
             Case { "id not text", Device::pad(), 42, { { "stream", stream }, { "ct", "tablet/app" } } },
         }) {
        SCOPED_TRACE(c.name);
        ScopedDevice device(c.device);
        const Program program = programWith(c.programId, QJsonObject { { "springStreamStream", stream } });
        // Setup succeeds even for a bad id, because here only the stream name decides acceptance.
        EXPECT_TRUE(logger.setupStreamingLogger(&program, view));
        EXPECT_EQ(logger.attributes(), c.expected);
    }
}

TEST_F(MeasurementStreaming, AProgrammeWithoutAStreamNameIsNotMeasuredAndKeepsThePreparedAttributes)
{
    const Program first = measuredProgram();
    ASSERT_TRUE(logger.setupStreamingLogger(&first, view));
    // The attributes prepared for the first programme are the baseline that each rejected
    // programme must leave untouched.
    const QVariantMap prepared = logger.attributes();

    const Program nullStream = programWith("a", QJsonObject { { "springStreamStream", QJsonValue() } });
    const Program noStream = programWith("b", QJsonObject { { "akamaiBeacon", "https://qos.example.net/c.xml" } });
    const Program noStatistics = programWith("c", QJsonValue(QJsonValue::Undefined));
    const Program statisticsNotADictionary = programWith("d", QJsonValue("springStreamStream"));
    // Rejected inputs are a null stream name, no stream-name key, missing statistics, statistics
    // given as text, and no programme at all.
    for (const Program* program : { &nullStream, &noStream, &noStatistics, &statisticsNotADictionary,
                                    static_cast<const Program*>(nullptr) }) {
        EXPECT_FALSE(logger.setupStreamingLogger(program, view));
        EXPECT_EQ(logger.attributes(), prepared);
    }
}

TEST_F(MeasurementStreaming, StartMeasuresWithThePreparedAttributesAndStopEndsIt)
{
    const Program program = measuredProgram();
    ASSERT_TRUE(logger.setupStreamingLogger(&program, view));
    const QVariantMap prepared = logger.attributes();
    logger.startLogging();
    EXPECT_TRUE(logger.isLogging());
    const auto stream = logger.stream();
    ASSERT_TRUE(stream);
    // The stream receives exactly the attributes that setup prepared.
    EXPECT_EQ(stream->attributes(), prepared);

    logger.stopLogger();
    EXPECT_FALSE(logger.isLogging());
    // Stopping clears the attributes but keeps the stopped stream object so it can still be
    // inspected. The meter recorded one start and one stop.
    EXPECT_TRUE(logger.attributes().isEmpty());
    EXPECT_TRUE(stream->isStopped());
    EXPECT_EQ(logger.stream(), stream);  // kept until the next preparation
    EXPECT_EQ(meterEvents(), (QStringList { "start", "stop" }));
}

TEST_F(MeasurementStreaming, PreparingAgainStopsTheStreamStillHeld)
{
    const Program first = measuredProgram("first");
    ASSERT_TRUE(logger.setupStreamingLogger(&first, view));
    logger.startLogging();
    const auto running = logger.stream();
    ASSERT_TRUE(running);

    const Program second = programWith("second", QJsonObject());
    // The second programme has no stream name and is rejected. Preparing still stops and drops the
    // running stream, so nothing from the first programme goes on being measured.
    EXPECT_FALSE(logger.setupStreamingLogger(&second, view));
    EXPECT_TRUE(running->isStopped());
    EXPECT_FALSE(logger.stream());
    EXPECT_FALSE(logger.isLogging());
}

// The meter failing to take the stream leaves the app unmeasured but free to try again.
TEST_F(MeasurementStreaming, AMeterThatHandsBackNoStreamLeavesLoggingOff)
{
    const Program program = measuredProgram();
    ASSERT_TRUE(logger.setupStreamingLogger(&program, view));
    StreamingMeter::setFailsToTrackForTests(true);
    // While the meter refuses, start leaves no stream, no logging flag and no recorded events.
    logger.startLogging();
    EXPECT_FALSE(logger.isLogging());
    EXPECT_FALSE(logger.stream());
    EXPECT_TRUE(logger.logger()->events().isEmpty());

    StreamingMeter::setFailsToTrackForTests(false);
    // The retry prepares again before starting, and with the switch cleared logging comes on.
    ASSERT_TRUE(logger.setupStreamingLogger(&program, view));
    logger.startLogging();
    EXPECT_TRUE(logger.isLogging());
    EXPECT_TRUE(logger.stream());
}

TEST_F(MeasurementStreaming, TheMeterReadsRoundedPositionFlooredDurationAndTheViewsWholeSize)
{
    times.time = 12.5;
    times.duration = 1799.9;
    // Position is rounded (12.5 gives 13), while duration is floored (1799.9 gives 1799).
    EXPECT_EQ(logger.getPosition(), 13);
    EXPECT_EQ(logger.getDuration(), 1799);
    EXPECT_EQ(logger.getWidth(), 0);  // no view yet
    EXPECT_EQ(logger.getHeight(), 0);

    const Program program = measuredProgram();
    ASSERT_TRUE(logger.setupStreamingLogger(&program, view));
    EXPECT_EQ(logger.getWidth(), 1024);
    EXPECT_EQ(logger.getHeight(), 576);
    // The logger itself is the player metadata object the meter reads.
    EXPECT_EQ(&logger.getMeta(), static_cast<const platform::reporting::StreamingPlayerMetadata*>(&logger));
    EXPECT_EQ(logger.getMeta().playerName, "iOS Player");

    // A time the engine cannot tell (no player yet) reads as 0.
    times.time = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(logger.getPosition(), 0);

    // While measuring, the meter samples these values.
    times.time = 40.4;
    logger.startLogging();
    // Advancing the test clock by one sample interval makes the meter record a sample. 40.4 rounds
    // to 40, and duration and width are the values set above.
    loop.advance(StreamingMeter::sampleIntervalSeconds);
    const QJsonObject sample = logger.logger()->events().constLast();
    EXPECT_EQ(sample["event"], "sample");
    EXPECT_EQ(sample["position"], 40);
    EXPECT_EQ(sample["duration"], 1799);
    EXPECT_EQ(sample["width"], 1024);
    EXPECT_EQ(sample["player"].toObject()["name"], "iOS Player");
}

TEST_F(MeasurementStreaming, TheMeterIsTheAppsUnderItsSiteIdAndAppName)
{
    // The meter is made with a fixed site id in debug mode. The app name is put together as
    // "zul-", then the name, then "/ios".
    EXPECT_EQ(logger.logger()->siteId(), "zulstream");
    EXPECT_TRUE(logger.logger()->isDebug());
    // The bundle's Info.plist names the app "Pobbo".
    EXPECT_EQ(logger.appName(), "zul-Pobbo/ios");
    EXPECT_EQ(logger.logger()->applicationName(), "zul-Pobbo/ios");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = Bundle::main().resourcesPath();
    Bundle::main().setResourcesPath(folder.path());
    // setAppName re-reads the bundle. With an empty resources folder the name falls back to "tv".
    logger.setAppName();
    EXPECT_EQ(logger.appName(), "zul-tv/ios");  // no Info.plist at all

    ASSERT_TRUE(platform::PropertyList::writeFile(folder.filePath("Info.plist"),
                                                  QVariantMap { { "TNSStreaming app name", "kids" } }));
    Bundle::main().setResourcesPath(folder.path());
    // initLogger re-reads the name from the new Info.plist and hands it to the meter, so the
    // meter's application name changes as well.
    logger.initLogger();
    EXPECT_EQ(logger.appName(), "zul-kids/ios");
    EXPECT_EQ(logger.logger()->applicationName(), "zul-kids/ios");
    Bundle::main().setResourcesPath(previous);
}

TEST_F(MeasurementStreaming, FinishingTheSessionUnloadsTheMeterAndStopsTheStream)
{
    const Program program = measuredProgram();
    ASSERT_TRUE(logger.setupStreamingLogger(&program, view));
    logger.startLogging();
    const auto stream = logger.stream();
    ASSERT_TRUE(stream);

    // Finishing the session goes beyond stopLogger: it also unloads the meter and counts one
    // finished session.
    logger.playingSessionFinished();
    EXPECT_FALSE(logger.isLogging());
    EXPECT_TRUE(logger.logger()->isUnloaded());
    EXPECT_TRUE(stream->isStopped());
    EXPECT_EQ(logger.sessionsFinished(), 1);
}

} // namespace
