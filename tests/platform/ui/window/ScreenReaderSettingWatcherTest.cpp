/*
 * Runs ScreenReaderSettingWatcher against a fake launcher registered on a private session bus. It
 * checks that Accessibility's screen reader status follows only the launcher's screen reader
 * setting, not the bus being on or Qt's accessibility turning active. It also covers slow, missing
 * and erroring launchers, and a read whose answer comes too late, which is retried a second later.
 * It checks that a destroyed watcher leaves no read or follow-up behind. Status changes are
 * observed through the notification the app receives.
 */
#include <gtest/gtest.h>

#include "FakeAccessibilityBusLauncher.h"
#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "TestLoop.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/ScreenReaderSettingWatcher.h"

#include <QAccessible>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using platform::Notification;
using platform::NotificationCenter;
using platform::ui::Accessibility;
using platform::ui::ScreenReaderSettingWatcher;

namespace {

// The watcher on a private session bus, where a stand-in launcher of the accessibility bus may
// hold the desktop's settings. The statuses posted to the app are recorded.
class ScreenReaderSettingWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a running private bus every test here would fail for want of a bus, so each one
        // skips and reports the reason.
        if (!bus.isRunning())
            GTEST_SKIP() << "no private bus: " << bus.failure().toStdString();
        // The status is shared by all tests, so it is reset before the observer is added; that way
        // the reset is not recorded.
        Accessibility::setVoiceOverRunning(false);
        // Each posted status is appended in order, keyed by this so TearDown can remove exactly
        // this observer.
        NotificationCenter::defaultCenter().addObserver(this, Accessibility::voiceOverStatusChangedNotification(), nullptr,
                                                        [this](const Notification& n) { posted << n.userInfo.value("running").toBool(); });
    }
    void TearDown() override
    {
        // Removed before the fixture dies, so the lambda capturing this can no longer be called.
        NotificationCenter::defaultCenter().removeObserver(this);
        Accessibility::setVoiceOverRunning(false);
    }

    // Lets the bus deliver what is on its way (a signal, an answer) for a moment.
    void settle() { loop.runUntil([] { return false; }, 0.3); }

    TestLoop loop;
    PrivateSessionBus bus;
    QList<bool> posted;
};

} // namespace

TEST_F(ScreenReaderSettingWatcherTest, TheAccessibilityBusAloneIsNoScreenReaderButTheSettingIsFollowed)
{
    // An on-screen keyboard or a magnifier has the accessibility bus on; no screen reader runs.
    FakeAccessibilityBusLauncher launcher(bus.address(), true, false);
    ASSERT_TRUE(launcher.isRegistered());
    Accessibility::setVoiceOverRunning(true);  // read, not assumed
    // Drops whatever the forced true above posted, so posted holds only what the watcher causes.
    posted.clear();
    ScreenReaderSettingWatcher watcher;
    ASSERT_TRUE(loop.runUntil([] { return !Accessibility::isVoiceOverRunning(); }));
    // A client wants the accessibility tree: Qt's accessibility turns active. Still no reader.
    QAccessible::setActive(true);
    // Gives any status change caused by Qt's accessibility turning active time to arrive before
    // the check.
    settle();
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    QAccessible::setActive(false);

    launcher.setScreenReaderEnabled(true);
    ASSERT_TRUE(loop.runUntil([] { return Accessibility::isVoiceOverRunning(); }));
    // Another setting changing leaves the reader as it is.
    launcher.setIsEnabled(false);
    settle();
    EXPECT_TRUE(Accessibility::isVoiceOverRunning());
    launcher.setIsEnabled(true);
    launcher.setScreenReaderEnabled(false);
    ASSERT_TRUE(loop.runUntil([] { return !Accessibility::isVoiceOverRunning(); }));
    // Three changes are expected: false from the first read, then on, then off. The enabled toggle
    // and the accessibility activation add nothing.
    EXPECT_EQ(posted, (QList<bool>{false, true, false})) << "each change reaches the app once";
}

TEST_F(ScreenReaderSettingWatcherTest, TheStartDoesNotWaitForTheSettingButTakesItWhenItComes)
{
    FakeAccessibilityBusLauncher launcher(bus.address(), true, true);
    ASSERT_TRUE(launcher.isRegistered());
    ScreenReaderSettingWatcher watcher;
    // Nothing has changed yet because the watcher asks without blocking, so the constructor
    // returns before the answer.
    EXPECT_FALSE(Accessibility::isVoiceOverRunning()) << "the answer is taken by the loop, after the constructor returned";
    ASSERT_TRUE(loop.runUntil([] { return Accessibility::isVoiceOverRunning(); }));
}

TEST_F(ScreenReaderSettingWatcherTest, ALauncherSlowToAnswerAtTheStartStillTurnsTheScreenReaderOn)
{
    FakeAccessibilityBusLauncher launcher(bus.address(), true, true);
    ASSERT_TRUE(launcher.isRegistered());
    // The next read is answered only after 1.5 seconds. The 10-second limit on the wait below
    // leaves room for that late answer to count.
    launcher.answerNextReadAfter(1500ms);
    ScreenReaderSettingWatcher watcher;
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    ASSERT_TRUE(loop.runUntil([] { return Accessibility::isVoiceOverRunning(); }, 10));
}

