/*
 * Tests the analytics logging facade ZULGoogleAnalyticsLogger and its cross-platform subclass
 * against a real AnalyticsReporter. The reporter's queue file and user defaults sit in a temporary
 * folder, and its batches go over HTTP to the fixture server's /batch route. Time is virtual:
 * TestLoop's advance moves the reporter's dispatch timer, and waitForBatches spins until the
 * server has logged enough batches and no dispatch is in flight. Hits are checked either from the
 * tracker's last hit or by decoding each line of the logged batch bodies. TearDown resets the
 * facade singleton and restores the endpoint setting.
 */
#include <gtest/gtest.h>

#include "catalogue/routes/ReportingRoutes.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/CrossPlatformLogger.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Bundle.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/reporting/MeasurementProtocol.h"
#include "platform/ui/control/AlertView.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include "model/QtPrinters.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

using platform::reporting::AnalyticsReporter;
namespace protocol = platform::reporting::MeasurementProtocol;

namespace {

// The facade on a reporter of its own (queue in a temporary folder), which sends to the loopback
// collector named by the setting "analyticsEndpoint", on the virtual clock.
class AnalyticsFacadeTest : public CatalogueServerTest {
protected:
    using HitQueue = platform::reporting::HitQueue;

    void SetUp() override
    {
        // Base SetUp runs first so the server is listening before its URL goes into the setting.
        CatalogueServerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        catalogue::addReportingRoutes(server);
        // The endpoint setting is process-wide, so its old value is saved for TearDown to put
        // back.
        savedEndpoint = platform::Settings::instance().value("analyticsEndpoint");
        platform::Settings::instance().setValue("analyticsEndpoint", url("/collect").toString());
        loop = std::make_unique<TestLoop>();  // before the reporter, whose timer runs on it
        useReporter(HitQueue::defaultCapacity);
        // Set on the facade singleton; useReporter resets the facade, so tests that call it set
        // the account again.
        analytics.setGAAccount("UA-facade");
    }
    void TearDown() override
    {
        // Reverses SetUp: the facade lets go of the reporter before the reporter is deleted, and
        // the reporter goes before the loop its timer runs on.
        analytics.resetForTests();
        reporter.reset();
        loop.reset();
        platform::Settings::instance().setValue("analyticsEndpoint", savedEndpoint);
        CatalogueServerTest::TearDown();
    }

    void useReporter(int capacity)
    {
        // The facade is reset before the old reporter is destroyed, so it never refers to a
        // deleted one.
        analytics.resetForTests();
        reporter.reset();
        AnalyticsReporter::Options options;
        options.queueFilePath = dir.filePath("analytics-hits.queue");
        options.userDefaults = &defaults;
        options.httpClient = &http;
        options.queueCapacity = capacity;
        reporter = std::make_unique<AnalyticsReporter>(options);
        // The facade gets a plain pointer; ownership stays with `reporter`.
        analytics.setReporter(reporter.get());
    }

    // The hits of the batches from `firstBatch` on, in the order they arrived, decoded.
    QList<QVariantMap> collected(qsizetype firstBatch = 0) const
    {
        QList<QVariantMap> hits;
        // mid(firstBatch) skips earlier batches, such as a refused first one; each batch body
        // holds one encoded hit per line.
        for (const catalogue::LoggedRequest& batch : server.requestsTo("/batch").mid(firstBatch))
            for (const QByteArray& line : batch.body.split('\n'))
                hits.append(protocol::decode(line));
        return hits;
    }
    qsizetype batchCount() const { return server.requestsTo("/batch").size(); }
    bool waitForBatches(qsizetype count)
    {
        // Also waits for the dispatch to end, so the reporter has handled the server's answer
        // before the queue is inspected.
        return loop->runUntil([&] { return batchCount() >= count && !reporter->isDispatching(); });
    }
    static QStringList labels(const QList<QVariantMap>& hits)
    {
        QStringList result;
        for (const QVariantMap& hit : hits)
            result.append(hit.value("el").toString());
        return result;
    }
    QVariantMap lastHit() const { return analytics.getTracker()->lastHit(); }

