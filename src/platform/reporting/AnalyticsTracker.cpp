/*
 * Keeps a tracker's fields in a map and records every set() call, removals included, in order.
 * send() records a hit made of the current fields with the parameters laid over them.
 */
#include "platform/reporting/AnalyticsTracker.h"

#include <utility>

namespace platform::reporting {

AnalyticsTracker::AnalyticsTracker(QString trackingId)
    : trackingId_(std::move(trackingId))
{
}

void AnalyticsTracker::set(const QString& field, const std::optional<QString>& value)
{
    if (value)
        fields_.insert(field, *value);
    else
        fields_.remove(field);
    fieldHistory_.push_back({field, value});
}

std::optional<QString> AnalyticsTracker::get(const QString& field) const
{
    const auto found = fields_.constFind(field);
    if (found == fields_.constEnd())
        return std::nullopt;
    return found->toString();
}

void AnalyticsTracker::send(const QVariantMap& parameters)
{
    QVariantMap hit = fields_;
    // A parameter replaces a field of the same name.
    hit.insert(parameters);
    sentHits_.append(hit);
}

} // namespace platform::reporting
