/*
 * Holds one tracker's fields under a mutex and turns each send into an encoded hit appended to the
 * shared HitQueue. set keeps one entry per parameter whichever spelling is used, and logs each
 * change in a bounded history. payloadFor layers the fixed version, property id and client id,
 * then the fields, then the hit's own parameters, with each layer overriding the one before. send
 * checks the size, records the payload for lastHit and queues it.
 */
#include "platform/reporting/MeasurementProtocolTracker.h"

#include "platform/core/MainLoop.h"
#include "platform/reporting/HitQueue.h"
#include "platform/reporting/MeasurementProtocol.h"

#include <QLoggingCategory>

namespace platform::reporting {

namespace {
Q_LOGGING_CATEGORY(lcTracker, "platform.reporting.tracker")
}

MeasurementTracker::MeasurementTracker(QString trackingId, QString clientId, std::shared_ptr<HitQueue> queue)
    : trackingId_(std::move(trackingId))
    , clientId_(std::move(clientId))
    , queue_(std::move(queue))
{
}

void MeasurementTracker::set(const QString& field, const std::optional<QString>& value)
{
    std::lock_guard lock(mutex_);
    // "&cd" and "cd" name one parameter: keep a single entry for it.
    const QString name = MeasurementProtocol::parameterName(field);
    // Both spellings are removed first, so setting "cd" after "&cd" leaves only "cd".
    fields_.remove(name);
    fields_.remove(QLatin1Char('&') + name);
    if (value && !value->isNull())
        fields_.insert(field, *value);
    // At 100 entries the oldest change is erased before the new one is added.
    if (fieldHistory_.size() >= std::size_t(fieldHistoryLimit))
        fieldHistory_.erase(fieldHistory_.begin());
    fieldHistory_.push_back({ field, value && !value->isNull() ? value : std::nullopt });
}

std::optional<QString> MeasurementTracker::get(const QString& field) const
{
    std::lock_guard lock(mutex_);
    const QString name = MeasurementProtocol::parameterName(field);
    // Looks up the plain name before the "&" form; set keeps at most one of the two.
    for (const QString& key : { name, QLatin1Char('&') + name }) {
        const auto it = fields_.constFind(key);
        if (it != fields_.constEnd())
            return it->toString();
    }
    return std::nullopt;
}

QVariantMap MeasurementTracker::fields() const
{
    std::lock_guard lock(mutex_);
    return fields_;
}

std::vector<MeasurementTracker::FieldChange> MeasurementTracker::fieldHistory() const
{
    std::lock_guard lock(mutex_);
    return fieldHistory_;
}

QByteArray MeasurementTracker::payloadFor(const QVariantMap& parameters) const
{
    QVariantMap hit {
        { QStringLiteral("v"), QString::number(MeasurementProtocol::protocolVersion) },
        { QStringLiteral("tid"), trackingId_ },
        { QStringLiteral("cid"), clientId_ },
    };
    {
        std::lock_guard lock(mutex_);
        // Fields are merged under their stripped names, so a field can override v, tid or cid. The
        // lock is held only while the fields are copied.
        for (auto it = fields_.begin(); it != fields_.end(); ++it)
            hit.insert(MeasurementProtocol::parameterName(it.key()), it.value());
    }
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        hit.insert(MeasurementProtocol::parameterName(it.key()), it.value());
    return MeasurementProtocol::encode(hit);
}

bool MeasurementTracker::send(const QVariantMap& parameters)
{
    if (trackingId_.isEmpty()) {
        qCWarning(lcTracker) << "hit not sent: the tracker has no property id";
        return false;
    }
    const QByteArray payload = payloadFor(parameters);
    // The limit is 8 KiB of encoded bytes. A longer hit is neither queued nor recorded for
    // lastHit.
    if (payload.size() > MeasurementProtocol::maxHitBytes) {
        qCWarning(lcTracker) << "hit not sent: it is" << payload.size() << "bytes long";
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // The payload is recorded before queuing, so lastHit shows this hit even when the queue
        // save fails.
        lastPayload_ = payload;
    }
    // The queue time is the main loop's clock in seconds, scaled to whole milliseconds.
    return queue_->append(payload, qint64(MainLoop::nowSeconds() * 1000.0));
}

QVariantMap MeasurementTracker::lastHit() const
{
    std::lock_guard lock(mutex_);
    return lastPayload_.isEmpty() ? QVariantMap() : MeasurementProtocol::decode(lastPayload_);
}

} // namespace platform::reporting
