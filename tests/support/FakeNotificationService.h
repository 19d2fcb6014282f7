#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

// A bus of the test's own for desktop notifications: a dbus-daemon that runs for the life of
// the object, listens only in a temporary folder and starts no services on demand, so nothing
// answers for a notification service unless the test runs one. The user's bus is never touched.
class PrivateNotificationBus {
public:
    PrivateNotificationBus();
    ~PrivateNotificationBus();
    PrivateNotificationBus(const PrivateNotificationBus&) = delete;
    PrivateNotificationBus& operator=(const PrivateNotificationBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    QString failure() const { return failure_; }
    QString address() const { return address_; }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QString failure_;
};

// A desktop notification service (org.freedesktop.Notifications) on a test's private bus: it
// records what it is asked to show and lets the test click a notification or close it, as the
// user would.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint id = 0;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
    };

    explicit FakeNotificationService(const QString& busAddress);
    ~FakeNotificationService() override;

    // Whether it got the service's name on the bus.
    bool isRegistered() const { return registered_; }
    QList<Shown> shown() const { return shown_; }

    // The user clicks the notification (its default action), or closes it.
    void activate(uint id, const QString& actionKey = QStringLiteral("default"));
    void close(uint id);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    void emitSignal(const QString& name, const QVariantList& arguments);

    QString connectionName_;
    bool registered_ = false;
    QList<Shown> shown_;
    uint nextId_ = 1;
};
