#pragma once

#include "platform/reporting/ReportEndpoint.h"
#include "platform/reporting/StreamingMeterAdapter.h"
#include "platform/reporting/StreamingMeterStream.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace platform::reporting {

// The streaming meter: the audience measurement of video for one site id and application
// name. The app starts tracking a stream with an adapter (position, duration, view size and
// player metadata) and a dictionary of stream attributes, and stops the handle it gets back.
// Every reading of a stream is one event, kept and sent to the address under the setting
// "streamingMeterEndpoint":
//   {"meter": "streaming", "siteId", "application", "stream", "event" ("start", "sample",
//    "stop"), "time" (ms since 1970), "attributes", "player" {"name", "version",
//    "screenWidth", "screenHeight"}, "position", "duration", "width", "height"}
// Used on the main thread.
class StreamingMeter : public std::enable_shared_from_this<StreamingMeter> {
public:
    static inline const QString endpointSettingsKey = QStringLiteral("streamingMeterEndpoint");
    static constexpr double sampleIntervalSeconds = 10.0;

    // The app's meter for the site id and application name: the same object on every call with
    // the same names, until it is unloaded; then, or for other names, a new one.
    static std::shared_ptr<StreamingMeter> instance(const QString& siteId, const QString& applicationName);

    QString siteId() const { return siteId_; }
    QString applicationName() const { return applicationName_; }
    QString sessionId() const { return sessionId_; }

    // In debug mode every event is also written to the log category "pobbo.reporting.streaming".
    bool isDebug() const { return debug_; }
    void setDebug(bool debug) { debug_ = debug; }

    // Starts measuring a stream; null when the meter refuses (unloaded, or a test's failure).
    std::shared_ptr<StreamingMeterStream> startTracking(const StreamingAdapter& adapter, const QVariantMap& attributes);

    // Stops every stream still running and ends the meter's session: it tracks nothing more.
    void unload();
    bool isUnloaded() const { return unloaded_; }

    // The events of all streams, oldest first.
    const QList<QJsonObject>& events() const { return events_; }
    const ReportEndpoint& endpoint() const { return endpoint_; }

    // Test control: startTracking() answers null until switched back.
    static void setFailsToTrackForTests(bool fails);

    StreamingMeter(QString siteId, QString applicationName);
    StreamingMeter(const StreamingMeter&) = delete;
    StreamingMeter& operator=(const StreamingMeter&) = delete;

private:
    friend class StreamingMeterStream;

    // Stamps an event of a stream with the meter's names, keeps it and sends it.
    void send(QJsonObject event);

    QString siteId_;
    QString applicationName_;
    QString sessionId_;
    bool debug_ = false;
    bool unloaded_ = false;
    int streamsStarted_ = 0;
    std::vector<std::weak_ptr<StreamingMeterStream>> streams_;
    QList<QJsonObject> events_;
    ReportEndpoint endpoint_ { endpointSettingsKey };
};

} // namespace platform::reporting