    // A reference to the process-wide facade, so its state carries between tests unless it is
    // reset.
    ZULGoogleAnalyticsLogger& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    QTemporaryDir dir;
    // Declared after dir, so the folder exists when the defaults path is built.
    platform::UserDefaults defaults { dir.filePath("defaults.plist") };
    platform::net::HttpClient http;
    // Declared before reporter, so the reporter is destroyed first even without TearDown.
    std::unique_ptr<TestLoop> loop;
    std::unique_ptr<AnalyticsReporter> reporter;
    QString savedEndpoint;
};

QString info(const char* key)
{
    // Reads entries of the app's info dictionary, from which the expected hit fields are built.
    return platform::Bundle::main().objectForInfoDictionaryKey(key).toString();
}

TEST_F(AnalyticsFacadeTest, StartTrackerConfiguresTheReporterAndTheFieldsOfEveryHit)
{
    // Set to other values first, so startTracker's overrides to 20 and Error are visible.
    reporter->setDispatchInterval(0);
    reporter->setLogLevel(AnalyticsReporter::LogLevel::Verbose);
    analytics.startTracker();

    EXPECT_TRUE(reporter->trackUncaughtExceptions());
    EXPECT_EQ(reporter->dispatchInterval(), 20);
    EXPECT_EQ(reporter->logLevel(), AnalyticsReporter::LogLevel::Error);
    const auto tracker = analytics.getTracker();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(reporter->defaultTracker(), tracker);
    EXPECT_EQ(tracker->trackingId(), "UA-facade");
    ASSERT_FALSE(info("CFBundleName").isEmpty());
    // The app name is the bundle name plus " iOS", and the id and version come from the bundle as
    // well.
    EXPECT_EQ(tracker->fields(), (QVariantMap { { "&aip", "1" },
                                                { "&an", info("CFBundleName") + " iOS" },
                                                { "&aid", platform::Bundle::main().bundleIdentifier() },
                                                { "&av", info("CFBundleShortVersionString") } }));

    analytics.startTracker();
    EXPECT_NE(analytics.getTracker(), tracker) << "a second start replaces the tracker";
    EXPECT_EQ(reporter->defaultTracker(), analytics.getTracker());
}

TEST_F(AnalyticsFacadeTest, ScreenViewsAndEventsReachTheCollectorTogetherEveryTwentySeconds)
{
    analytics.startTracker();
    analytics.logTag(kGAScreenFrontpage);
    // makeLogLabelTenth(2, 4) yields the label "2;4", as the expected table shows.
    analytics.logEvent(kGACategoryFrontpage, kGAActionClickSearchIcon, CommonTools::makeLogLabelTenth(2, 4));
    analytics.logTag(kGAScreenPlayer);
    // The programme id and title become cd1 as prf:MSUI22001015 and cd2 as Fjellbamsen.
    analytics.logEvent(kGACategoryPlayer, kGAActionStartTime, kGALabelFromStart, "MSUI22001015", "Fjellbamsen");
    analytics.logEvent(kGACategoryPlayer, kGAActionPlayProgress, kGALabelHalfway, 1260);
    analytics.logEvent(kGACategorySettings, kGAActionVoiceOverActivated, QString());

    // 19.9 virtual seconds is just short of the 20 s interval, so the short runUntil sees no
    // batch; the next 0.1 reaches 20 and dispatches.
    loop->advance(19.9);
    EXPECT_FALSE(loop->runUntil([&] { return batchCount() > 0; }, 0.3)) << "nothing before 20 seconds";
    loop->advance(0.1);
    ASSERT_TRUE(waitForBatches(1));
    ASSERT_EQ(batchCount(), 1) << "one batch for all six";

    const QList<QVariantMap> hits = collected();
    ASSERT_EQ(hits.size(), 6);
    for (const QVariantMap& hit : hits) {
        EXPECT_EQ(hit.value("tid"), "UA-facade");
        EXPECT_EQ(hit.value("aip"), "1");
        EXPECT_EQ(hit.value("an"), info("CFBundleName") + " iOS");
        EXPECT_EQ(hit.value("av"), info("CFBundleShortVersionString"));
    }
    struct Expected {
        QString type, screen, category, action;
        std::optional<QString> label, value, programme, title;
    };
    // The screen name cd stays the last logTag, so the Settings event still carries Player.
    const QList<Expected> expected {
        { "screenview", "Frontpage", {}, {}, {}, {}, {}, {} },
        { "event", "Frontpage", "Frontpage", "Click search icon", "2;4", {}, {}, {} },
        { "screenview", "Player", {}, {}, {}, {}, {}, {} },
        { "event", "Player", "Player", "Start time", "FromStart", {}, "prf:MSUI22001015", "Fjellbamsen" },
        { "event", "Player", "Player", "Play progress", "Halfway", "1260", {}, {} },
        { "event", "Player", "Settings", "VoiceOver activated", {}, {}, {}, {} },
    };
    // Tells absent fields from empty ones, since value() on a missing key gives an empty string
    // too.
    auto optionalValue = [](const QVariantMap& hit, const char* name) -> std::optional<QString> {
        return hit.contains(name) ? std::optional(hit.value(name).toString()) : std::nullopt;
    };
    for (int i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap& hit = hits[i];
        const Expected& want = expected[i];
        EXPECT_EQ(hit.value("t"), want.type);
        EXPECT_EQ(hit.value("cd"), want.screen) << "the last screen name goes with later hits";
        EXPECT_EQ(hit.value("ec").toString(), want.category);
        EXPECT_EQ(hit.value("ea").toString(), want.action);
        EXPECT_EQ(optionalValue(hit, "el"), want.label);
        EXPECT_EQ(optionalValue(hit, "ev"), want.value);
        EXPECT_EQ(optionalValue(hit, "cd1"), want.programme);
        EXPECT_EQ(optionalValue(hit, "cd2"), want.title);
        EXPECT_FALSE(hit.contains("cd8") || hit.contains("cd9")) << "no user is logged in";
    }
}

TEST_F(AnalyticsFacadeTest, ProgrammeDimensionsFollowTheFormOfTheId)
{
    struct Case {
        QString programId;  // null: none given
        QString title;
        std::optional<QString> dimension1;
        std::optional<QString> dimension2;
    };
    // Uppercase or lowercase MSUI ids get prf:; E12345 and E1234 get event:, but E123456 gets no
    // cd1, nor do a plain word or an empty id. A null title leaves out cd2, while an empty one
    // sends "".
    const QList<Case> cases {
        { "MSUI22001015", "Fjellbamsen", "prf:MSUI22001015", "Fjellbamsen" },
        { "msui22001015", QString(), "prf:msui22001015", std::nullopt },
        { "E12345", "Kongeskipet", "event:E12345", "Kongeskipet" },
        { "E1234", "", "event:E1234", "" },
        { "E123456", "For lang", std::nullopt, "For lang" },
        { "fjellbamsen", "Serien", std::nullopt, "Serien" },
        { "", "Tom id", std::nullopt, "Tom id" },
        { QString(), "Bare tittel", std::nullopt, std::nullopt },
    };
    auto dimension = [](const QVariantMap& hit, const char* name) -> std::optional<QString> {
        return hit.contains(name) ? std::optional(hit.value(name).toString()) : std::nullopt;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.programId.isNull() ? "no id" : test.programId.toStdString());
        // Each case is logged both without and with a value, and both overloads must give the same
        // dimensions.
        analytics.logEvent("Player", "Start time", "FromTime", test.programId, test.title);
        EXPECT_EQ(dimension(lastHit(), "cd1"), test.dimension1);
        EXPECT_EQ(dimension(lastHit(), "cd2"), test.dimension2);

        analytics.logEvent("Player", "Start time", "FromTime", 7, test.programId, test.title);
        EXPECT_EQ(dimension(lastHit(), "cd1"), test.dimension1) << "with a value";
        EXPECT_EQ(dimension(lastHit(), "cd2"), test.dimension2) << "with a value";
        EXPECT_EQ(lastHit().value("ev"), "7");
    }
}

