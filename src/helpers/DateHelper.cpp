/*
 * Formats and parses dates by pattern, handing each call to the platform DateFormat with the
 * system locale and the device time zone.
 */
#include "helpers/DateHelper.h"

#include "platform/core/Calendar.h"
#include "platform/core/DateFormat.h"

QString DateHelper::DateFormatter::stringFromDate(const QDateTime& date) const
{
    return platform::DateFormat::format(date, pattern, timeZone, locale);
}

std::optional<QDateTime> DateHelper::DateFormatter::dateFromString(const QString& text) const
{
    return platform::DateFormat::parse(text, pattern, timeZone, locale);
}

DateHelper::DateFormatter DateHelper::getDateFormatterWithFormat(const QString& format) const
{
    // A fresh formatter is made on every call, so a change of device locale or zone applies to the
    // next call.
    return { format, QLocale::system(), platform::Calendar::deviceTimeZone() };
}

QString DateHelper::getStringFromDate(const QDateTime& date, const QString& format) const
{
    return getDateFormatterWithFormat(format).stringFromDate(date);
}

std::optional<QDateTime> DateHelper::getDateFromString(const QString& text, const QString& format) const
{
    return getDateFormatterWithFormat(format).dateFromString(text);
}
