/*
 * Runs the warm-up's steps in order on the main loop. A repeating timer calls look every
 * lookSeconds, and each call runs at most the next step. A step runs once its readiness test
 * passes and the screen was quiet at this look and the previous one. Past quietDeadlineSeconds
 * from the start, it runs whether the screen is quiet or not. After the last step the timer is
 * invalidated.
 */
#include "platform/media/MediaFrameworkWarmUp.h"

#include "platform/core/MainLoop.h"

#include <QLoggingCategory>

#include <chrono>

namespace platform::media {

namespace {
Q_LOGGING_CATEGORY(lcWarmUp, "pobbo.media.warmup")
}

std::shared_ptr<MediaFrameworkWarmUp> MediaFrameworkWarmUp::start(std::vector<Step> steps,
                                                                  std::function<bool()> screenIsQuiet, Timing timing)
{
    auto warmUp = std::make_shared<MediaFrameworkWarmUp>(std::move(steps), std::move(screenIsQuiet), timing);
    // An empty step list is finished at once, so no timer is made.
    if (warmUp->isFinished())
        return warmUp;
    warmUp->startedAt_ = MainLoop::nowSeconds();
    // The timer's action holds the warm-up; the loop holds the timer until it is invalidated.
    warmUp->timer_ = Timer::scheduled(timing.lookSeconds, true, [warmUp](Timer&) { warmUp->look(); });
    return warmUp;
}

MediaFrameworkWarmUp::MediaFrameworkWarmUp(std::vector<Step> steps, std::function<bool()> screenIsQuiet, Timing timing)
    : steps_(std::move(steps)),
      screenIsQuiet_(std::move(screenIsQuiet)),
      timing_(timing)
{
}

MediaFrameworkWarmUp::~MediaFrameworkWarmUp() = default;

void MediaFrameworkWarmUp::cancel()
{
    // timer_ does not own the timer, so the warm-up and the timer's action do not hold each other.
    if (auto timer = timer_.lock())
        timer->invalidate();
}

void MediaFrameworkWarmUp::look()
{
    const bool quietNow = screenIsQuiet_();
    // Example: looks reporting busy, quiet, quiet make `quiet` true only at the third look.
    const bool quiet = quietNow && quietAtLastLook_;
    quietAtLastLook_ = quietNow;
    // quietAtLastLook_ is updated before this return, so looks spent waiting for a step's
    // readiness still count toward the quiet run. A step without isReady counts as ready.
    if (isFinished() || (steps_[next_].isReady && !steps_[next_].isReady()))
        return;
    // Example: with a deadline of 10 s and a start at 100 s, a look at 111 s runs the step on a
    // busy screen.
    if (!quiet && MainLoop::nowSeconds() - startedAt_ < timing_.quietDeadlineSeconds)
        return;

    // Only one step runs per look, so each pause of the main thread lasts at most one step.
    const Step& step = steps_[next_++];
    const auto began = std::chrono::steady_clock::now();
    step.run();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    qCInfo(lcWarmUp).noquote() << QStringLiteral("media warm-up: %1 in %2 ms on the main thread%3")
                                      .arg(step.name)
                                      .arg(ms, 0, 'f', 1)
                                      .arg(quiet ? QString() : QStringLiteral(" (the screen was not quiet)"));
    if (isFinished())
        cancel();
}

} // namespace platform::media
