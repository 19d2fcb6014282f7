#include "helpers/BirthdayHelper.h"

#include "app/AppConstants.h"
#include "platform/core/Calendar.h"
#include "platform/services/LocalNotifications.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QLoggingCategory>

using platform::Calendar;
using platform::DateComponents;
using platform::services::LocalNotification;
using platform::services::LocalNotifications;

namespace {

Q_LOGGING_CATEGORY(lcBirthday, "pobbo.helpers.birthday")

// The greeting starts with a party symbol of the notification font's private-use area.
constexpr char16_t kPartySymbol = 0xE34B;
constexpr int kGreetingHour = 7;
// The birthday and the six belated days after it.
constexpr int kCelebrationDays = 7;

struct Birthday {
    int dayIndex;
    int monthIndex;
};

// The stored zero-based day and month, when both are given.
std::optional<Birthday> birthdayOf(const UserProfile& profile)
{
    const int day = profile.dayBirthday().value_or(-1);
    const int month = profile.monthBirthday().value_or(-1);
    if (day < 0 || month < 0)
        return std::nullopt;
    return Birthday{day, month};
}

// Every write of the store saves and reloads it whole, and the views ask for the birthday theme
// each time they paint, so the date is written only when it changes.
void storeCelebrationDate(DataHandler& store, const UserProfile& profile, const std::optional<QDateTime>& date)
{
    if (profile.actualDateToCelebrateBirthday() != date)
        store.setActualCelebratedBirthday(date);
}

// The id is compared as it prints: text (Unicode or 8-bit) as it is, numbers as digits. A list
// or map never prints as the bare id, though Qt turns a one-element string list into its element.
bool isBirthdayNotification(const LocalNotification& notification)
{
    const QVariant id = notification.userInfo.value(kLocalPushIdKey);
    switch (id.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return false;
    default:
        return id.toString() == kBirthdayPushLocalId;
    }
}

} // namespace

BirthdayHelper& BirthdayHelper::sharedInstance()
{
    static BirthdayHelper instance;
    return instance;
}

BirthdayHelper::BirthdayWeek BirthdayHelper::birthdayWeek(const Calendar& calendar, int dayIndex, int monthIndex)
{
    const DateComponents now = calendar.components(Calendar::now());
    return BirthdayWeek{
        .today = calendar.date({.year = now.year, .month = now.month, .day = now.day}),
        .birthday = calendar.date({.year = now.year, .month = monthIndex + 1, .day = dayIndex + 1}),
        .end = calendar.date({.year = now.year, .month = monthIndex + 1, .day = dayIndex + 1 + kCelebrationDays}),
    };
}

bool BirthdayHelper::isDate(const QDateTime& date, const QDateTime& firstDate, const QDateTime& lastDate)
{
    return date > firstDate && date < lastDate;
}

bool BirthdayHelper::shouldCelebrateBirthday()
{
    updateBirthdayLocalPushNotifications();

    auto& store = DataHandler::sharedDataHandler();
    const auto profile = store.currentUserProfile();
    if (!profile)
        return false;
    const auto birthday = birthdayOf(*profile);
    if (!birthday)
        return false;
    const BirthdayWeek week = birthdayWeek(Calendar::current(), birthday->dayIndex, birthday->monthIndex);

    std::optional<QDateTime> celebrated = profile->actualDateToCelebrateBirthday();
    if (celebrated && *celebrated != week.today) {
        // A date outside this year's birthday week belongs to another year's celebration (or to
        // a clock that was moved): it must not stop this year's, so it goes and the rule starts
        // afresh. A date inside the week means the celebration happened on another day of it.
        const bool stale = *celebrated < week.birthday || *celebrated >= week.end;
        if (stale || week.today >= week.end)
            storeCelebrationDate(store, *profile, std::nullopt);
        if (!stale)
            return false;
        celebrated.reset();
    }

    if (week.birthday == week.today) {
        storeCelebrationDate(store, *profile, week.today);
        return true;
    }
    if (week.today < week.birthday)
        return false;
    // After the birthday: the day already chosen for a late celebration goes on being it, and
    // otherwise the first use in the six days after the birthday becomes it.
    if (celebrated || isDate(week.today, week.birthday, week.end)) {
        storeCelebrationDate(store, *profile, week.today);
        return true;
    }
    return false;
}

