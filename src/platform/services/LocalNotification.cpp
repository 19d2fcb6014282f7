/*
 * Turns a notification's stored fire date into the wall-clock time it names and into the absolute
 * UTC moment it fires at, given the zone the device is in.
 */
#include "platform/services/LocalNotification.h"

#include "platform/core/Calendar.h"

namespace platform::services {

QDateTime LocalNotification::wallClockFireTime() const
{
    if (!fireDate.isValid())
        return {};
    return isFloating() ? fireDate.toTimeZone(timeZone) : fireDate.toUTC();
}

QDateTime LocalNotification::fireMoment(const QTimeZone& deviceZone) const
{
    if (!fireDate.isValid())
        return {};
    if (!isFloating())
        return fireDate.toUTC();
    const QDateTime wall = wallClockFireTime();
    const QDate date = wall.date();
    const QTime time = wall.time();
    const DateComponents components{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    // The components carry whole seconds only, so the milliseconds are added back after the date
    // is built in the device's zone.
    return Calendar(deviceZone).date(components).addMSecs(time.msec()).toUTC();
}

} // namespace platform::services
