/*
 * Drives the app's life cycle through the fixture's `app`, `delegate` and `loop`: launch,
 * background, foreground, becoming active and termination. Each test checks what a step leaves in
 * user defaults, in the tracker's "&sc" field, in the crash reporter's breadcrumbs, in the
 * birthday updates and in the VoiceOver reports. The three change counters are planted and read
 * back through two helpers over the shared UserDefaults, so a test can set them before a step and
 * compare them after it. Time spent away is simulated by advancing the loop's clock between calls.
 */
#include "AppDelegateFixture.h"

#include "app/AppConstants.h"

using platform::UserDefaults;
using platform::reporting::AnalyticsTracker;

namespace {

using LifeCycle = AppDelegateTest;

// Writes one value to all three counters, so a later zero in each slot shows that each one was
// reset.
void setCounters(int value)
{
    for (const auto& key : {kNumberOfPhotoChanges, kNumberOfThemeChanges, kNumberOfProfileChanges})
        UserDefaults::standard().setInteger(value, key);
}

// Reads the counters in the same key order as setCounters writes them, because the tests compare
// whole lists.
QList<qlonglong> counters()
{
    auto& defaults = UserDefaults::standard();
    return {defaults.integerForKey(kNumberOfPhotoChanges), defaults.integerForKey(kNumberOfThemeChanges),
            defaults.integerForKey(kNumberOfProfileChanges)};
}

} // namespace

TEST_F(LifeCycle, LaunchZeroesTheCountersAndReportsTheStart)
{
    // A non-zero start value means the expected zeros can only come from the launch.
    setCounters(4);
    EXPECT_TRUE(app.launch());

    EXPECT_EQ(counters(), (QList<qlonglong>{0, 0, 0}));
    EXPECT_EQ(appUsageEvents(), QStringList{"start"});
    // ASSERT rather than EXPECT, so the dereferences below never run on a null logger.
    ASSERT_TRUE(delegate->tnsLogger());
    EXPECT_EQ(delegate->tnsLogger()->tnsLogger()->siteId(), "zul");
    EXPECT_EQ(delegate->tnsLogger()->tnsLogger()->applicationName(), "ZUL-Pobbo");
    EXPECT_TRUE(delegate->hasLoggedStart());
    EXPECT_TRUE(platform::reporting::CrashReporter::shared().isStarted());
    EXPECT_TRUE(platform::reporting::CrashReporter::shared().reportFolder().endsWith("/Library/Crash Reports"));
    EXPECT_EQ(platform::services::LocalNotifications::shared().requestedTypes(),
              platform::services::NotificationType::Alert | platform::services::NotificationType::Badge
                  | platform::services::NotificationType::Sound);
    EXPECT_FALSE(UserDefaults::standard().stringForKey("UserAgent").isEmpty());
    // The keyboard warm-up leaves nothing behind in the window.
    EXPECT_TRUE(delegate->window()->subviews().empty());
    EXPECT_EQ(delegate->window()->firstResponder(), nullptr);
}

TEST_F(LifeCycle, SessionControlIsStartThenEmptyAtLaunchAndEndOnBackground)
{
    app.launch();
    ASSERT_TRUE(tracker());
    EXPECT_EQ(tracker()->trackingId(), "UA-test");
    using Change = AnalyticsTracker::FieldChange;
    // Filters the tracker's full field history down to its "&sc" changes, keeping their order.
    auto sessionChanges = [&] {
        std::vector<Change> changes;
        for (const auto& change : tracker()->fieldHistory())
            if (change.field == "&sc")
                changes.push_back(change);
        return changes;
    };
    // Launch sets "&sc" to "start" and then clears it (nullopt), so only the first hit after
    // launch carries the start.
    EXPECT_EQ(sessionChanges(), (std::vector<Change>{{"&sc", "start"}, {"&sc", std::nullopt}}));

    app.enterBackground();
    EXPECT_EQ(tracker()->get("&sc"), "end");
    // Background clears the mark, which lets the next activation log a start again.
    EXPECT_FALSE(delegate->hasLoggedStart());

    // Back in front: a new session start, marked once.
    app.enterForeground();
    app.becomeActive();
    EXPECT_TRUE(delegate->hasLoggedStart());
    EXPECT_EQ(sessionChanges(), (std::vector<Change>{{"&sc", "start"},
                                                     {"&sc", std::nullopt},
                                                     {"&sc", "end"},
                                                     {"&sc", "start"},
                                                     {"&sc", std::nullopt}}));
    // Becoming active adds no usage event of its own: there is one event each for launch,
    // background and foreground.
    EXPECT_EQ(appUsageEvents(), (QStringList{"start", "background", "foreground"}));
}

TEST_F(LifeCycle, ForegroundWithTheStartAlreadyMarkedMarksNoSecondStart)
{
    app.launch();
    app.enterBackground();
    // With the mark set by hand, foreground must add nothing to the field history, so the mark
    // alone holds back a second start.
    delegate->setHasLoggedStart(true);
    const auto changesBefore = tracker()->fieldHistory().size();
    app.enterForeground();
    EXPECT_EQ(tracker()->fieldHistory().size(), changesBefore);
}

