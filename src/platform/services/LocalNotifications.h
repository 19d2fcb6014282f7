#pragma once

#include "platform/services/LocalNotification.h"

#include <QFlags>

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

// The app's local notifications: the user's permission and the opening of a notification into
// the application. One shared instance, used on the main thread.
//
// Opening goes through a single receiver (the application object registers itself), so this
// service does not depend on the UI layer. Scheduling, cancelling and listing belong here too and
// sit beside the permission: they keep their own list and hand due notifications to `open`.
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

    // Who gets opened notifications; an empty receiver removes it.
    void setReceiver(Receiver receiver);
    bool hasReceiver() const { return bool(receiver_); }

    // Back to a fresh process: nothing asked, nothing granted, no receiver. For tests.
    void resetForTests();

    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

private:
    LocalNotifications() = default;

    NotificationTypes requested_ = NotificationType::None;
    NotificationTypes granted_ = NotificationType::None;
    int requestCount_ = 0;
    Receiver receiver_;
};

} // namespace platform::services

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::services::NotificationTypes)
