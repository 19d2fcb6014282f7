#pragma once

// What a test reads back from an analytics reporter's queue: the hits in the form the
// collector would decode them.

#include "platform/reporting/HitQueue.h"
#include "platform/reporting/MeasurementProtocol.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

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
