/*
 * Does calendar arithmetic in one zone per Calendar object. A process-wide device-zone override,
 * guarded by one mutex, is read by current() and saved and restored by ScopedDeviceTimeZone.
 * date() normalises overflowing fields with floor division before building the QDateTime, and
 * falls back to resolveSkippedTime when that wall-clock time does not exist in the zone.
 * addingDays and wholeDaysBetween are built on components() and date(), so they share this
 * leniency.
 */
#include "platform/core/Calendar.h"

#include "platform/core/DateFormat.h"
#include "platform/core/MainLoop.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(calendarLog, "pobbo.platform.calendar")

constexpr qint64 secondsPerDay = 86400;

QMutex& zoneLock()
{
    static QMutex lock;
    return lock;
}

std::optional<QTimeZone>& deviceZoneOverride()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

// Division and remainder rounding towards minus infinity, so negative fields roll backwards.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    // C++ truncates -1 / 12 to 0 with remainder -1; the correction gives -1 and floorMod then
    // gives 11, so month 0 becomes December of the year before.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

qint64 floorMod(qint64 value, qint64 divisor)
{
    return value - floorDiv(value, divisor) * divisor;
}

// A wall-clock time that the zone skips (the hour lost when the clocks go forward) is read with
// the offset in force before the change, which lands as far after the change as the wall-clock
// time lies after its start.
QDateTime resolveSkippedTime(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    const QDateTime wallAsUtc(date, time, Qt::UTC);
    // The search starts a day before the wall-clock time read as UTC, which is further back than
    // any zone offset, so the change that made the gap lies after the starting point.
    const QTimeZone::OffsetData change = zone.nextTransition(wallAsUtc.addSecs(-secondsPerDay));
    // One second before the change still carries the old offset; when no transition is known, the
    // offset a day earlier is used.
    const QDateTime before = change.atUtc.isValid() ? change.atUtc.addSecs(-1) : wallAsUtc.addSecs(-secondsPerDay);
    const int offsetBefore = zone.offsetFromUtc(before);
    // For example, 02:30 in Oslo on the spring change day: the offset before the change is +1h, so
    // the result is 01:30 UTC, which the zone shows as 03:30.
    return QDateTime::fromMSecsSinceEpoch(wallAsUtc.toMSecsSinceEpoch() - qint64(offsetBefore) * 1000, zone);
}

} // namespace

Calendar::Calendar(const QTimeZone& zone)
    : zone_(zone)
{
    if (!zone_.isValid()) {
        qCWarning(calendarLog) << "Invalid time zone for a calendar; using UTC instead";
        zone_ = QTimeZone::utc();
    }
}

Calendar Calendar::current()
{
    return Calendar(deviceTimeZone());
}

Calendar Calendar::norway()
{
    return Calendar(osloTimeZone());
}

QTimeZone Calendar::deviceTimeZone()
{
    QMutexLocker locker(&zoneLock());
    const auto& chosen = deviceZoneOverride();
    return chosen ? *chosen : QTimeZone::systemTimeZone();
}

void Calendar::setDeviceTimeZone(const QTimeZone& zone)
{
    if (!zone.isValid()) {
        qCWarning(calendarLog) << "Ignoring an invalid device time zone";
        return;
    }
    QMutexLocker locker(&zoneLock());
    deviceZoneOverride() = zone;
}

void Calendar::resetDeviceTimeZone()
{
    QMutexLocker locker(&zoneLock());
    deviceZoneOverride().reset();
}

std::optional<QTimeZone> Calendar::chosenDeviceTimeZone()
{
    QMutexLocker locker(&zoneLock());
    return deviceZoneOverride();
}

void Calendar::restoreDeviceTimeZone(const std::optional<QTimeZone>& zone)
{
    QMutexLocker locker(&zoneLock());
    deviceZoneOverride() = zone;
}

QTimeZone Calendar::osloTimeZone()
{
    // Built once; an invalid zone is cached as well, so the warning appears only once and each
    // Calendar built from it falls back to UTC in the constructor.
    static const QTimeZone zone = [] {
        QTimeZone oslo(QByteArrayLiteral("Europe/Oslo"));
        if (!oslo.isValid())
            qCWarning(calendarLog) << "The time zone Europe/Oslo is unknown to this system (is the "
                                      "tzdata package installed?); Norwegian times are shown in UTC";
        return oslo;
    }();
    return zone;
}

