/*
 * Checks what opening a birthday notification does to the app. The notification carries the fixed
 * id "birthdayPushLocalId" with a name, day and month. The fixture saves three profiles on the
 * same birthday, launches with a plain screen as root and makes Bo current, so any change of
 * current profile, root screen, analytics screen views or player state shows the notification was
 * acted on. Tests hand notifications straight to LocalNotifications as if the user tapped them,
 * except the last one, which goes through a desktop notification service on a private session bus.
 */
#include "AppDelegateFixture.h"

#include "FakeNotificationService.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/ui/screen/Screen.h"

using platform::services::LocalNotification;

namespace {

class BirthdayNotification : public AppDelegateTest {
protected:
    void SetUp() override
    {
        // Two profiles named Ada share name and date, so the tests can check which of two equal
        // matches is picked.
        AppDelegateTest::SetUp();
        // Ada (day 4, month 2), Ada again with the same birthday, Bo (day 4, month 2).
        auto& store = DataHandler::sharedDataHandler();
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), 4, 2, std::nullopt, std::nullopt);
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), 4, 2, std::nullopt, std::nullopt);
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), 4, 2, std::nullopt, std::nullopt);
        profiles = store.getUserProfiles();
        ASSERT_EQ(profiles.size(), 3);

        shownBefore = std::make_shared<platform::ui::Screen>();
        app.window()->setRootScreen(shownBefore);
        app.launch();
        // Bo (profiles[2]) is current, so a handled notification for Ada visibly moves the current
        // profile away from it.
        store.setCurrentUserProfile(profiles[2]);
    }

    // Takes QVariants so that cases can pass wrong types, such as a null day, the day as text or a
    // number as the name.
    static QVariantMap birthdayInfo(const QVariant& name, const QVariant& day, const QVariant& month)
    {
        return {{"localpushid", "birthdayPushLocalId"}, {"userName", name}, {"day", day}, {"month", month}};
    }

    // Only userInfo is filled in, so whatever the app does can depend on nothing else in the
    // notification.
    void open(const QVariantMap& userInfo)
    {
        LocalNotification notification;
        notification.userInfo = userInfo;
        platform::services::LocalNotifications::shared().openNotification(notification);
    }

    // Reads the screen names out of the analytics hits of type "screenview". Since it reads every
    // hit so far, an empty list means no step has reported a screen yet.
    QStringList screenViews() const
    {
        QStringList names;
        for (const auto& hit : analyticsHits())
            if (hit.value("t") == "screenview")
                names << hit.value("cd").toString();
        return names;
    }

    QList<DataHandler::UserProfilePtr> profiles;
    std::shared_ptr<platform::ui::Screen> shownBefore;
};

} // namespace

TEST_F(BirthdayNotification, TheFirstMatchingProfileBecomesCurrentOnANewProfilePicker)
{
    // The player is started so the test can see that a handled notification stops it and drops it.
    ASSERT_TRUE(startPlaying(nullptr));
    // Both Ada profiles match, and the first one saved, profiles[0], is expected to win.
    open(birthdayInfo("Ada", 4, 2));

    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[0]);
    EXPECT_TRUE(SelectUserViewController::shouldLoadBirthdayUserProfile());
    // The new picker reports its own screen view as it comes on screen.
    EXPECT_EQ(screenViews(), (QStringList{"Birthdaynotification", "Profiles"}));
    EXPECT_FALSE(ZULPlayer::sharedPlayer().player());
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());

    auto picker = std::dynamic_pointer_cast<SelectUserViewController>(delegate->window()->rootScreen());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sceneId(), "SelectUser");

    // A second notification makes yet another picker.
    open(birthdayInfo("Bo", 4.0, 2.0));
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[2]);
    EXPECT_NE(delegate->window()->rootScreen(), picker);
}

