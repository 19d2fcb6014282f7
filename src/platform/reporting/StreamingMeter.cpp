/*
 * Keeps one meter per site id and application name and hands out stream handles that report
 * through it. It stamps, logs, keeps and posts every event those streams produce. instance()
 * caches the latest meter under a mutex. startTracking() numbers streams within the meter's random
 * session id and holds them only weakly, so unload() reaches just the streams the app still holds.
 */
#include "platform/reporting/StreamingMeter.h"

#include "platform/core/MainLoop.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUuid>

#include <atomic>
#include <mutex>
#include <utility>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(lcStreaming, "pobbo.reporting.streaming")

std::atomic<bool> failsToTrack { false };

} // namespace

std::shared_ptr<StreamingMeter> StreamingMeter::instance(const QString& siteId, const QString& applicationName)
{
    static std::mutex mutex;
    static std::shared_ptr<StreamingMeter> current;
    const std::lock_guard lock(mutex);
    // Only the latest meter is cached: asking for other names replaces it, and asking for the
    // first names again later makes a new meter with a new session id.
    if (!current || current->isUnloaded() || current->siteId() != siteId || current->applicationName() != applicationName)
        current = std::make_shared<StreamingMeter>(siteId, applicationName);
    return current;
}

StreamingMeter::StreamingMeter(QString siteId, QString applicationName)
    : siteId_(std::move(siteId))
    , applicationName_(std::move(applicationName))
    , sessionId_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

std::shared_ptr<StreamingMeterStream> StreamingMeter::startTracking(const StreamingAdapter& adapter,
                                                                    const QVariantMap& attributes)
{
    // failsToTrack is process-wide and atomic, so a test may switch it from any thread; it or
    // unload() makes this return null before any count or id is used.
    if (failsToTrack || unloaded_)
        return nullptr;
    ++streamsStarted_;
    // With session id S, the third stream started gets "S-3"; the count never goes back, so ids
    // stay unique after streams end.
    const QString id = QStringLiteral("%1-%2").arg(sessionId_).arg(streamsStarted_);
    // The stream's constructor is private, hence the plain new; weak_from_this() is empty unless
    // this meter is owned by a shared_ptr, as instance() makes it, and otherwise the stream's
    // events reach no meter.
    std::shared_ptr<StreamingMeterStream> stream(new StreamingMeterStream(weak_from_this(), adapter, attributes, id));
    // Dropping handles the app has released keeps the list from growing with every stream started.
    std::erase_if(streams_, [](const auto& weak) { return weak.expired(); });
    streams_.push_back(stream);
    stream->begin(sampleIntervalSeconds);
    return stream;
}

void StreamingMeter::unload()
{
    // Each live stream sends its "stop" event through send() here, before the list is cleared.
    for (const auto& weak : streams_) {
        if (auto stream = weak.lock())
            stream->stop();
    }
    streams_.clear();
    unloaded_ = true;
}

void StreamingMeter::send(QJsonObject event)
{
    // Inserted after the stream's own keys, so these meter fields replace any key of the same
    // name.
    event.insert(QStringLiteral("meter"), QStringLiteral("streaming"));
    event.insert(QStringLiteral("siteId"), siteId_);
    event.insert(QStringLiteral("application"), applicationName_);
    event.insert(QStringLiteral("time"), MainLoop::now().toMSecsSinceEpoch());
    if (debug_)
        qCDebug(lcStreaming).noquote() << QJsonDocument(event).toJson(QJsonDocument::Compact);
    events_.append(event);
    endpoint_.post(event);
}

void StreamingMeter::setFailsToTrackForTests(bool fails)
{
    failsToTrack = fails;
}

} // namespace platform::reporting
