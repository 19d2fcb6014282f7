/*
 * Builds clock-style and spoken durations from a count of seconds, using the hour, minute, day,
 * week, month and year constants and localized unit words. Clock fields go through twoDigits. Each
 * translateTimeInto function divides by one unit and picks a word, and translateTimeIntoStrings
 * chooses the unit by range.
 */
#include "helpers/StringHelper.h"

#include "platform/core/Calendar.h"
#include "platform/core/LocalizedStrings.h"

#include <QLocale>

using platform::localizedString;

namespace {

// A clock field: "00" for zero and below, a leading 0 below 10.
QString twoDigits(std::int32_t value)
{
    // Examples: 0 and -3 give "00", 7 gives "07" and 123 gives "123".
    if (value <= 0)
        return QStringLiteral("00");
    return value < 10 ? QStringLiteral("0%1").arg(value) : QString::number(value);
}

// "<count> <word>", the singular word only for a count of 1.
QString countWithUnit(std::int32_t count, const char* singularKey, const char* pluralKey)
{
    // Only a count of 1 takes the singular key; 0 and 2 both take the plural.
    const QString word = localizedString(QLatin1String(count == 1 ? singularKey : pluralKey));
    return QStringLiteral("%1 %2").arg(count).arg(word);
}

} // namespace

QString StringHelper::convertSecondsToTimeString(std::int32_t seconds, bool forceHours)
{
    // Beyond a day the value can only be a point in time: show it as the device's clock.
    if (seconds >= day + 1) {
        // Read as seconds since 1970 in UTC and shown as hours and minutes by the current
        // calendar.
        const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        return platform::Calendar::current().format(time, QStringLiteral("HH:mm"), QLocale::system());
    }
    const std::int32_t hours = seconds / hour;
    const std::int32_t minutes = (seconds - hours * hour) / minute;
    const std::int32_t rest = seconds - hours * hour - minutes * minute;

    QString text;
    // Hours appear only when above zero, and with forceHours a zero hour shows as "00:". So 2
    // minutes 5 seconds is "02:05", or "00:02:05" with forceHours.
    if (hours > 0)
        text = twoDigits(hours) + u':';
    else if (forceHours)
        text = QStringLiteral("00:");
    return text + twoDigits(minutes) + u':' + twoDigits(rest);
}

QString StringHelper::translateTimeIntoStrings(std::int32_t seconds)
{
    // The thresholds pick the unit: days run up to 13, then weeks from 2 until 60 days, then
    // months until a year.
    if (seconds <= 59)
        return translateTimeIntoSeconds(seconds);
    if (seconds < hour)
        return translateTimeIntoMinutes(seconds);
    if (seconds < day)
        return translateTimeIntoHours(seconds);
    if (seconds < 14 * day)
        return translateTimeIntoDays(seconds);
    if (seconds < 60 * day)
        return translateTimeIntoWeeks(seconds);
    if (seconds < year)
        return translateTimeIntoMonths(seconds);
    return translateTimeIntoYears(seconds);
}

QString StringHelper::translateTimeIntoStrings(std::int32_t seconds, bool mustBeAtLeastDays)
{
    // Anything under a day shows as zero days, never in a smaller unit.
    if (mustBeAtLeastDays && seconds < day)
        return QStringLiteral("0 %1").arg(localizedString(QStringLiteral("Days")));
    return translateTimeIntoStrings(seconds);
}

QString StringHelper::translateTimeIntoSeconds(std::int32_t seconds)
{
    // Always the plural word here, even for 1.
    return QStringLiteral("%1 %2").arg(seconds).arg(localizedString(QStringLiteral("Seconds")));
}

QString StringHelper::translateTimeIntoMinutes(std::int32_t seconds)
{
    return countWithUnit(seconds / minute, "Minute", "Minutes");
}

QString StringHelper::translateTimeIntoHours(std::int32_t seconds)
{
    return countWithUnit(seconds / hour, "Hour", "Hours");
}

QString StringHelper::translateTimeIntoDays(std::int32_t seconds)
{
    return countWithUnit(seconds / day, "Day", "Days");
}

QString StringHelper::translateTimeIntoWeeks(std::int32_t seconds)
{
    return countWithUnit(seconds / week, "Week", "Weeks");
}

QString StringHelper::translateTimeIntoMonths(std::int32_t seconds)
{
    return countWithUnit(seconds / month, "Month", "Months");
}

QString StringHelper::translateTimeIntoYears(std::int32_t seconds)
{
    // Always the plural word, even for one year.
    return QStringLiteral("%1 %2").arg(seconds / year).arg(localizedString(QStringLiteral("Years")));
}

QString StringHelper::convertSecondsToTimestampString(std::int32_t seconds)
{
    const std::int32_t hours = seconds / hour;
    const std::int32_t minutes = (seconds - hours * hour) / minute;
    const std::int32_t rest = seconds - hours * hour - minutes * minute;

    QString text;
    // Zero hours and zero minutes are left out, but seconds always show: 1 hour, 0 minutes and 5
    // seconds give "01h05s".
    if (hours != 0)
        text += twoDigits(hours) + u'h';
    if (minutes != 0)
        text += twoDigits(minutes) + u'm';
    return text + twoDigits(rest) + u's';
}
