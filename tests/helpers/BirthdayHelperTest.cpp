// The birthday service on the virtual clock with a chosen device time zone: when a child's
// birthday is celebrated, when the birthday theme shows, and the greeting notifications.

#include "helpers/BirthdayHelper.h"

#include "platform/core/Calendar.h"
#include "platform/services/LocalNotifications.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::services::LocalNotification;
using platform::services::LocalNotifications;

namespace {

// Both zones are looked up by IANA name in the system time-zone data; SetUp checks only that Oslo
// was found.
const QTimeZone kOslo(QByteArrayLiteral("Europe/Oslo"));
const QTimeZone kLondon(QByteArrayLiteral("Europe/London"));

// Gives an Oslo wall-clock moment, at noon unless an hour is given. The tests pass hour 0 wherever
// a stored celebration date is compared, because that date is kept as the start of its day.
QDateTime oslo(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), kOslo);
}

// Each test starts from StoreTest's own set-up, with no scheduled local notifications and the
// virtual clock at noon on 5 January 2026 in Oslo, and with Oslo as the device zone.
class BirthdayService : public storetest::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Without the time-zone data every Oslo moment below would be invalid, so the fixture
        // stops the test here instead of letting it fail in confusing ways later.
        ASSERT_TRUE(kOslo.isValid()) << "the tzdata package is needed";
        // Notifications live in one shared object, so they are cleared before and after each test
        // to keep one test's schedule out of the next.
        LocalNotifications::shared().resetForTests();
        // Tests set the clock before storing a birthday, because storing one looks at the current
        // day, as ABirthdayChangedToAPastDayIsNotCelebratedLate shows.
        loop.setNow(oslo(2026, 1, 5));
    }

    void TearDown() override
    {
        LocalNotifications::shared().resetForTests();
        StoreTest::TearDown();
    }

    static BirthdayHelper& birthdays() { return BirthdayHelper::sharedInstance(); }

    // A new current child born on this day and month (counted from 1, as people say them).
    static DataHandler::UserProfilePtr childBorn(const QString& name, int day, int month)
    {
        auto child = makeCurrentProfile(name);
        // The store takes the day and month counted from 0, so 14 March is stored as (13, 2), as
        // the greeting's userInfo later shows. Storing (-1, -1) removes the birthday.
        store().updateBirthdayWithDay(day - 1, month - 1);
        return child;
    }

    // The day a birthday was last marked as celebrated, at 00:00 Oslo, or nullopt when none is
    // held.
    static std::optional<QDateTime> celebrationDate() { return store().getActualBirthdayCelebrated(); }

    static QList<LocalNotification> birthdayNotifications()
    {
        // Only notifications whose localpushid is the birthday id are kept, so other scheduled
        // notifications never enter these checks; they stay in the scheduler's order.
        QList<LocalNotification> found;
        for (const auto& notification : LocalNotifications::shared().scheduledLocalNotifications())
            if (notification.userInfo.value("localpushid") == "birthdayPushLocalId")
                found.append(notification);
        return found;
    }

    // Names from the birthday greetings in scheduling order, so that whole sets of greetings can
    // be compared in one expectation.
    static QStringList notifiedNames()
    {
        QStringList names;
        for (const auto& notification : birthdayNotifications())
            names << notification.userInfo.value("userName").toString();
        return names;
    }

    // At each moment, in order: what shouldCelebrateBirthday answers.
    void expectCelebrations(const std::vector<std::pair<QDateTime, bool>>& steps)
    {
        for (const auto& [moment, celebrated] : steps) {
            // The trace labels a failing step with its ISO moment, since the same expectation runs
            // for every step.
            SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
            // Steps share one clock and run in order, so a celebration stored by an earlier step
            // can change a later answer, because a belated day is celebrated only once.
            loop.setNow(moment);
            EXPECT_EQ(birthdays().shouldCelebrateBirthday(), celebrated);
        }
    }

    // Kept for each test's lifetime, so every test sees Oslo as the device zone unless a nested
    // ScopedDeviceTimeZone changes it.
    platform::ScopedDeviceTimeZone deviceZone{kOslo};
};

} // namespace