TEST_F(AnalyticsFacadeTest, AUserIdGoesIntoDimensionsEightAndNine)
{
    // The id goes into both cd8 and cd9, not into the uid field.
    analytics.setUserID("child-7");
    analytics.logTag("My page");
    EXPECT_EQ(lastHit().value("cd8"), "child-7");
    EXPECT_EQ(lastHit().value("cd9"), "child-7");
    EXPECT_FALSE(lastHit().contains("uid"));

    // An empty id removes both dimensions again.
    analytics.setUserID("");
    analytics.logEvent("My page", "Change photo", "Picture");
    EXPECT_FALSE(lastHit().contains("cd8") || lastHit().contains("cd9"));
}

TEST_F(AnalyticsFacadeTest, AnEventBeforeStartTrackerStartsItAndIsStillSent)
{
    // No startTracker call has been made: the first logEvent starts the tracker.
    ASSERT_FALSE(analytics.getTracker());
    analytics.logEvent("Search", "Search request", QString());

    ASSERT_TRUE(analytics.getTracker());
    EXPECT_EQ(reporter->defaultTracker(), analytics.getTracker());
    EXPECT_EQ(reporter->queue().size(), 1);
    const QVariantMap hit = lastHit();
    EXPECT_EQ(hit.value("tid"), "UA-facade");
    EXPECT_EQ(hit.value("an"), info("CFBundleName") + " iOS");
    EXPECT_EQ(hit.value("ec"), "Search");
    EXPECT_FALSE(hit.contains("el")) << "a null label sends none";

    // Exactly 20 virtual seconds triggers a dispatch.
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(collected().size(), 1);
}

