/*
 * Tests how AkamaiLoggerHelper drives the shared QosPlugin. A session starts only from a beacon
 * given as text. Custom data is gathered from a programme's statistics when a player is attached.
 * Completion and termination shut the plug-in down. QosPlugin::shared() is one object for the
 * whole process, so SetUp and TearDown both call resetForTests to keep sessions and counters from
 * carrying over between tests. Most cases first start a known session with kBeacon and then check
 * what the call under test does to it.
 */
#include <gtest/gtest.h>

#include "helpers/AkamaiLoggerHelper.h"
#include "model/Program.h"
#include "platform/media/Player.h"
#include "platform/reporting/QosPlugin.h"

#include <QJsonObject>

using platform::reporting::QosPlugin;

namespace {

const QString kBeacon = QStringLiteral("https://qos.example.net/beacons/pobbo.xml");

using CustomData = QList<QPair<QString, QVariant>>;

// Sets only a fixed id and the raw statistics value, so callers can pass dictionaries, text or
// undefined values.
Program programWithStatistics(const QJsonValue& statistics)
{
    Program program;
    program.setProgramId(QStringLiteral("msui22009614"));
    program.setValue(Program::Field::statistics, statistics);
    return program;
}

class MeasurementQos : public ::testing::Test {
protected:
    void SetUp() override { AkamaiLoggerHelper::resetForTests(); }
    void TearDown() override { AkamaiLoggerHelper::resetForTests(); }

    // The reference aliases the singleton. The player is made fresh for each test and is compared
    // by identity in the custom-data test.
    QosPlugin& plugin = QosPlugin::shared();
    std::shared_ptr<platform::media::Player> player = std::make_shared<platform::media::Player>();
};

TEST_F(MeasurementQos, OnlyABeaconTextStartsASessionAndAnyOldSessionEndsFirst)
{
    struct Case {
        const char* name;
        QJsonValue beacon;
        bool starts;
    };
    for (const Case& c : { Case { "text", kBeacon, true }, Case { "number", 42, false }, Case { "empty", "", false },
                           Case { "missing", QJsonValue(QJsonValue::Undefined), false }, Case { "null", QJsonValue(), false },
                           Case { "dictionary", QJsonObject { { "url", kBeacon } }, false } }) {
        SCOPED_TRACE(c.name);
        // Starting a known session first gives every case an old session to end.
        ASSERT_TRUE(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(kBeacon));
        const QString previous = plugin.session()->id;
        const int completedBefore = plugin.sessionsCompleted();

        EXPECT_EQ(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(c.beacon), c.starts);
        // Even a rejected beacon ends the previous session. For example, with completedBefore at
        // 3, the number case still expects 4 and no session.
        EXPECT_EQ(plugin.sessionsCompleted(), completedBefore + 1);
        EXPECT_EQ(plugin.hasSession(), c.starts);
        if (c.starts) {
            // A started session must be a new one, not the previous one reused, and must keep the
            // beacon as its config URL.
            EXPECT_NE(plugin.session()->id, previous);
            EXPECT_EQ(plugin.session()->configUrl, QUrl(kBeacon));
        }
    }
}

TEST_F(MeasurementQos, APlugInThatRefusesGivesNoSession)
{
    QosPlugin::setRefusesInitForTests(true);
    EXPECT_FALSE(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(kBeacon));
    EXPECT_FALSE(plugin.hasSession());
}

TEST_F(MeasurementQos, CustomDataComesFromAkamaiOrElseFromTheDefaultKeysInOrder)
{
    // The null category is dropped and the unrelated key is never copied, so fromDefaults expects
    // the five remaining keys in the order show, title, contentLength, device, deliveryType.
    const QJsonObject defaults { { "show", "Pobbo" },    { "title", "Episode 1" },  { "category", QJsonValue() },
                                 { "contentLength", 1320 }, { "device", "tablet" }, { "deliveryType", "vod" },
                                 { "unrelated", "x" } };
    struct Case {
        const char* name;
        QJsonObject statistics;
        CustomData expected;
    };
    QJsonObject withAkamai = defaults;
    // A nested dictionary under "akamai" replaces the defaults entirely and its null entry is
    // skipped. QJsonObject keeps keys sorted, so bitrate is expected before cdn.
    withAkamai.insert("akamai", QJsonObject { { "cdn", "akamai" }, { "skipped", QJsonValue() }, { "bitrate", 900 } });
    QJsonObject withNullAkamai = defaults;
    withNullAkamai.insert("akamai", QJsonValue());
    QJsonObject withTextAkamai = defaults;
    withTextAkamai.insert("akamai", "not a dictionary");
    const CustomData fromDefaults { { "show", "Pobbo" }, { "title", "Episode 1" }, { "contentLength", 1320 },
                                    { "device", "tablet" }, { "deliveryType", "vod" } };
    // An empty nested dictionary still counts as present. Even the top-level show key is then
    // ignored, and the custom data is empty.
    for (const Case& c : { Case { "akamai present: its entries only, null skipped", withAkamai,
                                  CustomData { { "bitrate", 900 }, { "cdn", "akamai" } } },
                           Case { "no akamai", defaults, fromDefaults },
                           Case { "akamai null counts as absent", withNullAkamai, fromDefaults },
                           Case { "akamai not a dictionary counts as absent", withTextAkamai, fromDefaults },
                           Case { "akamai empty: no default keys", QJsonObject { { "akamai", QJsonObject() }, { "show", "x" } },
                                  CustomData {} } }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(kBeacon));
        const Program program = programWithStatistics(c.statistics);
        AkamaiLoggerHelper::setupAkamaiWithPlayer(player, &program);
        ASSERT_TRUE(plugin.hasSession());
        EXPECT_EQ(plugin.session()->customData, c.expected);
        EXPECT_TRUE(plugin.session()->attached);
        // The session holds the player weakly. lock() must give back the same object, compared as
        // shared_ptr<const void> so that only the address matters.
        EXPECT_EQ(plugin.session()->player.lock(), std::shared_ptr<const void>(player));
    }
}