TEST_F(BirthdayService, ABirthdayTodayIsCelebratedAllDayAndGreetedAtSevenNextYear)
{
    // The clock is set to 05:00 before the child is stored, so both the early hour and the last
    // minute of the day are checked inside the celebration.
    loop.setNow(oslo(2026, 3, 14, 5, 0));
    childBorn("Ola", 14, 3);

    expectCelebrations({{oslo(2026, 3, 14, 5, 0), true}, {oslo(2026, 3, 14, 23, 59), true}});
    // Celebrating on the day itself records that day's midnight as the celebration date.
    EXPECT_EQ(celebrationDate(), oslo(2026, 3, 14, 0, 0));
    // daysSinceBirthday counts toward the birthday: it is 1 the day before, 0 on the day and -1
    // the day after.
    EXPECT_EQ(birthdays().daysSinceBirthday(), 0);

    const auto notifications = birthdayNotifications();
    ASSERT_EQ(notifications.size(), 1);
    const LocalNotification& greeting = notifications.first();
    // The single greeting skips this year's 07:00, even though the child was stored at 05:00, two
    // hours before it.
    EXPECT_EQ(greeting.fireDate, oslo(2027, 3, 14, 7, 0)) << "today's 07:00 is not after the birthday's";
    EXPECT_EQ(greeting.timeZone, kOslo);
    // The body is one fixed leading character, a space and the greeting with the child's name; no
    // sound and no badge are set.
    EXPECT_EQ(greeting.body, QString(QChar(0xE34B)) + QStringLiteral(" Gratulerer med dagen, Ola"));
    // userInfo holds the id the filters match on, the name, and the stored zero-based day and
    // month: (13, 2) for 14 March.
    EXPECT_EQ(greeting.userInfo, (QVariantMap{{"localpushid", "birthdayPushLocalId"}, {"userName", "Ola"},
                                              {"day", 13}, {"month", 2}}));
    EXPECT_TRUE(greeting.soundName.isEmpty());
    EXPECT_EQ(greeting.badgeNumber, 0);

    // At 08:00 the next day there is no celebration, because the birthday was already celebrated
    // on the day and there is no belated day left to use.
    expectCelebrations({{oslo(2026, 3, 15, 8, 0), false}});
    EXPECT_EQ(birthdays().daysSinceBirthday(), -1);
}

TEST_F(BirthdayService, TheFirstUseInTheWeekAfterIsCelebratedThatDayOnly)
{
    // Birthday 10 March and first use on 13 March: three days late, inside the six belated days.
    childBorn("Ola", 10, 3);
    // Once the 13th is celebrated, the rest of that day still counts, but the later belated days
    // (the 14th and the 16th) do not.
    expectCelebrations({
        {oslo(2026, 3, 13, 9, 0), true},
        {oslo(2026, 3, 13, 21, 0), true},
        {oslo(2026, 3, 14, 9, 0), false},
        {oslo(2026, 3, 16, 9, 0), false},
    });
    // On 16 March, six days after the birthday, the count is -6, so negative values count the days
    // since it.
    EXPECT_EQ(birthdays().daysSinceBirthday(), -6);
    EXPECT_EQ(celebrationDate(), oslo(2026, 3, 13, 0, 0));
    // 17 March 00:00 is seven days after the birthday and the first moment outside the belated
    // range; at that moment the stored date is dropped.
    expectCelebrations({{oslo(2026, 3, 17, 0, 0), false}});
    EXPECT_EQ(celebrationDate(), std::nullopt) << "a week after the birthday the date goes";

    // A first use a whole week late is too late.
    childBorn("Kari", 10, 3);
    // 17 March 09:00 lies past the range that ended at 17 March 00:00.
    expectCelebrations({{oslo(2026, 3, 17, 9, 0), false}});
}

TEST_F(BirthdayService, ABirthdayTomorrowIsNotCelebratedYetButGreetedTomorrow)
{
    // At 22:00 the evening before, the count is 1 and the greeting falls at 07:00 the next
    // morning, this year.
    loop.setNow(oslo(2026, 3, 13, 22, 0));
    childBorn("Ola", 14, 3);
    EXPECT_FALSE(birthdays().shouldCelebrateBirthday());
    EXPECT_FALSE(birthdays().shouldOverrideTheme());
    EXPECT_EQ(birthdays().daysSinceBirthday(), 1);
    ASSERT_EQ(birthdayNotifications().size(), 1);
    EXPECT_EQ(birthdayNotifications().first().fireDate, oslo(2026, 3, 14, 7, 0));
}