TEST_F(LifeCycle, BackgroundAndTerminationStoreTheCloseDate)
{
    app.launch();
    // No close date exists before the first background.
    EXPECT_FALSE(UserDefaults::standard().dateForKey(kLastCloseDate).isValid());

    loop.advance(60);
    app.enterBackground();
    EXPECT_EQ(UserDefaults::standard().dateForKey(kLastCloseDate), loop.now());

    loop.advance(90);
    app.enterForeground();
    app.becomeActive();
    loop.advance(30);
    app.terminate();
    // Stored on disk, so the next start finds it.
    UserDefaults::standard().reloadFromDisk();
    EXPECT_EQ(UserDefaults::standard().dateForKey(kLastCloseDate), loop.now());
}

TEST_F(LifeCycle, BackgroundAndBecomingActiveRescheduleTheBirthdayNotifications)
{
    auto& birthdays = BirthdayHelper::sharedInstance();
    app.launch();  // ends by becoming active
    // The baseline adds one update to the recompute count, because the launch's migration may
    // recompute as well. After that, background and becoming active each add one update and
    // foreground adds none.
    int expected = birthdays.recomputeCount() + 1;  // the launch's migration may recompute too
    EXPECT_EQ(birthdays.updateCount(), expected);

    app.enterBackground();
    EXPECT_EQ(birthdays.updateCount(), ++expected);
    app.enterForeground();
    EXPECT_EQ(birthdays.updateCount(), expected);
    app.becomeActive();
    EXPECT_EQ(birthdays.updateCount(), ++expected);
}

TEST_F(LifeCycle, CountersStartAgainOnlyAfterMoreThanThirtyMinutesAway)
{
    struct Case {
        double secondsAway;
        qlonglong expected;
    };
    // 1800 s is exactly thirty minutes and keeps the 5s, while 1801 s zeroes them, so the reset
    // needs strictly more than 1800 s away.
    for (const Case& c : {Case{1800, 5}, Case{1801, 0}, Case{60, 5}, Case{7 * 24 * 3600, 0}}) {
        SCOPED_TRACE(c.secondsAway);
        // Each row gets a reset app and a new delegate, so one row's state cannot leak into the
        // next.
        app.resetForTests();
        app.setDelegate(std::make_shared<AppDelegate>());
        app.launch();
        app.enterBackground();
        // The counters are set after the background step, so only the foreground step can reset
        // them.
        setCounters(5);
        loop.advance(c.secondsAway);
        app.enterForeground();
        EXPECT_EQ(counters(), (QList<qlonglong>{c.expected, c.expected, c.expected}));
    }
}

TEST_F(LifeCycle, TerminationEndsTheMeasurementSessionsAndStopsListening)
{
    app.launch();
    // A change not yet saved by its writer is saved at termination.
    auto profile = DataHandler::sharedDataHandler().getUserProfiles().value(0);
    ASSERT_TRUE(profile);
    profile->setColor(QStringLiteral("green"));
    app.terminate();
    EXPECT_EQ(AkamaiLoggerHelper::shutdownCount(), 1);
    EXPECT_EQ(TNSStreamingLogger::sharedTNSStreamingLogger().sessionsFinished(), 1);
    // Resetting the shared handler makes it read the store again, so "green" here shows that
    // termination saved the unsaved change.
    DataHandler::resetSharedForTests();
    EXPECT_EQ(DataHandler::sharedDataHandler().getUserProfiles().value(0)->color(), QStringLiteral("green"));

    const auto eventsBefore = analyticsEvents();
    // After termination, switching VoiceOver on must add no event, because the app no longer
    // listens.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    EXPECT_EQ(analyticsEvents(), eventsBefore);
}

TEST_F(LifeCycle, VoiceOverIsReportedAtLaunchForegroundAndEachSwitchOn)
{
    // VoiceOver is already on before launch, so launch itself reports once.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    app.launch();
    const QString event = "Settings/VoiceOver activated/-";
    EXPECT_EQ(analyticsEvents(), QStringList{event});

    // Switching off is never reported.
    platform::ui::Accessibility::setVoiceOverRunning(false);
    EXPECT_EQ(analyticsEvents(), QStringList{event});
    platform::ui::Accessibility::setVoiceOverRunning(true);
    platform::ui::Accessibility::setVoiceOverRunning(true);  // no change, no report
    EXPECT_EQ(analyticsEvents(), (QStringList{event, event}));

    // Returning to the foreground reports again while VoiceOver is still on.
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(analyticsEvents(), (QStringList{event, event, event}));
}

TEST_F(LifeCycle, LifeCycleLinesGoToTheCrashReporter)
{
    app.launch();
    app.enterBackground();
    app.enterForeground();
    QStringList messages;
    for (const QString& line : platform::reporting::CrashReporter::shared().breadcrumbs())
        messages << line.section(" $ ", 1);
    // Launch contributes only its becoming-active line.
    EXPECT_EQ(messages, (QStringList{"applicationDidBecomeActive", "applicationDidEnterBackground",
                                     "applicationWillEnterForeground"}));
}
