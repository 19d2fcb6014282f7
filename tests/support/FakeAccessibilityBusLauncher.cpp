/*
 * Provides the test double behind FakeAccessibilityBusLauncher. StatusObject holds the two
 * settings in atomics and is moved to a dedicated thread, so property reads from the bus are
 * answered there while the test thread waits. The constructor connects to the given bus under a
 * connection name unique to the instance. It exports the object, except in Missing mode, then
 * claims the service name, and registered_ records whether both steps worked. The setters store
 * the new value and emit PropertiesChanged. The destructor unregisters, disconnects and stops the
 * thread.
 */
#include "FakeAccessibilityBusLauncher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QUuid>
#include <QVariantMap>

#include <atomic>

namespace {

const QString serviceName = QStringLiteral("org.a11y.Bus");
const QString objectPath = QStringLiteral("/org/a11y/bus");

} // namespace

// The object the bus reads the settings of, on the launcher's own thread.
class FakeAccessibilityBusLauncher::StatusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)
public:
    StatusObject(bool isEnabled, bool screenReaderEnabled) : isEnabled_(isEnabled), screenReaderEnabled_(screenReaderEnabled) { }

    bool isEnabled() const { return isEnabled_; }
    // Counts every read. exchange(0) takes the pending delay and clears it, so only the next read
    // sleeps, and sleeping blocks the launcher thread for everything else.
    bool screenReaderEnabled() const
    {
        ++reads_;
        if (const int delayMs = nextReadDelayMs_.exchange(0))
            QThread::msleep(unsigned(delayMs));
        return screenReaderEnabled_;
    }

    // Atomic because the test thread writes these fields while the launcher thread reads them.
    std::atomic<bool> isEnabled_;
    std::atomic<bool> screenReaderEnabled_;
    // Mutable so that the const property getter can count reads and consume the delay.
    mutable std::atomic<int> nextReadDelayMs_ {0};
    mutable std::atomic<int> reads_ {0};
};

// A UUID in the connection name lets several instances coexist and lets the destructor find its
// own connection by name.
FakeAccessibilityBusLauncher::FakeAccessibilityBusLauncher(const QString& busAddress, bool isEnabled,
                                                           bool screenReaderEnabled, Status status)
    : connectionName_(QStringLiteral("fake-a11y-bus-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , thread_(std::make_unique<QThread>())
    , status_(std::make_unique<StatusObject>(isEnabled, screenReaderEnabled))
{
    thread_->start();
    // Moved before registration so that calls delivered to the object run on the launcher thread.
    status_->moveToThread(thread_.get());
    QDBusConnection connection = QDBusConnection::connectToBus(busAddress, connectionName_);
    // Without a connection registered_ stays false and nothing is exported.
    if (!connection.isConnected())
        return;
    // In Missing mode the object is not exported but the name is still claimed.
    const bool published = status == Status::Missing
        || connection.registerObject(objectPath, status_.get(), QDBusConnection::ExportAllProperties);
    registered_ = published && connection.registerService(serviceName);
}

FakeAccessibilityBusLauncher::~FakeAccessibilityBusLauncher()
{
    QDBusConnection connection(connectionName_);
    if (connection.isConnected()) {
        connection.unregisterService(serviceName);
        connection.unregisterObject(objectPath);
    }
    QDBusConnection::disconnectFromBus(connectionName_);
    // The thread is stopped before the members are destroyed, so no call runs on StatusObject when
    // its unique_ptr deletes it.
    thread_->quit();
    thread_->wait();
}

void FakeAccessibilityBusLauncher::setIsEnabled(bool enabled)
{
    status_->isEnabled_ = enabled;
    tellChanged(QStringLiteral("IsEnabled"), enabled);
}

void FakeAccessibilityBusLauncher::setScreenReaderEnabled(bool enabled)
{
    status_->screenReaderEnabled_ = enabled;
    tellChanged(QStringLiteral("ScreenReaderEnabled"), enabled);
}

void FakeAccessibilityBusLauncher::answerNextReadAfter(std::chrono::milliseconds delay)
{
    // Stored as whole milliseconds, taken by the next screenReaderEnabled read.
    status_->nextReadDelayMs_ = int(delay.count());
}

int FakeAccessibilityBusLauncher::screenReaderReads() const
{
    return status_->reads_;
}

void FakeAccessibilityBusLauncher::tellChanged(const QString& property, bool value)
{
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // Standard PropertiesChanged arguments: interface name, the changed properties, and an empty
    // list of invalidated ones.
    signal << QStringLiteral("org.a11y.Status") << QVariantMap {{property, value}} << QStringList {};
    QDBusConnection(connectionName_).send(signal);
}

#include "FakeAccessibilityBusLauncher.moc"