TEST_F(BirthdayService, TwentyNinthOfFebruaryIsTheFirstOfMarchInCommonYears)
{
    loop.setNow(oslo(2026, 2, 20));
    auto child = childBorn("Ola", 29, 2);
    // In a common year, 29 February is observed on 1 March, both for the greeting and for the
    // celebration window.
    EXPECT_EQ(birthdays().getUserLocalPushDate(*child), oslo(2026, 3, 1, 7, 0));
    // 28 February is the day before the observed birthday. 7 March is the sixth day after 1 March,
    // and 8 March is the seventh, which is outside the range.
    expectCelebrations({
        {oslo(2026, 2, 28), false},
        {oslo(2026, 3, 7), true}, // the sixth belated day
        {oslo(2026, 3, 8), false},
    });

    loop.setNow(oslo(2028, 2, 28));
    // In the leap year 2028 the greeting returns to the real date.
    EXPECT_EQ(birthdays().getUserLocalPushDate(*child), oslo(2028, 2, 29, 7, 0));
    expectCelebrations({{oslo(2028, 2, 29), true}, {oslo(2028, 3, 1), false}});
    // After the celebration on 29 February 2028, the next greeting falls in the common year 2029,
    // so it is back on 1 March.
    EXPECT_EQ(birthdays().getUserLocalPushDate(*child), oslo(2029, 3, 1, 7, 0));
}

TEST_F(BirthdayService, ALateDecemberBirthdayIsCelebratedAgainTheNextYear)
{
    loop.setNow(oslo(2026, 12, 1));
    childBorn("Ola", 28, 12);
    // Each year is judged on its own. 27 December 2027 is the day before, so false, and 28
    // December 2027 is celebrated again despite the 2026 celebration.
    expectCelebrations({
        {oslo(2026, 12, 28), true},
        {oslo(2026, 12, 31), false},
        {oslo(2027, 1, 2), false}, // the rules look at the new year's birthday
        {oslo(2027, 12, 27), false},
        {oslo(2027, 12, 28), true},
    });

    // The belated days end with the year: the first days of January are not among them.
    loop.setNow(oslo(2027, 12, 1));
    childBorn("Kari", 28, 12);
    // Kari is stored on 1 December 2027 and first opens the app on 1 January 2028, only four days
    // after her birthday.
    expectCelebrations({{oslo(2028, 1, 1), false}});
}

TEST_F(BirthdayService, ACelebrationDateLeftFromAnEarlierYearDoesNotStopThisYearsCelebration)
{
    loop.setNow(oslo(2026, 3, 1));
    childBorn("Ola", 14, 3);
    // Celebrated, and the app not opened again in the week after.
    expectCelebrations({{oslo(2026, 3, 14), true}, {oslo(2027, 3, 14, 8, 0), true}});
    // The stale 2026 date is overwritten with this year's midnight.
    EXPECT_EQ(celebrationDate(), oslo(2027, 3, 14, 0, 0));
}

TEST_F(BirthdayService, ChoosingAnotherThemeEndsTheBirthdayThemeForTheDay)
{
    loop.setNow(oslo(2026, 3, 1));
    childBorn("Ola", 14, 3);
    // With two weeks to go, the theme is not overridden.
    EXPECT_FALSE(birthdays().shouldOverrideTheme());

    loop.setNow(oslo(2026, 3, 14, 8, 0));
    EXPECT_TRUE(birthdays().shouldOverrideTheme());
    // A stored override date for today switches the theme override off for the rest of the day,
    // 22:00 included.
    store().setLastBirthdayThemeOverride(oslo(2026, 3, 14, 0, 0));
    EXPECT_FALSE(birthdays().shouldOverrideTheme());
    loop.setNow(oslo(2026, 3, 14, 22, 0));
    EXPECT_FALSE(birthdays().shouldOverrideTheme());
    EXPECT_TRUE(birthdays().shouldCelebrateBirthday()) << "the celebration itself goes on";

    // A year later the old override date no longer applies.
    loop.setNow(oslo(2027, 3, 14, 8, 0));
    EXPECT_TRUE(birthdays().shouldOverrideTheme());
}

