/*
 * Exercises the Application life cycle through a RecordingDelegate: launch, background,
 * foreground, activation and termination move the state and reach the delegate in order, and steps
 * out of place are dropped. Further tests map Qt application states onto the same steps and pass
 * remote-control events through unchanged. They also forward notification permission requests to
 * LocalNotifications and check which URL schemes can be opened. Most cases build a fresh
 * Application so no state carries over. The shared application is reset around each of its tests,
 * because an opened local notification reaches it through LocalNotifications.
 */
#include <gtest/gtest.h>

#include "RecordingDelegate.h"

#include "platform/services/LocalNotifications.h"
#include "platform/ui/window/Application.h"

#include <functional>

using namespace platform::ui;
using platform::services::LocalNotification;
using platform::services::LocalNotifications;
using platform::services::NotificationType;

namespace {

class ApplicationLife : public ::testing::Test {
protected:
    void SetUp() override { app.setDelegate(delegate); }

    Application app;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST_F(ApplicationLife, EventsReachTheDelegateInOrderAndMoveTheState)
{
    // Launch returns true, and the options dictionary reaches the delegate unchanged.
    EXPECT_TRUE(app.launch({{"origin", "test"}}));
    EXPECT_EQ(delegate->launchOptions.value("origin").toString(), "test");
    // A launch goes straight to Active, with "launch" followed by "active" in the delegate's list.
    EXPECT_EQ(app.state(), ApplicationState::Active);

    app.enterBackground();
    EXPECT_EQ(app.state(), ApplicationState::Background);
    app.enterForeground();
    // Coming back from the background stops at Inactive. Only becomeActive makes the app Active
    // again.
    EXPECT_EQ(app.state(), ApplicationState::Inactive);
    app.becomeActive();
    EXPECT_EQ(app.state(), ApplicationState::Active);
    EXPECT_FALSE(app.isTerminating());
    app.terminate();
    EXPECT_TRUE(app.isTerminating());

    EXPECT_EQ(delegate->calls,
              (QStringList{"launch", "active", "background", "foreground", "active", "background", "terminate"}));
}

TEST_F(ApplicationLife, TerminationPassesThroughTheBackgroundFromWhereverTheAppStands)
{
    // However the app is ended, what its background rules keep is kept: it leaves the screen
    // first, unless it already has.
    struct Case {
        const char* name;
        std::function<void(Application&)> before;
        QStringList expected;
    };
    // Trace of "on the way back": launch leaves the app Active, enterBackground sets Background,
    // and enterForeground leaves it Inactive. Terminate then calls "background" a second time
    // before "terminate", because the app is on screen again.
    const std::vector<Case> cases = {
        {"active", [](Application& a) { a.launch(); }, {"launch", "active", "background", "terminate"}},
        {"inactive: the window lost the focus",
         [](Application& a) { a.launch(); a.applyQtApplicationState(Qt::ApplicationInactive); },
         {"launch", "active", "background", "terminate"}},
        {"on the way back from the background", [](Application& a) { a.launch(); a.enterBackground(); a.enterForeground(); },
         {"launch", "active", "background", "foreground", "background", "terminate"}},
        {"in the background", [](Application& a) { a.launch(); a.enterBackground(); },
         {"launch", "active", "background", "terminate"}},
        {"never launched", [](Application&) {}, {"terminate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application fresh;
        auto recorder = std::make_shared<RecordingDelegate>();
        fresh.setDelegate(recorder);
        c.before(fresh);
        // The second terminate adds nothing, so each expected list ends with a single "terminate".
        fresh.terminate();
        fresh.terminate();
        EXPECT_EQ(recorder->calls, c.expected);
        EXPECT_TRUE(fresh.isTerminating());
    }
}

TEST_F(ApplicationLife, EventsOutOfPlaceAreIgnored)
{
    struct Case {
        const char* name;
        std::function<void(Application&)> steps;
        QStringList expected;
    };
    // "foreground while in front" shows that enterForeground is dropped while Active, and that
    // becomeActive is dropped when the app is already Active.
    const std::vector<Case> cases = {
        {"before launch", [](Application& a) { a.enterBackground(); a.enterForeground(); a.becomeActive(); }, {}},
        {"launch twice", [](Application& a) { a.launch(); a.launch(); }, {"launch", "active"}},
        {"background twice", [](Application& a) { a.launch(); a.enterBackground(); a.enterBackground(); },
         {"launch", "active", "background"}},
        {"foreground while in front", [](Application& a) { a.launch(); a.enterForeground(); a.becomeActive(); },
         {"launch", "active"}},
        {"after termination", [](Application& a) {
             // Once terminating, the app drops every later step, including a remote-control event,
             // so the list stops at "terminate".
             a.launch(); a.terminate(); a.terminate(); a.enterBackground(); a.enterForeground(); a.becomeActive();
             a.deliverRemoteControlEvent({RemoteControlEvent::Type::RemoteControl, RemoteControlEvent::Subtype::Play});
         },
         {"launch", "active", "background", "terminate"}},
        {"terminate before launch", [](Application& a) { a.terminate(); a.launch(); }, {"terminate"}},
    };
    for (const auto& c : cases) {
        Application fresh;
        auto recorder = std::make_shared<RecordingDelegate>();
        fresh.setDelegate(recorder);
        c.steps(fresh);
        EXPECT_EQ(recorder->calls, c.expected) << c.name;
    }
}

TEST_F(ApplicationLife, FollowsTheQtApplicationState)
{
    struct Case {
        const char* name;
        std::vector<Qt::ApplicationState> states;
        QStringList expected;
        ApplicationState finalState;
    };
    // In "focus lost and regained", Inactive records nothing and the return to Active records only
    // "active". In "hidden then suspended", both states mean background, so the second one is
    // dropped.
    const std::vector<Case> cases = {
        {"suspended then back", {Qt::ApplicationSuspended, Qt::ApplicationActive},
         {"background", "foreground", "active"}, ApplicationState::Active},
        {"hidden, inactive on the way back, active", {Qt::ApplicationHidden, Qt::ApplicationInactive, Qt::ApplicationActive},
         {"background", "foreground", "active"}, ApplicationState::Active},
        {"focus lost and regained", {Qt::ApplicationInactive, Qt::ApplicationActive}, {"active"}, ApplicationState::Active},
        {"active while active", {Qt::ApplicationActive}, {}, ApplicationState::Active},
        {"hidden then suspended", {Qt::ApplicationHidden, Qt::ApplicationSuspended}, {"background"},
         ApplicationState::Background},
    };
    for (const auto& c : cases) {
        Application fresh;
        auto recorder = std::make_shared<RecordingDelegate>();
        fresh.setDelegate(recorder);
        fresh.launch();
        // The list is cleared after launch so that only the calls driven by the Qt states are
        // compared.
        recorder->calls.clear();
        for (auto state : c.states)
            fresh.applyQtApplicationState(state);
        EXPECT_EQ(recorder->calls, c.expected) << c.name;
        EXPECT_EQ(fresh.state(), c.finalState) << c.name;
    }
}

TEST_F(ApplicationLife, RemoteControlEventsReachTheDelegateUnchanged)
{
    using Subtype = RemoteControlEvent::Subtype;
    // An event delivered before launch is dropped.
    app.deliverRemoteControlEvent({RemoteControlEvent::Type::RemoteControl, Subtype::Play});
    EXPECT_TRUE(delegate->remoteEvents.empty()) << "nothing before launch";

    app.launch();
    const std::vector<RemoteControlEvent> events = {
        {RemoteControlEvent::Type::RemoteControl, Subtype::TogglePlayPause},
        {RemoteControlEvent::Type::RemoteControl, Subtype::EndSeekingForward},
        {RemoteControlEvent::Type::Motion, Subtype::None},
    };
    for (const auto& event : events)
        app.deliverRemoteControlEvent(event);
    // The delegate receives the events in the order they were sent and equal to what was sent.
    EXPECT_EQ(delegate->remoteEvents, events);
    // These checks fix the numeric values of the two subtypes.
    EXPECT_EQ(int(Subtype::TogglePlayPause), 103);
    EXPECT_EQ(int(Subtype::EndSeekingForward), 109);
}

TEST_F(ApplicationLife, ForwardsTheNotificationPermissionRequest)
{
    EXPECT_TRUE(app.supportsUserNotificationSettings());
    app.registerUserNotificationSettings(true, true, true);
    auto& notifications = LocalNotifications::shared();
    // With all three flags set, the requested types are the union of Alert, Badge and Sound.
    EXPECT_EQ(notifications.requestedTypes(), NotificationType::Alert | NotificationType::Badge | NotificationType::Sound);
    app.registerUserNotificationSettings(true, false, false);
    // The second request replaces the first one rather than adding to it.
    EXPECT_EQ(notifications.requestedTypes(), NotificationType::Alert);
}

namespace {

// The process's own application, put back to a fresh state around each test.
class SharedApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared application lives for the whole process, so it is reset both before and after
        // each test to keep tests independent.
        Application::shared().resetForTests();
        Application::shared().setDelegate(delegate);
    }
    void TearDown() override { Application::shared().resetForTests(); }

    // A new value is built on each call, so the equality check below compares separate objects
    // with the same contents.
    static LocalNotification birthdayNotification()
    {
        LocalNotification notification;
        notification.body = "Gratulerer";
        notification.userInfo = {{"localpushid", "birthdayPushLocalId"}, {"userName", "Ada"}, {"day", 3}, {"month", 11}};
        return notification;
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST_F(SharedApplication, AnOpenedNotificationReachesTheDelegateWithItsUserInfo)
{
    Application::shared().launch();
    Application::shared().enterBackground();
    // The notification is opened while the app is in the background and reaches the delegate with
    // its whole userInfo.
    LocalNotifications::shared().openNotification(birthdayNotification());

    ASSERT_EQ(delegate->notifications.size(), 1u);
    EXPECT_EQ(delegate->notifications.front(), birthdayNotification());
    EXPECT_EQ(delegate->notifications.front().userInfo.value("userName").toString(), "Ada");
    EXPECT_EQ(delegate->notifications.front().userInfo.value("month").toInt(), 11);
}

TEST_F(SharedApplication, ANotificationOpenedBeforeLaunchWaitsForTheLaunchRules)
{
    // Before launch, the opened notification produces no delegate call at all.
    LocalNotifications::shared().openNotification(birthdayNotification());
    EXPECT_TRUE(delegate->calls.isEmpty());

    Application::shared().launch();
    // After launch, the held notification arrives only after "launch" and "active".
    EXPECT_EQ(delegate->calls, (QStringList{"launch", "active", "notification"}));
}

TEST_F(SharedApplication, OwnsOneWindowTheSizeOfTheDevice)
{
    auto window = Application::shared().window();
    ASSERT_TRUE(window);
    // Repeated calls return the same window.
    EXPECT_EQ(Application::shared().window(), window);
    EXPECT_FALSE(window->frame().isEmpty());
}

// Scheme matching ignores case: "HTTP" opens, and a scheme registered as "FB" matches "fb:". An
// empty URL never opens, and resetForTests forgets the registered schemes.
TEST(ApplicationLinks, WebAddressesOpenAlwaysOtherSchemesOnlyOnceAnAppTakesThem)
{
    Application app;
    EXPECT_TRUE(app.canOpenURL(QUrl("https://example.org/a")));
    EXPECT_TRUE(app.canOpenURL(QUrl("HTTP://example.org/")));
    EXPECT_FALSE(app.canOpenURL(QUrl("fb:")));
    EXPECT_FALSE(app.canOpenURL(QUrl()));

    app.registerURLScheme("FB");
    EXPECT_TRUE(app.canOpenURL(QUrl("fb:")));
    EXPECT_TRUE(app.canOpenURL(QUrl("fb://profile/1")));
    EXPECT_FALSE(app.canOpenURL(QUrl("twitter:")));

    app.resetForTests();
    EXPECT_FALSE(app.canOpenURL(QUrl("fb:")));
}
