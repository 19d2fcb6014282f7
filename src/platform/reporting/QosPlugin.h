#pragma once

#include "platform/reporting/ReportEndpoint.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform::reporting {

// The media quality-of-service plug-in of the player: one session per playback, started with
// the address of its configuration, labelled with custom dimensions, attached to the player
// object that plays, and ended when playback completes. Its events are kept and sent to the
// address under the setting "qosEndpoint":
//   {"plugin": "qos", "session", "event", "time" (ms since 1970), ...}
//   "start" adds "configUrl"; "attach" adds "customData" (the dimensions); "complete" adds
//   "attached".
// The plug-in only watches the player it is attached to; it never keeps it alive.
// Used on the main thread.
class QosPlugin {
public:
    static inline const QString endpointSettingsKey = QStringLiteral("qosEndpoint");

    struct Session {
        QString id;
        QUrl configUrl;
        // In the order given; a key given again replaces its value where it stands.
        QList<QPair<QString, QVariant>> customData;
        std::weak_ptr<const void> player;
        bool attached = false;
    };

    static QosPlugin& shared();

    // Starts a session for the configuration at `configUrl`, ending one still running first.
    // False, with no session, for a URL that is not an absolute http/https address or when a
    // test makes the plug-in refuse.
    bool initWithConfigUrl(const QUrl& configUrl);
    // A custom dimension of the running session; nothing without a session.
    void setData(const QString& key, const QVariant& value);
    // Attaches the running session to the player; nothing without a session or player.
    void attachToPlayer(const std::shared_ptr<const void>& player);
    // Ends the running session; nothing without one.
    void playbackCompleted();
    // Shuts the plug-in down: a running session is dropped unsent. The plug-in starts again
    // with the next session.
    void shutDown();

    bool isDebugLogging() const { return debugLogging_; }
    void setDebugLogging(bool on) { debugLogging_ = on; }

    bool hasSession() const { return session_.has_value(); }
    const std::optional<Session>& session() const { return session_; }
    int sessionsStarted() const { return sessionsStarted_; }
    int sessionsCompleted() const { return sessionsCompleted_; }
    int shutdownCount() const { return shutdowns_; }

    // Every event sent, oldest first.
    const QList<QJsonObject>& events() const { return events_; }
    const ReportEndpoint& endpoint() const { return endpoint_; }

    // Test controls: initWithConfigUrl() answers false until switched back; resetForTests()
    // forgets sessions, events, counts and the switch.
    static void setRefusesInitForTests(bool refuses);
    void resetForTests();

    QosPlugin(const QosPlugin&) = delete;
    QosPlugin& operator=(const QosPlugin&) = delete;

private:
    QosPlugin() = default;

    void send(const QString& kind, QJsonObject event);

    std::optional<Session> session_;
    bool debugLogging_ = false;
    int sessionsStarted_ = 0;
    int sessionsCompleted_ = 0;
    int shutdowns_ = 0;
    QList<QJsonObject> events_;
    ReportEndpoint endpoint_ { endpointSettingsKey };
};

} // namespace platform::reporting