TEST_F(AnalyticsFacadeTest, AFailedSendIsRetriedAndNothingBelowTheBoundIsLost)
{
    // A capacity of 30 holds all 30 hits, so none may be dropped while the collector refuses.
    useReporter(30);
    analytics.setGAAccount("UA-facade");
    // Every POST to /batch gets 503 until the canned answer is removed.
    server.setCannedAnswers("POST", "/batch", { catalogue::Answer::text("busy", "text/plain", 503) });
    QStringList sent;
    for (int i = 0; i < 30; ++i) {
        sent.append(QString::number(i));
        analytics.logEvent("Player", "Next", sent.last());
    }
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(reporter->queue().size(), 30) << "a refused batch stays queued";

    server.removeCannedAnswer("POST", "/batch");
    loop->advance(20);
    // Waits for a third batch; collected(1) decodes everything after the refused first one.
    ASSERT_TRUE(waitForBatches(3));
    EXPECT_EQ(labels(collected(1)), sent) << "every hit, once, in order";
    EXPECT_TRUE(reporter->queue().isEmpty());
}

TEST_F(AnalyticsFacadeTest, AFullQueueDropsTheOldestHits)
{
    useReporter(10);
    analytics.setGAAccount("UA-facade");
    // With the collector refusing, 14 hits meet a capacity of 10.
    server.setCannedAnswers("POST", "/batch", { catalogue::Answer::text("busy", "text/plain", 503) });
    for (int i = 0; i < 14; ++i)
        analytics.logEvent("Player", "Next", QString::number(i));
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));

    server.removeCannedAnswer("POST", "/batch");
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(2));
    // The four oldest, labels 0 to 3, are dropped, leaving 4 to 13 in order, and droppedCount
    // counts 4.
    EXPECT_EQ(labels(collected(1)), (QStringList { "4", "5", "6", "7", "8", "9", "10", "11", "12", "13" }));
    EXPECT_EQ(reporter->queue().droppedCount(), 4);
}

TEST_F(AnalyticsFacadeTest, TheSharedReporterServesUnlessAnotherIsSet)
{
    // With no reporter set, the facade falls back to AnalyticsReporter::shared().
    analytics.resetForTests();
    EXPECT_EQ(&analytics.reporter(), &AnalyticsReporter::shared());
    analytics.setGAAccount("UA-shared");
    analytics.logTag("Profiles");
    EXPECT_EQ(AnalyticsReporter::shared().defaultTracker(), analytics.getTracker());
    EXPECT_EQ(AnalyticsReporter::shared().queue().size(), 1);

    // resetForTests also empties the shared reporter's queue and clears its tracker and exception
    // flag.
    analytics.resetForTests();
    EXPECT_TRUE(AnalyticsReporter::shared().queue().isEmpty());
    EXPECT_FALSE(AnalyticsReporter::shared().defaultTracker());
    EXPECT_FALSE(AnalyticsReporter::shared().trackUncaughtExceptions());
}

TEST_F(AnalyticsFacadeTest, TheCrossPlatformLoggerSetsTheUserFieldAtOnce)
{
    CrossPlatformLogger& logger = CrossPlatformLogger::defaultGALogger();
    // defaultGALogger and defaultXPLogger return the same object, which is distinct from the
    // facade singleton.
    EXPECT_EQ(&logger, &CrossPlatformLogger::defaultXPLogger());
    EXPECT_NE(static_cast<ZULGoogleAnalyticsLogger*>(&logger), &analytics);

    logger.setReporter(reporter.get());
    logger.setGAAccount("UA-xp");
    logger.setUserID("before-start");  // no tracker yet: nothing to set
    logger.startTracker();
    // The id given before the tracker existed isn't carried over to it.
    EXPECT_FALSE(logger.getTracker()->get("&uid"));

    ZULGoogleAnalyticsLogger& asFacade = logger;
    // Called through the base reference, the user id goes straight into the tracker's &uid field
    // and from there into each hit's uid, instead of into cd8 and cd9.
    asFacade.setUserID("child-3");
    EXPECT_EQ(logger.getTracker()->get("&uid"), "child-3");
    logger.logTag("Settings");
    EXPECT_EQ(logger.getTracker()->lastHit().value("uid"), "child-3");
    EXPECT_FALSE(logger.getTracker()->lastHit().contains("cd8"));
    logger.resetForTests();
}

TEST_F(AnalyticsFacadeTest, TheLogAlertShowsTheMessageWithAnOkButton)
{
    // Dismissing with button 0 leaves no visible alert, so no alert is left behind for later
    // tests.
    analytics.presentLogAlertWithMessage("Sporing startet");
    ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().empty());
    const auto alert = platform::ui::AlertView::visibleAlerts().back();
    EXPECT_EQ(alert->title(), "GoogleAnalytics");
    EXPECT_EQ(alert->message(), "Sporing startet");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    alert->dismissWithClickedButtonIndex(0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

} // namespace
