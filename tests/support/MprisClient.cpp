/*
 * Acts as a shell-side MPRIS client on a given bus address, each instance on its own numbered
 * connection. The constructor subscribes to PropertiesChanged on the player's object path. Every
 * Get or Player call goes through await, which pumps the event loop for up to five seconds so the
 * app on the same thread can answer. Calls go to the player's well-known name unless another
 * service is given.
 */
#include "MprisClient.h"

#include "TestLoop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString playerName = QStringLiteral("org.mpris.MediaPlayer2.pobbo");
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");

QString nextConnectionName()
{
    // Counts across the whole test program, so each client's connection name is distinct; the
    // first is mpris-test-client-1.
    static int clients = 0;
    return QStringLiteral("mpris-test-client-%1").arg(++clients);
}

// Waits on the event loop for the answer.
QDBusMessage await(const QDBusPendingCall& call)
{
    QDBusPendingCall pending = call;
    TestLoop::processEventsUntil([&] { return pending.isFinished(); }, 5.0);
    // A call still pending after the timeout yields a default-constructed message, whose type is
    // not ReplyMessage, so callers treat it as no answer.
    return pending.isFinished() ? pending.reply() : QDBusMessage();
}

} // namespace

MprisClient::MprisClient(const QString& busAddress)
    : connectionName_(nextConnectionName())
    , connection_(QDBusConnection::connectToBus(busAddress, connectionName_))
{
    // An empty service matches signals from any sender, so changes are counted from whichever
    // connection owns the player's name.
    connection_.connect(QString(), objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), this,
                        SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

MprisClient::~MprisClient()
{
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool MprisClient::isRegistered(const QString& name) const
{
    // interface() is null on a connection that is not connected, which then counts as not
    // registered.
    return connection_.interface() && connection_.interface()->isServiceRegistered(name).value();
}

bool MprisClient::registerName(const QString& name)
{
    return connection_.registerService(name);
}

QVariant MprisClient::property(const QString& interface, const QString& name, const QString& service)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service.isEmpty() ? playerName : service, objectPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = await(connection_.asyncCall(get));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get answers with one variant argument, unwrapped here from QDBusVariant to the plain value.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QVariantMap MprisClient::metadata(const QString& service)
{
    const QVariant value = property(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata"), service);
    // A dictionary property can arrive still marshalled as a QDBusArgument, so it is demarshalled
    // into a map; any other value goes through toMap.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QString MprisClient::playbackStatus(const QString& service)
{
    return property(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlaybackStatus"), service).toString();
}

bool MprisClient::callPlayer(const QString& method, const QVariantList& arguments, const QString& service)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service.isEmpty() ? playerName : service, objectPath,
                                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
    call.setArguments(arguments);
    return await(connection_.asyncCall(call)).type() == QDBusMessage::ReplyMessage;
}

void MprisClient::onPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&)
{
    ++propertiesChanged_;
    for (auto it = changed.begin(); it != changed.end(); ++it)
        changes_.append({it.key(), it.value()});
}