bool Calendar::hasOsloTimeZone()
{
    return osloTimeZone().isValid();
}

QLocale Calendar::norwegianLocale()
{
    return DateFormat::norwegianLocale();
}

QDateTime Calendar::now()
{
    return MainLoop::now();
}

QDateTime Calendar::date(const DateComponents& c) const
{
    const qint64 monthIndex = qint64(c.month) - 1;
    const qint64 year = c.year + floorDiv(monthIndex, 12);
    const int month = int(floorMod(monthIndex, 12)) + 1;
    const qint64 secondsOfDay = qint64(c.hour) * 3600 + qint64(c.minute) * 60 + c.second;
    // Seconds outside one day move whole days: hour 24 gives one extra day at 00:00, and hour -1
    // gives one day back at 23:00.
    const qint64 extraDays = floorDiv(secondsOfDay, secondsPerDay);
    const QTime time = QTime(0, 0).addSecs(int(floorMod(secondsOfDay, secondsPerDay)));
    // The date is built from day 1 and days are added to it, so QDate never sees an impossible day
    // such as 31 April.
    const QDate day = QDate(int(year), month, 1).addDays(qint64(c.day) - 1 + extraDays);
    if (!day.isValid())
        return QDateTime();

    QDateTime result(day, time, zone_);
    if (!result.isValid())
        result = resolveSkippedTime(day, time, zone_);
    return result;
}

DateComponents Calendar::components(const QDateTime& time) const
{
    const QDateTime local = time.toTimeZone(zone_);
    const QDate date = local.date();
    const QTime clock = local.time();
    // dayOfWeek numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday into 1 and Monday into 2.
    return DateComponents { .year = date.year(),
                            .month = date.month(),
                            .day = date.day(),
                            .hour = clock.hour(),
                            .minute = clock.minute(),
                            .second = clock.second(),
                            .weekday = date.dayOfWeek() % 7 + 1 };
}

QDateTime Calendar::startOfDay(const QDateTime& time) const
{
    if (!time.isValid())
        return QDateTime();
    return time.toTimeZone(zone_).date().startOfDay(zone_);
}

bool Calendar::isSameDay(const QDateTime& a, const QDateTime& b) const
{
    return a.isValid() && b.isValid() && a.toTimeZone(zone_).date() == b.toTimeZone(zone_).date();
}

QDateTime Calendar::addingDays(int days, const QDateTime& time) const
{
    if (!time.isValid())
        return QDateTime();
    DateComponents fields = components(time);
    fields.day += days;
    // components() drops milliseconds, so they are added back from the original time.
    return date(fields).addMSecs(time.toTimeZone(zone_).time().msec());
}

int Calendar::wholeDaysBetween(const QDateTime& from, const QDateTime& to) const
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Starts from the date difference and steps one day towards zero when moving by that many days
    // overshoots. Monday 18:00 to Tuesday 09:00 gives 1, and the moved time, Tuesday 18:00, is
    // later than `to`, so the result is 0.
    int days = calendarDaysBetween(from, to);
    const QDateTime moved = addingDays(days, from);
    if (days > 0 && moved > to)
        --days;
    else if (days < 0 && moved < to)
        ++days;
    return days;
}

int Calendar::calendarDaysBetween(const QDateTime& from, const QDateTime& to) const
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return int(from.toTimeZone(zone_).date().daysTo(to.toTimeZone(zone_).date()));
}

QString Calendar::format(const QDateTime& time, const QString& unicodePattern, const QLocale& locale) const
{
    return DateFormat::format(time, unicodePattern, zone_, locale);
}

QString Calendar::formatQtPattern(const QDateTime& time, const QString& qtPattern, const QLocale& locale) const
{
    if (!time.isValid())
        return QString();
    return locale.toString(time.toTimeZone(zone_), qtPattern);
}

// previous_ keeps the override itself rather than the zone in effect, so when there was no
// override before, none is left afterwards and the system zone is followed again.
ScopedDeviceTimeZone::ScopedDeviceTimeZone(const QTimeZone& zone)
    : previous_(Calendar::chosenDeviceTimeZone())
{
    Calendar::setDeviceTimeZone(zone);
}

ScopedDeviceTimeZone::~ScopedDeviceTimeZone()
{
    Calendar::restoreDeviceTimeZone(previous_);
}

} // namespace platform
