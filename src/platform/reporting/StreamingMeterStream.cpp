/*
 * Builds each event of one stream from its adapter's current values and sends it through the
 * meter, if the meter still exists. begin() sends "start" and schedules a repeating timer for
 * "sample", and stop() ends the timer and sends "stop" once. The timer reaches the stream only
 * through a weak pointer, so dropping the handle ends the sampling without a stop event.
 */
#include "platform/reporting/StreamingMeterStream.h"

#include "platform/core/MainLoop.h"
#include "platform/reporting/StreamingMeter.h"

#include <QJsonValue>

#include <utility>

namespace platform::reporting {

StreamingMeterStream::StreamingMeterStream(std::weak_ptr<StreamingMeter> meter, const StreamingAdapter& adapter,
                                           QVariantMap attributes, QString id)
    : meter_(std::move(meter))
    , adapter_(&adapter)
    , attributes_(std::move(attributes))
    , id_(std::move(id))
{
}

StreamingMeterStream::~StreamingMeterStream()
{
    // The callback would notice the stream is gone only at its next tick; invalidating here stops
    // the timer at once.
    if (sampleTimer_)
        sampleTimer_->invalidate();
}

void StreamingMeterStream::begin(double sampleIntervalSeconds)
{
    // Sent before the timer exists, so "start" always comes before the first sample.
    if (auto meter = meter_.lock())
        meter->send(reading(QStringLiteral("start")));
    const std::weak_ptr<StreamingMeterStream> weakSelf = weak_from_this();
    // The callback must not keep the stream alive; once the stream is gone, the timer invalidates
    // itself on its next tick.
    sampleTimer_ = Timer::scheduled(sampleIntervalSeconds, true, [weakSelf](Timer& timer) {
        if (auto self = weakSelf.lock())
            self->sample();
        else
            timer.invalidate();
    });
}

void StreamingMeterStream::sample()
{
    if (stopped_)
        return;
    // Counted before the meter is checked, so a sample taken after the meter is gone still counts
    // although nothing is sent.
    ++samples_;
    if (auto meter = meter_.lock())
        meter->send(reading(QStringLiteral("sample")));
}

void StreamingMeterStream::stop()
{
    if (stopped_)
        return;
    // Set first so a second stop(), including one from the meter's unload(), returns early and
    // "stop" goes out once.
    stopped_ = true;
    if (sampleTimer_)
        sampleTimer_->invalidate();
    sampleTimer_.reset();
    if (auto meter = meter_.lock())
        meter->send(reading(QStringLiteral("stop")));
}

QJsonObject StreamingMeterStream::reading(const QString& kind) const
{
    // Every value is read from the adapter at call time, so the adapter must still be alive when
    // "stop" is sent.
    const StreamingPlayerMetadata& meta = adapter_->getMeta();
    return {
        { QStringLiteral("stream"), id_ },
        { QStringLiteral("event"), kind },
        { QStringLiteral("attributes"), QJsonObject::fromVariantMap(attributes_) },
        { QStringLiteral("player"),
          QJsonObject {
              { QStringLiteral("name"), meta.playerName },
              { QStringLiteral("version"), meta.playerVersion },
              { QStringLiteral("screenWidth"), meta.screenWidth },
              { QStringLiteral("screenHeight"), meta.screenHeight },
          } },
        { QStringLiteral("position"), adapter_->getPosition() },
        { QStringLiteral("duration"), adapter_->getDuration() },
        { QStringLiteral("width"), adapter_->getWidth() },
        { QStringLiteral("height"), adapter_->getHeight() },
    };
}

} // namespace platform::reporting
