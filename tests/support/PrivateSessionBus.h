#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A session bus of the test's own: a dbus-daemon runs for the life of the object, listens only in
// a temporary folder and starts no services on demand, so nothing answers on it that the test does
// not run itself. DBUS_SESSION_BUS_ADDRESS names it meanwhile (the earlier value comes back
// afterwards), so that nothing a test does reaches the user's own bus.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Whether the daemon started and told its address; why not otherwise.
    bool isRunning() const { return !address_.isEmpty(); }
    QString failure() const { return failure_; }
    QString address() const { return address_; }

private:
    // Starts the daemon on a configuration of our own; empty on success, else why it failed.
    QString startDaemon();

    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString failure_;
    QByteArray previousAddress_;
    bool hadPreviousAddress_ = false;
};
