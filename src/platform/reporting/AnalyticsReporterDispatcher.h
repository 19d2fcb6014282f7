#pragma once

// The sending side of AnalyticsReporter, kept apart so that answers arriving after the
// reporter has gone find nothing to touch: callbacks hold it weakly.

#include "platform/reporting/AnalyticsReporter.h"

#include <QList>
#include <QUrl>

#include <memory>

namespace platform::reporting {

struct AnalyticsReporter::Dispatcher : std::enable_shared_from_this<AnalyticsReporter::Dispatcher> {
    Dispatcher(std::shared_ptr<HitQueue> hitQueue, QUrl configuredEndpoint, net::HttpClient* client)
        : queue(std::move(hitQueue))
        , fixedEndpoint(std::move(configuredEndpoint))
        , http(client)
    {
    }

    QUrl endpoint() const;
    void dispatch();
    void log(LogLevel level, const QString& message) const;

    std::shared_ptr<HitQueue> queue;
    QUrl fixedEndpoint;
    net::HttpClient* http;
    LogLevel logLevel = LogLevel::Error;
    bool sending = false;

private:
    // The next batch: oldest first, within the collector's limits. Hits no collector would take
    // (longer than a hit may be) are dropped on the way.
    QList<QueuedHit> nextBatch();
    void send(const QList<QueuedHit>& batch, const QUrl& url);
};

} // namespace platform::reporting
