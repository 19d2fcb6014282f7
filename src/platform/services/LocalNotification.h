#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariantMap>

namespace platform::services {

// One local notification: what it says, when it fires and what it carries back to the app when
// the user opens it.
struct LocalNotification {
    // The moment it fires. With a valid `timeZone` the date's wall-clock time is what counts, in
    // whatever zone the device is in when it fires (07:00 stays 07:00 after travelling); without
    // one it is an absolute moment.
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

    bool operator==(const LocalNotification& other) const = default;
};

} // namespace platform::services
