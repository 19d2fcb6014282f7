#pragma once

#include "platform/reporting/StreamingMeterAdapter.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {
class Timer;
}

namespace platform::reporting {

class StreamingMeter;

// The handle of one measured stream. While it runs, the meter samples its adapter at a fixed
// interval on the main loop's clock; stop() sends the last reading and ends the sampling. The
// adapter must stay alive until the stream is stopped (the meter's unload stops it too).
// Used on the main thread.
class StreamingMeterStream : public std::enable_shared_from_this<StreamingMeterStream> {
public:
    ~StreamingMeterStream();

    // "<session>-<number>": unique within the meter's session.
    QString id() const { return id_; }
    QVariantMap attributes() const { return attributes_; }
    bool isStopped() const { return stopped_; }
    // Samples sent since the start ("start" and "stop" not counted).
    int sampleCount() const { return samples_; }

    // Sends the final reading and ends the measurement; nothing when already stopped.
    void stop();

    StreamingMeterStream(const StreamingMeterStream&) = delete;
    StreamingMeterStream& operator=(const StreamingMeterStream&) = delete;

private:
    friend class StreamingMeter;

    StreamingMeterStream(std::weak_ptr<StreamingMeter> meter, const StreamingAdapter& adapter, QVariantMap attributes,
                         QString id);
    // Sends "start" and starts sampling.
    void begin(double sampleIntervalSeconds);
    void sample();
    // One event of this stream with the adapter's values now.
    QJsonObject reading(const QString& kind) const;

    std::weak_ptr<StreamingMeter> meter_;
    const StreamingAdapter* adapter_;
    QVariantMap attributes_;
    QString id_;
    bool stopped_ = false;
    int samples_ = 0;
    std::shared_ptr<Timer> sampleTimer_;
};

} // namespace platform::reporting
