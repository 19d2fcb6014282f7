#pragma once

#include <QDBusConnection>
#include <QString>

namespace platform {

// The session bus named by the environment now; the bus library remembers the first address it
// read for the whole process, which would miss a bus started later.
inline QDBusConnection connectToSessionBus(const QString& connectionName)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return QDBusConnection::connectToBus(address, connectionName);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
}

} // namespace platform
