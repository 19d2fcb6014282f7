/*
 * Starts a dbus-daemon on a configuration written into a temporary folder, reads the address it
 * prints, and points DBUS_SESSION_BUS_ADDRESS at it while the object lives. The constructor saves
 * the earlier variable before starting, so the destructor can put it back exactly and then stop
 * the daemon. On failure the address is cleared, so isRunning is false and failure says why.
 */
#include "PrivateSessionBus.h"

#include <QFile>

namespace {

// A session bus that listens in `folder`, lets every test connection own names and talk to every
// other, and knows no service folders.
QByteArray busConfiguration(const QString& folder)
{
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                          "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                          "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
        .arg(folder)
        .toUtf8();
}

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    // Whether it is set is kept apart from its value, so that a set but empty variable comes back
    // set rather than removed.
    hadPreviousAddress_ = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    previousAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    failure_ = startDaemon();
    if (failure_.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    else
        address_.clear();
}

QString PrivateSessionBus::startDaemon()
{
    if (!folder_.isValid())
        return QStringLiteral("no temporary folder for the bus");
    const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfiguration(folder_.path())) < 0)
        return QStringLiteral("cannot write %1").arg(configPath);
    config.close();

    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // --print-address=1 writes the address as one line on standard output, read below; --nofork
    // keeps the daemon as this QProcess's child so the destructor can stop it.
    daemon_.setArguments({QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.start();
    if (!daemon_.waitForStarted(5000))
        return QStringLiteral("dbus-daemon did not start: %1").arg(daemon_.errorString());
    // Waits up to five seconds at a time for a whole line; if the wait times out, the line read
    // below may be empty, which is reported with the daemon's error output.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) { }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        return QStringLiteral("dbus-daemon told no address: %1").arg(QString::fromUtf8(daemon_.readAllStandardError()));
    return {};
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (hadPreviousAddress_)
        qputenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (daemon_.state() != QProcess::NotRunning) {
        // Asks the daemon to exit first; kill follows only when it has not finished within five
        // seconds.
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
}
