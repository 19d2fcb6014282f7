#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What a desktop shell sees of the app's media player on a bus: it reads the player's properties,
// calls its methods and counts its PropertiesChanged signals. Each call waits on the event loop
// for its answer, so the app's side (on the same main thread) gets to reply.
class MprisClient : public QObject {
    Q_OBJECT
public:
    explicit MprisClient(const QString& busAddress);
    ~MprisClient() override;

    bool isConnected() const { return connection_.isConnected(); }
    // The names on the bus.
    bool isRegistered(const QString& name) const;
    // Takes a name, as another player would.
    bool registerName(const QString& name);

    // Invalid when the player does not answer. `service` defaults to the player's name.
    QVariant property(const QString& interface, const QString& name, const QString& service = {});
    QVariantMap metadata(const QString& service = {});
    QString playbackStatus(const QString& service = {});
    // A method of the Player interface; false when it got no answer.
    bool callPlayer(const QString& method, const QVariantList& arguments = {}, const QString& service = {});

    int propertiesChangedCount() const { return propertiesChanged_; }
    // Every property a PropertiesChanged signal carried, with its new value, oldest first.
    QList<QPair<QString, QVariant>> changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }

public slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QString connectionName_;
    QDBusConnection connection_;
    int propertiesChanged_ = 0;
    QList<QPair<QString, QVariant>> changes_;
};
