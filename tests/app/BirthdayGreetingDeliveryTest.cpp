// End to end: the birthday greeting the app schedules comes due on the clock and opens the
// greeted child's profile on a new profile picker.

#include "AppDelegateFixture.h"

#include "platform/core/Calendar.h"
#include "platform/ui/screen/Screen.h"

using platform::services::LocalNotifications;

namespace {

const QTimeZone kOslo(QByteArrayLiteral("Europe/Oslo"));

class BirthdayGreetingDelivery : public AppDelegateTest {
protected:
    platform::ScopedDeviceTimeZone deviceZone{kOslo};
};

} // namespace

TEST_F(BirthdayGreetingDelivery, TheGreetingAtSevenOpensTheChildsProfile)
{
    ASSERT_TRUE(kOslo.isValid()) << "the tzdata package is needed";
    loop.setNow(QDateTime(QDate(2026, 3, 13), QTime(20, 0), kOslo));
    auto& store = DataHandler::sharedDataHandler();
    store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Ada"), 13, 2, std::nullopt, std::nullopt);  // 14 March
    store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), 4, 7, std::nullopt, std::nullopt);    // 5 August
    const auto profiles = store.getUserProfiles();
    ASSERT_EQ(profiles.size(), 2);
    store.setCurrentUserProfile(profiles[1]);

    const auto shownBefore = std::make_shared<platform::ui::Screen>();
    app.window()->setRootScreen(shownBefore);
    app.launch(); // becoming active schedules the greetings
    EXPECT_EQ(LocalNotifications::shared().scheduledLocalNotifications().size(), 2);

    // Nothing until 07:00 on the birthday.
    loop.advance(10 * 3600 + 59 * 60);
    EXPECT_EQ(store.currentUserProfile(), profiles[1]);
    EXPECT_EQ(delegate->window()->rootScreen(), shownBefore);

    loop.advance(60);
    EXPECT_EQ(store.currentUserProfile(), profiles[0]);
    EXPECT_TRUE(SelectUserViewController::shouldLoadBirthdayUserProfile());
    EXPECT_TRUE(std::dynamic_pointer_cast<SelectUserViewController>(delegate->window()->rootScreen()));

    // Delivered once: only Bo's greeting is left until the next rescheduling brings Ada's back
    // for next year.
    const auto left = LocalNotifications::shared().scheduledLocalNotifications();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().userInfo.value("userName"), "Bo");
    app.enterBackground();
    EXPECT_EQ(LocalNotifications::shared().scheduledLocalNotifications().size(), 2);
}