TEST_F(BirthdayService, ABirthdayChangedToAPastDayIsNotCelebratedLate)
{
    loop.setNow(oslo(2026, 3, 13, 10, 0));
    makeCurrentProfile("Ola");
    store().updateBirthdayWithDay(10, 2); // 11 March, two days ago
    // A birthday stored when it has already passed this week is recorded as celebrated at once, so
    // no belated celebration follows.
    EXPECT_EQ(celebrationDate(), oslo(2026, 3, 11, 0, 0));
    EXPECT_FALSE(birthdays().shouldCelebrateBirthday());

    store().updateBirthdayWithDay(12, 2); // today
    // Moving the birthday to today clears the recorded date, and the day itself is then
    // celebrated.
    EXPECT_EQ(celebrationDate(), std::nullopt);
    EXPECT_TRUE(birthdays().shouldCelebrateBirthday());

    // Storing (-1, -1) removes the birthday: nothing is celebrated, no greeting is scheduled and
    // the profile has no push date.
    store().updateBirthdayWithDay(-1, -1);
    EXPECT_EQ(celebrationDate(), std::nullopt);
    EXPECT_FALSE(birthdays().shouldCelebrateBirthday());
    EXPECT_FALSE(birthdays().shouldOverrideTheme());
    EXPECT_TRUE(birthdayNotifications().isEmpty());
    EXPECT_EQ(birthdays().getUserLocalPushDate(*store().currentUserProfile()), std::nullopt);
}

TEST_F(BirthdayService, WithoutACurrentProfileOnlyTheNotificationsAreRebuilt)
{
    // The profile is saved but not made current.
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Ola"), 13, 2, std::nullopt, std::nullopt);
    ASSERT_EQ(store().currentUserProfile(), nullptr);
    EXPECT_FALSE(birthdays().shouldCelebrateBirthday());
    EXPECT_FALSE(birthdays().shouldOverrideTheme());
    // With no current profile the count falls back to 0, the same value as on a birthday, so 0
    // alone does not mean that today is a birthday.
    EXPECT_EQ(birthdays().daysSinceBirthday(), 0);

    // The schedule is cleared first, so any greeting found afterwards can only come from the
    // rebuild.
    LocalNotifications::shared().cancelAllLocalNotifications();
    const int updates = birthdays().updateCount();
    birthdays().birthdayUpdatedInDatabase();
    // birthdayUpdatedInDatabase counts each call in updateCount and schedules greetings for stored
    // profiles even when none is current.
    EXPECT_EQ(birthdays().updateCount(), updates + 1);
    EXPECT_EQ(notifiedNames(), QStringList{"Ola"});
}

TEST_F(BirthdayService, ReschedulingReplacesEveryBirthdayNotificationAndNothingElse)
{
    auto& notifications = LocalNotifications::shared();
    LocalNotification other;
    other.fireDate = oslo(2026, 6, 1);
    other.body = QStringLiteral("Nytt program");
    other.userInfo = {{"localpushid", "newEpisodes"}};
    LocalNotification plain;
    plain.fireDate = oslo(2026, 6, 2);
    LocalNotification leftOver;
    leftOver.fireDate = oslo(2026, 6, 3);
    leftOver.userInfo = {{"localpushid", "birthdayPushLocalId"}, {"userName", "Gone"}};
    // leftOver is scheduled twice, as a duplicate birthday entry for a name with no stored
    // profile; plain has no userInfo at all.
    for (const auto& notification : {other, plain, leftOver, leftOver})
        ASSERT_TRUE(notifications.scheduleLocalNotification(notification));

    // The birthdays are zero-based: Ada 1 May, Bo 2 June, Di 3 July. Cy has none (-1, -1) and gets
    // no greeting.
    for (const auto& [name, day, month] : std::vector<std::tuple<const char*, int, int>>{
             {"Ada", 0, 4}, {"Bo", 1, 5}, {"Cy", -1, -1}, {"Di", 2, 6}})
        store().saveNewUserProfileWithImage(QImage(), QString::fromLatin1(name), day, month, std::nullopt, std::nullopt);
    birthdays().updateBirthdayLocalPushNotifications();
    EXPECT_EQ(notifiedNames(), (QStringList{"Ada", "Bo", "Di"}));
    // Five notifications: the two non-birthday ones plus three greetings. Both leftOver copies are
    // gone.
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 5);
    EXPECT_TRUE(notifications.scheduledLocalNotifications().contains(other));
    EXPECT_TRUE(notifications.scheduledLocalNotifications().contains(plain));

    // A profile that cannot be greeted (no name) is passed over; the ones after it still are.
    const auto profiles = store().getUserProfiles();
    // Profiles come back in the order they were saved, so index 1 is Bo and index 3 is Di.
    profiles.at(1)->setName(std::nullopt);
    birthdays().updateBirthdayLocalPushNotifications();
    EXPECT_EQ(notifiedNames(), (QStringList{"Ada", "Di"}));

    // A new birthday moves the greeting; a deleted profile's greeting goes.
    profiles.at(1)->setName(QStringLiteral("Bo"));
    store().setCurrentUserProfile(profiles.at(0));
    // (9, 9) is 10 October. The current profile is switched to Ada first, because the update
    // applies to the current profile.
    store().updateBirthdayWithDay(9, 9);
    store().deleteUserProfile(profiles.at(3));
    birthdays().updateBirthdayLocalPushNotifications();
    EXPECT_EQ(notifiedNames(), (QStringList{"Ada", "Bo"}));
    // The clock is still at 5 January 2026, so Ada's greeting falls this year.
    EXPECT_EQ(birthdayNotifications().first().fireDate, oslo(2026, 10, 10, 7, 0));
    // Four notifications: the two non-birthday ones plus the greetings for Ada and Bo.
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 4);
}

