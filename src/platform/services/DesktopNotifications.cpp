/*
 * Shows desktop notifications through the freedesktop Notifications service over D-Bus and runs a
 * callback when the user clicks one. show() sends an asynchronous Notify call, and its reply
 * carries the id under which the callback is kept in pending_. The service's ActionInvoked and
 * NotificationClosed signals reach the owner through a QObject listener and use that id to run or
 * drop the callback. useBus() switches to another bus and starts a new generation, so replies
 * still coming from the old bus are ignored.
 */
#include "platform/services/DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QObject>
#include <QVariantMap>

namespace platform::services {

namespace {

Q_LOGGING_CATEGORY(lcDesktopNotifications, "platform.services.desktopnotifications")

const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification itself invokes.
const QString defaultActionKey = QStringLiteral("default");

} // namespace

// Receives the service's signals (the bus delivers them to slots).
class DesktopNotificationsListener : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotificationsListener(DesktopNotifications& owner) : owner_(owner) { }

public slots:
    // The service signals for every notification, including those of other programs; ids missing
    // from pending_ are ignored by the owner.
    void actionInvoked(uint id, const QString& actionKey) { owner_.actionInvoked(id, actionKey); }
    // The close reason is not used: any close drops the callback.
    void notificationClosed(uint id, uint) { owner_.closed(id); }

private:
    DesktopNotifications& owner_;
};

DesktopNotifications& DesktopNotifications::shared()
{
    // Never destroyed: its listener must not outlive the application object's teardown order.
    static DesktopNotifications* const instance = new DesktopNotifications();
    return *instance;
}

DesktopNotifications::DesktopNotifications() : listener_(std::make_unique<DesktopNotificationsListener>(*this)) { }

DesktopNotifications::~DesktopNotifications() = default;

static QDBusConnection busFor(const QString& address, const QString& connectionName)
{
    // An empty address stands for the user's session bus; any other address gets its own named
    // connection.
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(address, connectionName);
}

void DesktopNotifications::useBus(const QString& address)
{
    // Only a private connection was opened by name; the shared session bus is never disconnected
    // here.
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
    // Calls made before this point carry the old generation, and their replies are dropped in the
    // reply handler.
    ++generation_;
    pending_.clear();
    // Replacing the listener deletes the old one, together with the watchers parented to it and
    // the reply handlers that use it as context.
    listener_ = std::make_unique<DesktopNotificationsListener>(*this);
    busAddress_ = address;
    // A new name for each generation, such as "pobbo-notifications-2" after the second switch, so
    // the new connection does not reuse the name just closed.
    connectionName_ = address.isEmpty() ? QString() : QStringLiteral("pobbo-notifications-%1").arg(generation_);
    // The signals are connected on the new bus at the next show().
    signalsConnected_ = false;
}

void DesktopNotifications::connectSignals()
{
    QDBusConnection bus = busFor(busAddress_, connectionName_);
    bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), listener_.get(),
                SLOT(actionInvoked(uint,QString)));
    bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), listener_.get(),
                SLOT(notificationClosed(uint,uint)));
}

void DesktopNotifications::show(const QString& summary, const QString& body, Activated activated)
{
    QDBusConnection bus = busFor(busAddress_, connectionName_);
    // Nothing is queued without a bus: the notification and its callback are lost.
    if (!bus.isConnected()) {
        qCWarning(lcDesktopNotifications) << "no session bus; a notification was dropped:" << body;
        return;
    }
    // Connected lazily on the first show() with a connected bus, and not again until useBus()
    // clears the flag.
    if (!signalsConnected_) {
        signalsConnected_ = true;
        connectSignals();
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Notify"));
    // Notify's arguments in order: application name, id to replace (0 for a new one), icon,
    // summary, body, the actions as key and label pairs, hints, and the timeout, where -1 lets the
    // server choose.
    call << summary << uint(0) << QString() << summary << body
         << QStringList {defaultActionKey, summary} << QVariantMap() << int(-1);
    // Parented to the listener, so a watcher still waiting is deleted with the listener when the
    // bus changes.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), listener_.get());
    const unsigned generation = generation_;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener_.get(),
                     [this, generation, body, activated = std::move(activated)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<uint> reply = *finished;
                         // A reply from before the last useBus() belongs to a bus that is no
                         // longer watched.
                         if (generation != generation_)
                             return;
                         if (reply.isError()) {
                             qCWarning(lcDesktopNotifications)
                                 << "no notification service (" << reply.error().message()
                                 << "); a notification was dropped:" << body;
                             return;
                         }
                         // The service's id is known only now, so a click that arrives before this
                         // reply finds no callback.
                         shown(reply.value(), activated);
                     });
}

void DesktopNotifications::shown(unsigned id, Activated activated)
{
    // An id the service hands out again replaces the callback kept under it.
    pending_[id] = std::move(activated);
}

void DesktopNotifications::actionInvoked(unsigned id, const QString& actionKey)
{
    const auto found = pending_.find(id);
    // Only the default action, a click on the notification itself, runs the callback; other keys
    // leave it waiting.
    if (found == pending_.end() || actionKey != defaultActionKey)
        return;
    // Moved out and erased before running, so the callback may show another notification or switch
    // buses without touching this entry.
    const Activated activated = std::move(found->second);
    pending_.erase(found);
    if (activated)
        activated();
}

void DesktopNotifications::closed(unsigned id)
{
    // Erasing an unknown id, such as one already clicked, does nothing.
    pending_.erase(id);
}

} // namespace platform::services

#include "DesktopNotifications.moc"
