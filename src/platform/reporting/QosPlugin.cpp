/*
 * Tracks one playback session at a time in a process-wide plugin and reports its lifecycle as JSON
 * events. initWithConfigUrl ends any open session and opens a new one with a random id. setData
 * gathers key/value pairs, which attachToPlayer sends with its event. playbackCompleted sends the
 * closing event and ends the session, while shutDown ends it with no event. send stamps each
 * event, keeps it in events_ and posts it to endpoint_.
 */
#include "platform/reporting/QosPlugin.h"

#include "platform/core/MainLoop.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QUuid>

#include <atomic>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(lcQos, "pobbo.reporting.qos")

std::atomic<bool> refusesInit { false };

bool isUsableConfigUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

QosPlugin& QosPlugin::shared()
{
    static QosPlugin plugin;
    return plugin;
}

bool QosPlugin::initWithConfigUrl(const QUrl& configUrl)
{
    // This runs before the checks, so even a refused init closes the open session.
    playbackCompleted();
    if (refusesInit || !isUsableConfigUrl(configUrl))
        return false;

    ++sessionsStarted_;
    session_ = Session { QUuid::createUuid().toString(QUuid::WithoutBraces), configUrl, {}, {}, false };
    send(QStringLiteral("start"), { { QStringLiteral("configUrl"), configUrl.toString(QUrl::FullyEncoded) } });
    return true;
}

void QosPlugin::setData(const QString& key, const QVariant& value)
{
    if (!session_ || key.isEmpty())
        return;
    // The linear search keeps keys in first-set order, and setting a key again replaces its value
    // in place.
    for (auto& entry : session_->customData) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    session_->customData.append({ key, value });
}

void QosPlugin::attachToPlayer(const std::shared_ptr<const void>& player)
{
    if (!session_ || !player)
        return;
    session_->player = player;
    session_->attached = true;
    QJsonObject customData;
    for (const auto& [key, value] : session_->customData)
        customData.insert(key, QJsonValue::fromVariant(value));
    send(QStringLiteral("attach"), { { QStringLiteral("customData"), customData } });
}

void QosPlugin::playbackCompleted()
{
    if (!session_)
        return;
    // Sent before the reset, so the event still carries the session id.
    send(QStringLiteral("complete"), { { QStringLiteral("attached"), session_->attached } });
    ++sessionsCompleted_;
    session_.reset();
}

void QosPlugin::shutDown()
{
    // Ends the session without sending any event, unlike playbackCompleted.
    session_.reset();
    ++shutdowns_;
}

void QosPlugin::send(const QString& kind, QJsonObject event)
{
    event.insert(QStringLiteral("plugin"), QStringLiteral("qos"));
    event.insert(QStringLiteral("session"), session_ ? session_->id : QString());
    event.insert(QStringLiteral("event"), kind);
    event.insert(QStringLiteral("time"), MainLoop::now().toMSecsSinceEpoch());
    if (debugLogging_)
        qCDebug(lcQos).noquote() << QJsonDocument(event).toJson(QJsonDocument::Compact);
    events_.append(event);
    endpoint_.post(event);
}

void QosPlugin::setRefusesInitForTests(bool refuses)
{
    refusesInit = refuses;
}

void QosPlugin::resetForTests()
{
    // Puts the refusal flag, session, logging switch and counters back to their starting values,
    // and clears the recorded events and the endpoint's counts.
    refusesInit = false;
    session_.reset();
    debugLogging_ = false;
    sessionsStarted_ = 0;
    sessionsCompleted_ = 0;
    shutdowns_ = 0;
    events_.clear();
    endpoint_.resetCounts();
}

} // namespace platform::reporting
