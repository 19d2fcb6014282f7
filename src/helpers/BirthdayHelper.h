#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class UserProfile;

namespace platform {
class Calendar;
}

// The children's birthdays: whether the current child's birthday is celebrated today (on the
// day itself, or belatedly on the first day the app is used in the six days after it), whether
// the birthday theme replaces the child's own today, and one local notification per profile
// with a birthday that greets the child at 07:00 on the next birthday.
//
// It keeps nothing of its own: the celebration date and the day a theme was chosen over the
// birthday theme live in the current profile and are written through the store. Every date is
// a start of day in the device's current calendar and time zone. One shared instance; main
// thread only.
class BirthdayHelper {
public:
    static BirthdayHelper& sharedInstance();

    // Whether today is the current child's celebration day; may store or clear the profile's
    // celebration date. Reschedules the notifications first.
    bool shouldCelebrateBirthday();
    // The themed background shows the birthday theme: a celebration day on which the child has
    // not chosen another theme.
    bool shouldOverrideTheme();
    // A profile's birthday may have changed: reschedules, then recomputes the current profile's
    // celebration date so that a birthday moved into the past few days is not celebrated late.
    void birthdayUpdatedInDatabase();
    // Days from today to this year's birthday: 0 on the day, -1 to -6 on the days after,
    // positive before it. 0 without a current profile with a birthday.
    int daysSinceBirthday();

    // Cancels the app's birthday notifications and schedules one for every listed profile with
    // a birthday. A profile that cannot get one (a birthday without a name) is skipped.
    void updateBirthdayLocalPushNotifications();
    // Cancels every scheduled notification marked as a birthday notification; others stay.
    void cancelPreviousPushNotifications();
    // When the profile's notification fires: 07:00 on its birthday this year, or next year once
    // today's 07:00 has come on or after this year's. None without a birthday.
    std::optional<QDateTime> getUserLocalPushDate(const UserProfile& profile) const;
    // The notification's text for the child `name`.
    QString getPushMessage(const QString& name) const;
    // Whether `date` lies strictly between `firstDate` and `lastDate`.
    static bool isDate(const QDateTime& date, const QDateTime& firstDate, const QDateTime& lastDate);

    // How often each entry point ran since the last reset; for tests of its callers.
    int updateCount() const { return updateCount_; }
    int recomputeCount() const { return recomputeCount_; }
    void resetForTests()
    {
        updateCount_ = 0;
        recomputeCount_ = 0;
    }

    BirthdayHelper(const BirthdayHelper&) = delete;
    BirthdayHelper& operator=(const BirthdayHelper&) = delete;

private:
    BirthdayHelper() = default;

    // Today, this year's birthday and the day after the last belated day (birthday + 7), each a
    // start of day; month and day fields overflow into the next month and year.
    struct BirthdayWeek {
        QDateTime today;
        QDateTime birthday;
        QDateTime end;
    };
    static BirthdayWeek birthdayWeek(const platform::Calendar& calendar, int dayIndex, int monthIndex);

    int updateCount_ = 0;
    int recomputeCount_ = 0;
};