TEST_F(BirthdayNotification, AnythingElseChangesNothing)
{
    // Each case differs from a matching birthday notification in one way only.
    const std::vector<std::pair<const char*, QVariantMap>> cases = {
        {"another id", {{"localpushid", "somethingElse"}, {"userName", "Ada"}, {"day", 4}, {"month", 2}}},
        {"no id", {{"userName", "Ada"}, {"day", 4}, {"month", 2}}},
        {"no user info", {}},
        {"unknown name", birthdayInfo("Eve", 4, 2)},
        {"other day", birthdayInfo("Ada", 5, 2)},
        {"other month", birthdayInfo("Ada", 4, 3)},
        {"day missing", birthdayInfo("Ada", QVariant(), 2)},
        {"day as text", birthdayInfo("Ada", "4", 2)},
        {"name not text", birthdayInfo(7, 4, 2)},
    };
    ASSERT_TRUE(startPlaying(nullptr));
    // The cases share one app state. Each round's checks therefore also show that no earlier case
    // changed anything, and the screen views stay empty across them all.
    for (const auto& [name, userInfo] : cases) {
        SCOPED_TRACE(name);
        open(userInfo);
        EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[2]);
        EXPECT_EQ(delegate->window()->rootScreen(), shownBefore);
        EXPECT_FALSE(SelectUserViewController::shouldLoadBirthdayUserProfile());
        EXPECT_TRUE(screenViews().isEmpty());
        EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    }
}

TEST_F(BirthdayNotification, ANotificationOpenedBeforeLaunchIsHandledRightAfterIt)
{
    // The app is reset without launching, so the notification arrives before there is a running
    // app. It is only acted on once launch() runs.
    app.resetForTests();
    app.setDelegate(delegate);
    delegate->setWindow(app.window());
    open(birthdayInfo("Bo", 4, 2));
    EXPECT_FALSE(SelectUserViewController::shouldLoadBirthdayUserProfile());

    app.launch();
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[2]);
    EXPECT_TRUE(std::dynamic_pointer_cast<SelectUserViewController>(delegate->window()->rootScreen()));
}

// One that fell due while the app was closed must not hand whoever starts the app the birthday
// child's profile: it waits on the desktop, and only a click on it opens that profile.
TEST_F(BirthdayNotification, OneMissedWhileClosedWaitsOnTheDesktopUntilClicked)
{
    // A session bus of the test's own keeps the fake desktop service off the user's desktop.
    // Without one, the test is skipped.
    PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.failure().toStdString();
    auto& desktopNotifications = platform::services::DesktopNotifications::shared();
    desktopNotifications.useBus(bus.address());
    FakeNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isRegistered());

    auto& notifications = platform::services::LocalNotifications::shared();
    notifications.setReceiver(nullptr);
    LocalNotification missed;
    // Dated a day back, it is already due when the app starts, as if it fell due while the app was
    // closed.
    missed.fireDate = loop.now().addDays(-1);
    missed.body = QStringLiteral("Gratulerer med dagen, Ada!");
    missed.userInfo = birthdayInfo("Ada", 4, 2);
    ASSERT_TRUE(notifications.scheduleLocalNotification(missed));

    // The app starts.
    app.resetForTests();
    app.setDelegate(delegate);
    delegate->setWindow(app.window());
    app.launch();
    ASSERT_TRUE(loop.runUntil([&] { return desktopNotifications.pendingCount() == 1; }));
    ASSERT_EQ(desktop.shown().size(), 1);
    EXPECT_EQ(desktop.shown().first().body, missed.body);
    // A second on the clock gives the app time to act wrongly before the checks that it did not.
    loop.advance(1);
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[2]);
    EXPECT_FALSE(SelectUserViewController::shouldLoadBirthdayUserProfile());
    EXPECT_TRUE(screenViews().isEmpty());

    // Clicking the shown notification is what finally hands over Ada's profile.
    desktop.activate(desktop.shown().first().id);
    ASSERT_TRUE(loop.runUntil([] { return SelectUserViewController::shouldLoadBirthdayUserProfile(); }));
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), profiles[0]);
    EXPECT_EQ(screenViews(), (QStringList{"Birthdaynotification", "Profiles"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<SelectUserViewController>(delegate->window()->rootScreen()));
    // An empty address takes the shared service off this test's bus before the bus goes away.
    desktopNotifications.useBus(QString());
}