TEST_F(BirthdayService, ABirthdayNotificationIsKnownByHowItsIdPrints)
{
    // The id may have been stored as any kind of value; what counts is its text.
    const std::vector<std::pair<QVariant, bool>> ids{
        {QStringLiteral("birthdayPushLocalId"), true},
        {QByteArrayLiteral("birthdayPushLocalId"), true},
        {QStringLiteral("birthdayPushLocalId2"), false},
        {QStringList{QStringLiteral("birthdayPushLocalId")}, false},
        {42, false},
    };
    auto& notifications = LocalNotifications::shared();
    for (const auto& [id, cancelled] : ids) {
        // The type name tells apart ids whose text prints the same.
        SCOPED_TRACE(id.toString().toStdString() + " as " + id.typeName());
        notifications.cancelAllLocalNotifications();
        LocalNotification scheduled;
        scheduled.fireDate = oslo(2026, 6, 1);
        scheduled.userInfo = {{"localpushid", id}, {"userName", "Ada"}};
        ASSERT_TRUE(notifications.scheduleLocalNotification(scheduled));
        // Each case schedules exactly one notification, so the list ends up empty exactly when
        // that notification was cancelled.
        birthdays().cancelPreviousPushNotifications();
        EXPECT_EQ(notifications.scheduledLocalNotifications().isEmpty(), cancelled);
    }
}

TEST_F(BirthdayService, TheDaysFollowTheDevicesTimeZoneAndTheGreetingItsWallClock)
{
    loop.setNow(oslo(2026, 3, 1));
    childBorn("Ola", 14, 3);
    // 00:30 on the birthday in Oslo is still the evening before in London.
    const QDateTime moment = oslo(2026, 3, 14, 0, 30);
    loop.setNow(moment);
    // In Oslo (UTC+1 in March) this is the birthday; in London (UTC+0) the same instant is 23:30
    // on 13 March.
    EXPECT_TRUE(birthdays().shouldCelebrateBirthday());
    {
        platform::ScopedDeviceTimeZone travelling(kLondon);
        EXPECT_FALSE(birthdays().shouldCelebrateBirthday());
        // In London it is the day before, so the count is 1.
        EXPECT_EQ(birthdays().daysSinceBirthday(), 1);
        ASSERT_EQ(birthdayNotifications().size(), 1);
        const LocalNotification greeting = birthdayNotifications().first();
        // The greeting takes the device zone and is due at 07:00 London time, not at 07:00 Oslo
        // time converted to London.
        EXPECT_EQ(greeting.timeZone, kLondon);
        EXPECT_EQ(greeting.wallClockFireTime(), QDateTime(QDate(2026, 3, 14), QTime(7, 0), kLondon));
    }
    // After the London scope ends, a rebuild again gives a wall-clock time of 07:00.
    birthdays().updateBirthdayLocalPushNotifications();
    EXPECT_EQ(birthdayNotifications().first().wallClockFireTime().time(), QTime(7, 0));
}

TEST(BirthdayRange, OnlyDatesStrictlyInsideTheRangeAreInIt)
{
    const QDateTime first = oslo(2026, 3, 14, 0, 0);
    const QDateTime last = oslo(2026, 3, 21, 0, 0);
    // isDate excludes both ends: the first and last moments are outside, one second inside either
    // end is in, and an invalid QDateTime never is.
    EXPECT_FALSE(BirthdayHelper::isDate(first, first, last));
    EXPECT_TRUE(BirthdayHelper::isDate(first.addSecs(1), first, last));
    EXPECT_TRUE(BirthdayHelper::isDate(last.addSecs(-1), first, last));
    EXPECT_FALSE(BirthdayHelper::isDate(last, first, last));
    EXPECT_FALSE(BirthdayHelper::isDate(QDateTime(), first, last));
}
