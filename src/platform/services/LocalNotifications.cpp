#include "platform/services/LocalNotifications.h"

#include "platform/core/MainLoop.h"

#include <QLoggingCategory>

namespace platform::services {

namespace {
Q_LOGGING_CATEGORY(lcNotifications, "platform.services.notifications")
}

LocalNotifications& LocalNotifications::shared()
{
    static LocalNotifications instance;
    return instance;
}

void LocalNotifications::requestPermission(NotificationTypes types)
{
    ++requestCount_;
    requested_ = types;
    granted_ |= types;
    qCDebug(lcNotifications) << "permission requested and granted:" << int(types.toInt());
}

void LocalNotifications::openNotification(const LocalNotification& notification)
{
    if (!MainLoop::isMainThread()) {
        MainLoop::post([notification] { shared().openNotification(notification); });
        return;
    }
    if (!receiver_) {
        qCWarning(lcNotifications) << "a local notification was opened but nothing receives it; dropped:"
                                   << notification.body;
        return;
    }
    // A copy, so a receiver that replaces itself while handling stays alive until it returns.
    auto receiver = receiver_;
    receiver(notification);
}

void LocalNotifications::setReceiver(Receiver receiver)
{
    receiver_ = std::move(receiver);
}

void LocalNotifications::resetForTests()
{
    requested_ = NotificationType::None;
    granted_ = NotificationType::None;
    requestCount_ = 0;
    receiver_ = nullptr;
}

} // namespace platform::services