TEST_F(MeasurementQos, WithoutAProgrammeOrStatisticsNothingIsSetUp)
{
    const Program noStatistics = programWithStatistics(QJsonValue(QJsonValue::Undefined));
    const Program statisticsNotADictionary = programWithStatistics(QJsonValue("statistics"));
    // A null programme, missing statistics, or statistics given as text all leave the freshly
    // started session unattached and without custom data.
    for (const Program* program : { static_cast<const Program*>(nullptr), &noStatistics, &statisticsNotADictionary }) {
        ASSERT_TRUE(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(kBeacon));
        AkamaiLoggerHelper::setupAkamaiWithPlayer(player, program);
        EXPECT_FALSE(plugin.session()->attached);
        EXPECT_TRUE(plugin.session()->customData.isEmpty());
    }
}

TEST_F(MeasurementQos, CompletionEndsTheSessionAndShutsThePlugInDown)
{
    ASSERT_TRUE(AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(kBeacon));
    AkamaiLoggerHelper::playerCompleted();
    EXPECT_FALSE(plugin.hasSession());
    EXPECT_EQ(plugin.sessionsCompleted(), 1);
    EXPECT_EQ(AkamaiLoggerHelper::shutdownCount(), 1);
    // Completing again, with nothing running, only shuts down again.
    AkamaiLoggerHelper::playerCompleted();
    EXPECT_EQ(plugin.sessionsCompleted(), 1);
    // Shutdowns add up across calls: two completions give 2, and termination makes 3 even though
    // no session is running.
    AkamaiLoggerHelper::applicationWillTerminate();
    EXPECT_EQ(AkamaiLoggerHelper::shutdownCount(), 3);
}

TEST_F(MeasurementQos, DevBuildLoggingSwitchesTheDebugOutputOff)
{
    // Debug logging is switched on first, so the check proves the call clears it rather than just
    // seeing a default.
    plugin.setDebugLogging(true);
    AkamaiLoggerHelper::enabledLoggingForDevBuild();
    EXPECT_FALSE(plugin.isDebugLogging());
}

} // namespace
