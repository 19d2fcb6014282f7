/*
 * Sends the queued hits. dispatch() returns while a batch is under way or while the endpoint gives
 * no valid batch address. nextBatch() picks the oldest hits within the collector's limits, and
 * send() posts them with one line per hit. The shared sending flag allows only one POST at a time:
 * an answer removes the sent hits and chains into the next dispatch, while an error only clears
 * the flag. The reporter's own methods forward to the dispatcher, and restartTimer() drives
 * dispatch() from a timer.
 */
#include "platform/reporting/AnalyticsReporterDispatcher.h"

#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/MeasurementProtocol.h"

#include <QLoggingCategory>

#include <algorithm>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(lcAnalytics, "platform.reporting.analytics")

constexpr int sendTimeoutMs = 30000;

} // namespace

// The options' endpoint wins; otherwise the setting is read anew at each call, so a changed
// setting counts from the next send.
QUrl AnalyticsReporter::Dispatcher::endpoint() const
{
    if (!fixedEndpoint.isEmpty())
        return fixedEndpoint;
    return QUrl(Settings::instance().analyticsEndpoint());
}

void AnalyticsReporter::Dispatcher::log(LogLevel level, const QString& message) const
{
    // Levels run None < Error < Warning < Info < Verbose. A message passes only when it is no
    // chattier than logLevel, so with the default Error a Warning (2 > 1) is dropped, and None is
    // never logged.
    if (level == LogLevel::None || level > logLevel)
        return;
    switch (level) {
    case LogLevel::Error:
        qCWarning(lcAnalytics).noquote() << message;
        break;
    case LogLevel::Warning:
        qCWarning(lcAnalytics).noquote() << message;
        break;
    default:
        qCInfo(lcAnalytics).noquote() << message;
        break;
    }
}

QList<QueuedHit> AnalyticsReporter::Dispatcher::nextBatch()
{
    // This loops because dropping oversized hits frees room: the next pass reads the oldest hits
    // again and returns only from a pass that found none too long.
    for (;;) {
        const QList<QueuedHit> candidates = queue->oldest(MeasurementProtocol::maxHitsPerBatch);
        QList<std::uint64_t> oversized;
        QList<QueuedHit> batch;
        qsizetype bytes = 0;
        for (const QueuedHit& hit : candidates) {
            if (hit.payload.size() > MeasurementProtocol::maxHitBytes) {
                oversized.append(hit.id);
                continue;
            }
            // Room for the queue time and the line break.
            const qsizetype lineBytes = hit.payload.size() + 24;
            // The first hit is always taken, so a long hit still goes out alone. The first hit
            // that no longer fits ends the batch, which keeps it oldest first.
            if (!batch.isEmpty() && bytes + lineBytes > MeasurementProtocol::maxBatchBytes)
                break;
            batch.append(hit);
            bytes += lineBytes;
        }
        if (oversized.isEmpty())
            return batch;
        log(LogLevel::Warning, QStringLiteral("dropped %1 queued hits too long to send").arg(oversized.size()));
        queue->remove(oversized);
    }
}

void AnalyticsReporter::Dispatcher::dispatch()
{
    if (sending || queue->isEmpty())
        return;
    const QUrl url = MeasurementProtocol::batchUrl(endpoint());
    if (!url.isValid() || url.scheme().isEmpty()) {
        log(LogLevel::Error, QStringLiteral("%1 hits wait: no valid analytics endpoint is set").arg(queue->size()));
        return;
    }
    const QList<QueuedHit> batch = nextBatch();
    if (!batch.isEmpty())
        send(batch, url);
}

void AnalyticsReporter::Dispatcher::send(const QList<QueuedHit>& batch, const QUrl& url)
{
    const qint64 nowMs = qint64(MainLoop::nowSeconds() * 1000.0);
    QByteArray body;
    QList<std::uint64_t> ids;
    for (const QueuedHit& hit : batch) {
        // Hits are joined by line breaks, and each gets its age in ms as qt, clamped at 0. A hit
        // queued at 1000 ms and sent at 4500 ms gets "&qt=3500".
        if (!body.isEmpty())
            body += '\n';
        // The queue time lets the collector date the hit to when it happened.
        body += hit.payload + "&qt=" + QByteArray::number(std::max<qint64>(0, nowMs - hit.queuedAtMs));
        ids.append(hit.id);
    }

    net::HttpRequest request(url);
    request.method = "POST";
    request.setHeader("Content-Type", "text/plain; charset=utf-8");
    request.setBody(body);
    request.timeoutMs = sendTimeoutMs;

    // The flag is set before the request goes out, so a timer dispatch() meanwhile returns at
    // once. The callbacks hold the dispatcher weakly, so an answer after the reporter is gone
    // touches nothing.
    sending = true;
    const std::weak_ptr<Dispatcher> weakSelf = weak_from_this();
    const int count = int(batch.size());
    http->sendData(
        request,
        [weakSelf, ids, count](int, const QByteArray&, const QByteArray&) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            // The sent ids leave the queue, and dispatch() runs again for whatever still waits.
            self->sending = false;
            self->queue->remove(ids);
            self->log(LogLevel::Verbose, QStringLiteral("sent %1 hits").arg(count));
            // Whatever else waits goes out now rather than a whole interval later.
            self->dispatch();
        },
        [weakSelf, count](const net::Error& error) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            // On error the hits stay queued; only the flag is cleared, so the next timer round
            // retries them.
            self->sending = false;
            self->log(LogLevel::Error, QStringLiteral("%1 hits kept for the next try: %2").arg(count).arg(error.description()));
        });
}

// --- The reporter's side -------------------------------------------------------------------

void AnalyticsReporter::dispatch()
{
    dispatcher_->dispatch();
}

bool AnalyticsReporter::isDispatching() const
{
    return dispatcher_->sending;
}

QUrl AnalyticsReporter::endpoint() const
{
    return dispatcher_->endpoint();
}

void AnalyticsReporter::setLogLevel(LogLevel level)
{
    dispatcher_->logLevel = level;
}

AnalyticsReporter::LogLevel AnalyticsReporter::logLevel() const
{
    return dispatcher_->logLevel;
}

void AnalyticsReporter::setDispatchInterval(double seconds)
{
    dispatchInterval_ = seconds;
    // A new interval takes effect at once: the old timer is stopped and another started.
    restartTimer();
}

void AnalyticsReporter::restartTimer()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
    if (dispatchInterval_ <= 0)
        return;
    const std::weak_ptr<Dispatcher> weakDispatcher = dispatcher_;
    // The timer holds the dispatcher weakly and invalidates itself once the dispatcher is gone.
    timer_ = Timer::scheduled(dispatchInterval_, true, [weakDispatcher](Timer& timer) {
        if (const auto dispatcher = weakDispatcher.lock())
            dispatcher->dispatch();
        else
            timer.invalidate();
    });
}

} // namespace platform::reporting