TEST_F(ScreenReaderSettingWatcherTest, AReadLeftUnansweredIsReadAgainUntilItIsAnswered)
{
    FakeAccessibilityBusLauncher launcher(bus.address(), true, true);
    ASSERT_TRUE(launcher.isRegistered());
    launcher.answerNextReadAfter(800ms);
    // The read's time limit is 200 ms, well below the launcher's 800 ms delay, so the first answer
    // arrives after the read has given up.
    ScreenReaderSettingWatcher watcher(200ms);
    // Past the read's time limit and past the launcher's late answer, which comes too late to count.
    loop.runUntil([] { return false; }, 1.2);
    EXPECT_FALSE(Accessibility::isVoiceOverRunning()) << "only the next read, a second later, asks again";
    // The delay applied only to the first read, so the read made after this second is answered at
    // once.
    loop.advance(1);
    ASSERT_TRUE(loop.runUntil([] { return Accessibility::isVoiceOverRunning(); })) << "the second read's answer counts";
}

TEST_F(ScreenReaderSettingWatcherTest, AWatcherGoneBeforeItsNextReadLeavesNothingToRun)
{
    FakeAccessibilityBusLauncher launcher(bus.address(), true, true);
    ASSERT_TRUE(launcher.isRegistered());
    launcher.answerNextReadAfter(500ms);
    LogCapture log;
    {
        // The read limit is 100 ms and the answer comes after 500 ms, so the first read goes
        // unanswered. The watcher logs that it will read again.
        ScreenReaderSettingWatcher watcher(100ms);
        // Its first read goes unanswered: the next one is set for a second later.
        ASSERT_TRUE(loop.runUntil([&] { return log.contains(QStringLiteral("it is read again until it does")); }, 5))
            << "no read again was due when the watcher went";
    }
    // The watcher is gone by now. A minute of virtual time would pass any retry it had scheduled,
    // so the count must not grow.
    const int reads = launcher.screenReaderReads();
    EXPECT_EQ(reads, 1);
    loop.advance(60);
    settle();
    EXPECT_EQ(launcher.screenReaderReads(), reads) << "a read ran after its watcher had gone";
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
}

TEST_F(ScreenReaderSettingWatcherTest, WithoutTheLauncherNoScreenReaderRunsUntilItComes)
{
    Accessibility::setVoiceOverRunning(true);
    ScreenReaderSettingWatcher watcher;
    // No launcher is registered on the private bus, so the forced true must be read back as false.
    ASSERT_TRUE(loop.runUntil([] { return !Accessibility::isVoiceOverRunning(); })) << "no accessibility bus on the session bus";

    // Held by a unique_ptr so reset can unregister it mid-test.
    auto launcher = std::make_unique<FakeAccessibilityBusLauncher>(bus.address(), true, true);
    ASSERT_TRUE(launcher->isRegistered());
    ASSERT_TRUE(loop.runUntil([] { return Accessibility::isVoiceOverRunning(); })) << "a screen reader started the bus";
    launcher.reset();
    ASSERT_TRUE(loop.runUntil([] { return !Accessibility::isVoiceOverRunning(); })) << "the launcher went away";
}

TEST_F(ScreenReaderSettingWatcherTest, WithoutASessionBusNoScreenReaderRuns)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The address points at a path that does not exist, so no session bus can be reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pobbo-no-bus");
    Accessibility::setVoiceOverRunning(true);
    {
        ScreenReaderSettingWatcher watcher;
        // Checked without running the loop: with no bus the status is settled inside the
        // constructor.
        EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    }
    // Restored so later tests see the original bus address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

TEST_F(ScreenReaderSettingWatcherTest, ALauncherThatAnswersWithAnErrorMeansNoScreenReader)
{
    // The launcher answers the read with an error, which must count as no screen reader, clearing
    // the forced true.
    FakeAccessibilityBusLauncher launcher(bus.address(), true, true, FakeAccessibilityBusLauncher::Status::Missing);
    ASSERT_TRUE(launcher.isRegistered());
    Accessibility::setVoiceOverRunning(true);
    ScreenReaderSettingWatcher watcher;
    ASSERT_TRUE(loop.runUntil([] { return !Accessibility::isVoiceOverRunning(); }));
}

TEST_F(ScreenReaderSettingWatcherTest, ADestroyedWatcherNoLongerFollows)
{
    FakeAccessibilityBusLauncher launcher(bus.address(), true, false);
    ASSERT_TRUE(launcher.isRegistered());
    {
        // Destroyed before the setting changes, so the change below must not reach the status.
        ScreenReaderSettingWatcher watcher;
    }
    launcher.setScreenReaderEnabled(true);
    settle();
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
}
