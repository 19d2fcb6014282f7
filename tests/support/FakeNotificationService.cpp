/*
 * Plays the freedesktop notification server for a test: the constructor opens its own named
 * connection to the given bus, exports the public slots as the Notifications interface and takes
 * the well-known name. Notify records each request and hands out ids counting up from 1. The test
 * then calls activate or close, which send ActionInvoked and NotificationClosed from the object
 * path over that same connection.
 */
#include "FakeNotificationService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUuid>

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationService::FakeNotificationService(const QString& busAddress)
    : connectionName_(QStringLiteral("fake-notifications-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, connectionName_);
    if (!connection.isConnected())
        return;
    // True only when both the object export and the name request succeed; when the bus cannot be
    // reached it stays false.
    registered_ = connection.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)
        && connection.registerService(serviceName);
}

FakeNotificationService::~FakeNotificationService()
{
    QDBusConnection connection(connectionName_);
    if (connection.isConnected()) {
        connection.unregisterService(serviceName);
        connection.unregisterObject(objectPath);
    }
    QDBusConnection::disconnectFromBus(connectionName_);
}

uint FakeNotificationService::Notify(const QString& appName, uint, const QString&, const QString& summary,
                                     const QString& body, const QStringList& actions, const QVariantMap&, int)
{
    const uint id = nextId_++;
    shown_.append({id, appName, summary, body, actions});
    return id;
}

QStringList FakeNotificationService::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

void FakeNotificationService::CloseNotification(uint id)
{
    close(id);
}

void FakeNotificationService::activate(uint id, const QString& actionKey)
{
    emitSignal(QStringLiteral("ActionInvoked"), {id, actionKey});
    close(id);
}

void FakeNotificationService::close(uint id)
{
    // Reason 2: dismissed by the user.
    emitSignal(QStringLiteral("NotificationClosed"), {id, uint(2)});
}

void FakeNotificationService::emitSignal(const QString& name, const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, serviceName, name);
    signal.setArguments(arguments);
    QDBusConnection(connectionName_).send(signal);
}
