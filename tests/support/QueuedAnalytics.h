#pragma once

// What a test reads back from an analytics reporter's queue: the hits in the form the
// collector would decode them.

#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/reporting/HitQueue.h"
#include "platform/reporting/MeasurementProtocol.h"

#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// The queued hits, oldest first, decoded ("t", "ec", "ea", "el", "cd", ...).
inline QList<QVariantMap> decodedHits(const platform::reporting::HitQueue& queue)
{
    QList<QVariantMap> hits;
    for (const auto& queued : queue.oldest(queue.size()))
        hits.append(platform::reporting::MeasurementProtocol::decode(queued.payload));
    return hits;
}

// The queued events, oldest first, as "category|action|label".
inline QStringList eventLines(const platform::reporting::HitQueue& queue)
{
    QStringList events;
    for (const QVariantMap& hit : decodedHits(queue)) {
        if (hit.value("t") == "event")
            events.append(hit.value("ec").toString() + "|" + hit.value("ea").toString() + "|" + hit.value("el").toString());
    }
    return events;
}

// An analytics reporter whose hits stay in a queue of the test's own folder, to be read back.
class RecordedAnalytics {
public:
    RecordedAnalytics()
    {
        platform::reporting::AnalyticsReporter::Options options;
        options.queueFilePath = dir_.filePath("hits.queue");
        options.userDefaults = &defaults_;
        options.httpClient = &http_;
        reporter_ = std::make_unique<platform::reporting::AnalyticsReporter>(options);
        reporter_->setDispatchInterval(0);
    }

    bool isValid() const { return dir_.isValid(); }
    platform::reporting::AnalyticsReporter* reporter() const { return reporter_.get(); }
    // The queued events, oldest first, as "category|action|label".
    QStringList events() const { return eventLines(reporter_->queue()); }

private:
    QTemporaryDir dir_;
    platform::UserDefaults defaults_ {dir_.filePath("defaults.plist")};
    platform::net::HttpClient http_;
    std::unique_ptr<platform::reporting::AnalyticsReporter> reporter_;
};
