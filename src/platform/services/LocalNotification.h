#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

namespace platform::services {

// One local notification: what it says, when it fires and what it carries back to the app when
// the user opens it.
struct LocalNotification {
    // The moment it fires. With a valid `timeZone` the date's wall-clock time in that zone is
    // what counts, in whatever zone the device is in when it fires (07:00 stays 07:00 after
    // travelling); without one it is an absolute moment.
    QDateTime fireDate;
    QTimeZone timeZone;
    // The text shown to the user.
    QString body;
    // Handed back unchanged when the notification is opened.
    QVariantMap userInfo;
    // Empty: silent.
    QString soundName;
    // 0: the badge is left alone.
    int badgeNumber = 0;

    // Follows the device's wall clock rather than an absolute moment.
    bool isFloating() const { return timeZone.isValid(); }
    // The wall-clock date and time it fires at (its fire date read in `timeZone`); for an
    // absolute notification, the fire date in UTC. Invalid without a valid fire date.
    QDateTime wallClockFireTime() const;
    // The moment it fires while the device is in `deviceZone`: the wall-clock time read in that
    // zone (a time skipped by a daylight-saving change moves forward with the clocks), or the
    // absolute moment. In UTC; invalid without a valid fire date.
    QDateTime fireMoment(const QTimeZone& deviceZone) const;

    bool operator==(const LocalNotification& other) const = default;
};

} // namespace platform::services
