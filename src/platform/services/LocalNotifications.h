#pragma once

#include "platform/core/MainLoop.h"
#include "platform/services/LocalNotification.h"

#include <QFlags>
#include <QList>

#include <functional>

namespace platform::services {

// The kinds of attention a notification may ask for.
enum class NotificationType {
    None = 0,
    Alert = 1 << 0,
    Badge = 1 << 1,
    Sound = 1 << 2,
};
Q_DECLARE_FLAGS(NotificationTypes, NotificationType)

// The app's local notifications: the user's permission, the schedule, and the opening of a
// notification into the application. One shared instance, used on the main thread.
//
// Opening goes through a single receiver (the application object registers itself), so this
// service does not depend on the UI layer.
//
// The schedule is kept on disk (see LocalNotificationStore) and read on first use, so it
// outlives the process. While a receiver is registered, a notification that falls due on the
// main loop's clock leaves the schedule and is opened into the receiver at once, earliest
// first. One that fell due while nothing received them (the app was not running) is not opened
// by itself: when the receiver registers it leaves the schedule and is shown through the
// desktop's notification service (DesktopNotifications), and only the user's activation of it
// opens it into the receiver; without a service it is dropped with a log line. The permission
// does not gate anything: there is no user to refuse.
//
// A floating notification's moment depends on the device's time zone at the time it fires. The
// zone is not announced when it changes, so from 14 hours before its wall-clock time (no zone is
// further ahead of UTC) the schedule looks at the zone again on every whole minute of that
// wall-clock time: a notification is opened at its wall-clock time in the zone the device is in
// then, to the second for every zone whose offset is whole minutes.
class LocalNotifications {
public:
    using Receiver = std::function<void(const LocalNotification&)>;

    static LocalNotifications& shared();

    // Asks the user for permission to notify in these ways. There is no user to ask here: every
    // request is granted at once and recorded, so tests can read what was asked for.
    void requestPermission(NotificationTypes types);
    bool hasRequestedPermission() const { return requestCount_ > 0; }
    int permissionRequestCount() const { return requestCount_; }
    // What the last request asked for; None before any request.
    NotificationTypes requestedTypes() const { return requested_; }
    // What the user allowed: everything that was ever asked for.
    NotificationTypes grantedTypes() const { return granted_; }

    // The user opened `notification`: it goes to the receiver, on the main thread (a call from
    // another thread hops there). Without a receiver it is logged and dropped.
    void openNotification(const LocalNotification& notification);

    // Who gets opened notifications; an empty receiver removes it. Registering one reads the
    // schedule if needed and shows the notifications that are already due on the desktop.
    void setReceiver(Receiver receiver);
    bool hasReceiver() const { return bool(receiver_); }

    // --- The schedule -----------------------------------------------------------------------
    // Adds `notification`; one whose moment has passed is due at once. Refused (false, with a
    // reason in `error`) without a valid fire date or with user info that is not property-list
    // data. A schedule that cannot be written to disk still works in this process (a warning
    // says so).
    bool scheduleLocalNotification(const LocalNotification& notification, QString* error = nullptr);
    // What is scheduled and not yet delivered, in the order it was scheduled.
    QList<LocalNotification> scheduledLocalNotifications();
    // Removes every scheduled notification equal to `notification`.
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();

    // Back to a freshly installed app: nothing asked, nothing granted, no receiver, nothing
    // scheduled (the stored schedule is removed too). For tests.
    void resetForTests();
    // Forgets the schedule held in memory and reads it from disk again, as a new process would;
    // the receiver stays. For tests.
    void reloadScheduleForTests();

    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

private:
    LocalNotifications() = default;

    void loadScheduleIfNeeded();
    void saveSchedule();
    // Sets the wake-up for the next due notification or zone check; none without a receiver.
    void rearm();
    // Takes the notifications due now out of the schedule, earliest first.
    QList<LocalNotification> takeDueNotifications();
    void deliverDueNotifications();
    void showMissedNotifications();

    NotificationTypes requested_ = NotificationType::None;
    NotificationTypes granted_ = NotificationType::None;
    int requestCount_ = 0;
    Receiver receiver_;

    bool scheduleLoaded_ = false;
    QString storePath_;
    QList<LocalNotification> scheduled_;
    DelayedCall wake_;
};

} // namespace platform::services

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::services::NotificationTypes)
