/*
 * Checks that Application posts each of its life-cycle notifications on the default
 * NotificationCenter just after the matching delegate call, with the application itself as the
 * notification's object. The fixture's observers append to the RecordingDelegate's own call list,
 * so a single list shows how delegate calls and posts interleave. Further tests cover steps the
 * application ignores, which post nothing, and Qt application states, which drive the same posts.
 * They also pin the four notification names and check that the remote-control flag lasts until a
 * reset.
 */
#include <gtest/gtest.h>

#include "RecordingDelegate.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/Application.h"

#include <functional>

using namespace platform::ui;
using platform::Notification;
using platform::NotificationCenter;

namespace {

// An application whose life-cycle notifications are written into the delegate's own call list,
// so one list shows the order of delegate calls and notifications.
class ApplicationNotifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The delegate is set before any step runs, so the observers below can write into its list
        // from the first post.
        app.setDelegate(delegate);
        const std::vector<std::pair<QString, QString>> names = {
            {Application::didEnterBackgroundNotification(), "posted background"},
            {Application::willEnterForegroundNotification(), "posted foreground"},
            {Application::didBecomeActiveNotification(), "posted active"},
            {Application::willTerminateNotification(), "posted terminate"},
        };
        for (const auto& [name, entry] : names) {
            // The fixture's address is the observer token for all four names, so the single
            // removeObserver call in TearDown drops every one of them.
            NotificationCenter::defaultCenter().addObserver(this, name, nullptr,
                                                            [this, entry = entry](const Notification& notification) {
                                                                delegate->calls << entry;
                                                                // A post carrying any object other than this
                                                                // fixture's app adds an extra entry, which makes the
                                                                // list comparison fail.
                                                                if (notification.object != &app)
                                                                    delegate->calls << "wrong object";
                                                            });
        }
    }
    // The default center is process-wide and the closures capture this, so leaving them registered
    // would let later posts reach a destroyed fixture.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(this); }

    Application app;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

// Launching records "launch" and then "active", but only the activation is posted. Each later step
// shows up as its delegate entry followed directly by its post.
TEST_F(ApplicationNotifications, EachStepIsPostedRightAfterTheDelegateHasRunIt)
{
    app.launch();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    app.terminate();
    EXPECT_EQ(delegate->calls, (QStringList{"launch", "active", "posted active", "background", "posted background",
                                            "foreground", "posted foreground", "active", "posted active",
                                            "background", "posted background", "terminate", "posted terminate"}));
}

TEST_F(ApplicationNotifications, StepsTheApplicationIgnoresPostNothing)
{
    struct Case {
        const char* name;
        std::function<void(Application&)> steps;
        QStringList expected;
    };
    // The last case shows that terminating an application that was never launched still runs and
    // posts termination, and that a launch afterwards records nothing.
    const std::vector<Case> cases = {
        {"before launch", [](Application& a) { a.enterBackground(); a.enterForeground(); a.becomeActive(); }, {}},
        {"background twice", [](Application& a) { a.launch(); a.enterBackground(); a.enterBackground(); },
         {"launch", "active", "posted active", "background", "posted background"}},
        {"terminate twice, then background",
         [](Application& a) { a.launch(); a.terminate(); a.terminate(); a.enterBackground(); },
         {"launch", "active", "posted active", "background", "posted background", "terminate", "posted terminate"}},
        {"terminate before launch", [](Application& a) { a.terminate(); a.launch(); },
         {"terminate", "posted terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One app is reused for every case, so it is reset, the delegate is set again and the
        // recording is cleared, which keeps one case's entries out of the next.
        app.resetForTests();
        app.setDelegate(delegate);
        delegate->calls.clear();
        c.steps(app);
        EXPECT_EQ(delegate->calls, c.expected);
    }
}

TEST_F(ApplicationNotifications, TheQtApplicationStateDrivesTheSameNotifications)
{
    app.launch();
    delegate->calls.clear();
    // Hidden sends the launched app to the background. Active then brings it back through the
    // foreground to active, posting after each step.
    app.applyQtApplicationState(Qt::ApplicationHidden);
    app.applyQtApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(delegate->calls, (QStringList{"background", "posted background", "foreground", "posted foreground",
                                            "active", "posted active"}));
}

TEST_F(ApplicationNotifications, TheNamesAreTheApplicationsOwn)
{
    EXPECT_EQ(Application::didEnterBackgroundNotification(), "platform.applicationDidEnterBackground");
    EXPECT_EQ(Application::willEnterForegroundNotification(), "platform.applicationWillEnterForeground");
    EXPECT_EQ(Application::didBecomeActiveNotification(), "platform.applicationDidBecomeActive");
    EXPECT_EQ(Application::willTerminateNotification(), "platform.applicationWillTerminate");
}

// Beginning twice and ending once leaves the flag off, so repeated begins are not counted. A reset
// also clears the flag.
TEST_F(ApplicationNotifications, RemoteControlWishIsRecordedUntilReset)
{
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
    app.beginReceivingRemoteControlEvents();
    app.beginReceivingRemoteControlEvents();
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    app.endReceivingRemoteControlEvents();
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
    app.beginReceivingRemoteControlEvents();
    app.resetForTests();
    EXPECT_FALSE(app.isReceivingRemoteControlEvents());
}
