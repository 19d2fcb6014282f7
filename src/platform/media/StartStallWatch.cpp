/*
 * Measures the main thread's longest pause while a picture starts. start() runs a 5 ms precise
 * timer whose ticks keep the widest gap seen. frameShown() hands the end to the main thread once,
 * and finish() takes a last tick and logs the figure.
 */
#include "platform/media/StartStallWatch.h"

#include "platform/core/MainLoop.h"

#include <QLoggingCategory>
#include <QTimer>

namespace platform::media {

namespace {
Q_LOGGING_CATEGORY(lcStartStalls, "pobbo.media.startstalls", QtWarningMsg)
constexpr int tickMs = 5;
} // namespace

bool StartStallWatch::wanted()
{
    return lcStartStalls().isInfoEnabled();
}

StartStallWatch::StartStallWatch() = default;
StartStallWatch::~StartStallWatch() = default;

void StartStallWatch::start()
{
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(tickMs);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
    }
    clock_.start();
    lastTickMs_ = longestMs_ = longestEndedAtMs_ = 0;
    running_ = true;
    timer_->start();
}

void StartStallWatch::tick()
{
    const qint64 now = clock_.elapsed();
    // Ticks at 5, 10 and then 62 ms make a 52 ms gap, recorded as ending at 62.
    if (now - lastTickMs_ > longestMs_) {
        longestMs_ = now - lastTickMs_;
        longestEndedAtMs_ = now;
    }
    lastTickMs_ = now;
}

void StartStallWatch::frameShown()
{
    // Only the first frame after start() posts a finish; later frames find the flag already false.
    if (!running_.exchange(false))
        return;
    // The posted call does nothing once the watch is gone, so the watch must be owned by a
    // shared_ptr.
    const std::weak_ptr<StartStallWatch> weak = weak_from_this();
    MainLoop::post([weak] {
        if (const auto self = weak.lock())
            self->finish();
    });
}

void StartStallWatch::finish()
{
    // A cancel() after the frame was posted has stopped the timer, so nothing is logged.
    if (!timer_ || !timer_->isActive())
        return;
    // This last tick counts the gap up to this turn of the loop.
    tick();
    timer_->stop();
    qCInfo(lcStartStalls).noquote() << QStringLiteral(
        "first frame %1 ms after the source was set; longest gap between the main thread's %2 ms ticks: %3 ms, "
        "ended %4 ms after the source was set")
                                           .arg(clock_.elapsed())
                                           .arg(tickMs)
                                           .arg(longestMs_)
                                           .arg(longestEndedAtMs_);
}

void StartStallWatch::cancel()
{
    running_ = false;
    if (timer_)
        timer_->stop();
}

} // namespace platform::media