bool BirthdayHelper::shouldOverrideTheme()
{
    if (!shouldCelebrateBirthday())
        return false;
    const auto chosenOtherTheme = DataHandler::sharedDataHandler().getLastBirthdayThemeOverride();
    if (!chosenOtherTheme)
        return true;
    const Calendar calendar = Calendar::current();
    const DateComponents now = calendar.components(Calendar::now());
    return *chosenOtherTheme != calendar.date({.year = now.year, .month = now.month, .day = now.day});
}

void BirthdayHelper::birthdayUpdatedInDatabase()
{
    ++recomputeCount_;
    updateBirthdayLocalPushNotifications();

    auto& store = DataHandler::sharedDataHandler();
    const auto profile = store.currentUserProfile();
    if (!profile)
        return;
    const auto birthday = birthdayOf(*profile);
    if (!birthday) {
        storeCelebrationDate(store, *profile, std::nullopt);
        return;
    }
    // A birthday entered as one of the past six days is marked as celebrated on the day itself,
    // which is not today, so it is not celebrated late; one entered as today still is.
    const BirthdayWeek week = birthdayWeek(Calendar::current(), birthday->dayIndex, birthday->monthIndex);
    if (isDate(week.today, week.birthday, week.end))
        storeCelebrationDate(store, *profile, week.birthday);
    else
        storeCelebrationDate(store, *profile, std::nullopt);
}

int BirthdayHelper::daysSinceBirthday()
{
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    const auto birthday = profile ? birthdayOf(*profile) : std::nullopt;
    if (!birthday)
        return 0;
    const Calendar calendar = Calendar::current();
    const BirthdayWeek week = birthdayWeek(calendar, birthday->dayIndex, birthday->monthIndex);
    return calendar.wholeDaysBetween(week.today, week.birthday);
}

void BirthdayHelper::updateBirthdayLocalPushNotifications()
{
    ++updateCount_;
    cancelPreviousPushNotifications();

    auto& notifications = LocalNotifications::shared();
    for (const auto& profile : DataHandler::sharedDataHandler().getUserProfiles()) {
        const auto fireDate = getUserLocalPushDate(*profile);
        if (!fireDate)
            continue;
        const auto name = profile->name();
        if (!name) {
            qCWarning(lcBirthday) << "no birthday notification for a profile without a name";
            continue;
        }
        LocalNotification notification;
        notification.fireDate = *fireDate;
        // Floating: 07:00 on the device's clock wherever the device is on the day.
        notification.timeZone = Calendar::deviceTimeZone();
        notification.body = getPushMessage(*name);
        notification.userInfo = {
            {kLocalPushIdKey, kBirthdayPushLocalId},
            {kBirthdayPushUserNameKey, *name},
            {kBirthdayPushDayKey, profile->dayBirthday().value_or(-1)},
            {kBirthdayPushMonthKey, profile->monthBirthday().value_or(-1)},
        };
        QString error;
        if (!notifications.scheduleLocalNotification(notification, &error))
            qCWarning(lcBirthday) << "a birthday notification could not be scheduled:" << error;
    }
}

void BirthdayHelper::cancelPreviousPushNotifications()
{
    auto& notifications = LocalNotifications::shared();
    for (const LocalNotification& notification : notifications.scheduledLocalNotifications()) {
        if (isBirthdayNotification(notification))
            notifications.cancelLocalNotification(notification);
    }
}

std::optional<QDateTime> BirthdayHelper::getUserLocalPushDate(const UserProfile& profile) const
{
    const auto birthday = birthdayOf(profile);
    if (!birthday)
        return std::nullopt;
    const Calendar calendar = Calendar::current();
    const DateComponents now = calendar.components(Calendar::now());
    const auto greetingIn = [&](int year) {
        return calendar.date(
            {.year = year, .month = birthday->monthIndex + 1, .day = birthday->dayIndex + 1, .hour = kGreetingHour});
    };
    const QDateTime todaysGreeting =
        calendar.date({.year = now.year, .month = now.month, .day = now.day, .hour = kGreetingHour});
    QDateTime fireDate = greetingIn(now.year);
    if (todaysGreeting >= fireDate)
        fireDate = greetingIn(now.year + 1);
    return fireDate;
}

QString BirthdayHelper::getPushMessage(const QString& name) const
{
    // Both filled in one pass, so a name holding "%1" stays as written.
    return QStringLiteral("%1 Gratulerer med dagen, %2").arg(QString(QChar(kPartySymbol)), name);
}
