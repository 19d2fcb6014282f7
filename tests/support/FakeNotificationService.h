#pragma once

#include "PrivateSessionBus.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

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
