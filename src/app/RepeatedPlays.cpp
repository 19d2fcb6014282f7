/*
 * Runs the programme page's episode through a fixed number of play-and-close cycles by injecting
 * taps, and logs times and memory for each. start makes a shared instance, and a repeating 5 ms
 * timer calls step on it. step moves through five stages: tap play, wait for a new player's first
 * frame, wait for the painted-frame callback, let it play, tap exit, then wait for the play button
 * to come back. Each stage change records its start time. A stage lasting over 30 s ends the run
 * by pushing play_ past plays_, which the timer's next tick treats as the end.
 */
#include "app/RepeatedPlays.h"

#include "Views/CustomButton.h"
#include "app/PaintedFrameLog.h"
#include "browse/ProgramInfoViewController.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MonotonicClock.h"
#include "platform/media/Player.h"
#include "platform/media/VideoOutput.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "player/PlayerCommonViewController.h"
#include "player/ZULPlayer.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcPlays, "pobbo.app.plays")

// Long enough for anything that should have happened; the plays stop when a stage lasts longer.
constexpr double stageTimeoutMs = 30000;
// How often the stages are looked at; the first frame is timed by the paint, not by this.
constexpr double pollSeconds = 0.005;
} // namespace

void RepeatedPlays::start(const std::shared_ptr<platform::ui::Window>& window,
                          const std::shared_ptr<ProgramInfoViewController>& page, PaintedFrameLog* frames, int plays)
{
    // The timer's closure holds a copy of this pointer, which keeps the object alive after start
    // returns; the painted-frame callback holds it only weakly.
    std::shared_ptr<RepeatedPlays> plays_(new RepeatedPlays(window, page, frames, plays));
    platform::Timer::scheduled(pollSeconds, true, [plays_](platform::Timer& timer) {
        // step locks the page and window and uses them straight away, so their expiry is checked
        // here before each call. play_ above plays_ means the run is done or a stage timed out.
        if (plays_->play_ > plays_->plays_ || plays_->page_.expired() || plays_->window_.expired()) {
            timer.invalidate();
            return;
        }
        plays_->step();
    });
}

RepeatedPlays::RepeatedPlays(const std::shared_ptr<platform::ui::Window>& window,
                             const std::shared_ptr<ProgramInfoViewController>& page, PaintedFrameLog* frames, int plays)
    : window_(window), page_(page), frames_(frames), plays_(plays), stageStartedMs_(platform::monotonicMs())
{
}

void RepeatedPlays::step()
{
    auto page = page_.lock();
    auto window = window_.lock();
    const double now = platform::monotonicMs();
    // Waiting for a button counts too: stageStartedMs_ comes from the constructor for the first
    // stage, and from each stage change after that.
    if (now - stageStartedMs_ > stageTimeoutMs) {
        qCWarning(lcPlays) << "play" << play_ << "stopped: stage" << int(stage_) << "took longer than" << stageTimeoutMs / 1000 << "s";
        play_ = plays_ + 1;
        return;
    }
    // Moves to a stage and times it from this tick.
    auto next = [this, now](Stage stage) {
        stage_ = stage;
        stageStartedMs_ = now;
    };
    auto player = ZULPlayer::sharedPlayer().player();
    switch (stage_) {
    case Stage::TapPlay: {
        auto button = page->playButton();
        // Waits until nothing is presented over the page and the play button is visible and fully
        // opaque, so a button still fading in is not tapped.
        if (page->presentedViewController() || !button || button->isHidden() || button->alpha() < 1)
            return;
        // With plays = 3, the fourth arrival here finds play_ == 3, logs "plays done" and makes
        // play_ 4, which stops the timer.
        if (play_ == plays_) {
            qCInfo(lcPlays).noquote() << "plays done";
            ++play_;
            return;
        }
        ++play_;
        // Remembers the player from before the tap, so AwaitFrame can tell it apart from one made
        // for this play.
        formerPlayer_ = player;
        // Lays out first so the tap goes to the button's current frame.
        window->layoutIfNeeded();
        qCInfo(lcPlays).noquote() << QStringLiteral("play %1 asked at monotonic %2 ms").arg(play_).arg(platform::monotonicMsText());
        platform::ui::TouchInjector(window).tap(*button);
        next(Stage::AwaitFrame);
        return;
    }
    case Stage::AwaitFrame: {
        // A player made for this play: the former one is gone or is another.
        const bool fresh = player && (formerPlayer_.expired() || formerPlayer_.lock() != player);
        auto output = fresh ? player->videoOutput() : nullptr;
        if (!output || output->frameCount() == 0)
            return;
        // The stage moves on before the callback is registered, so later ticks wait in AwaitPaint.
        // The callback's paint time, not this tick, starts the Playing stage.
        next(Stage::AwaitPaint);
        std::weak_ptr<RepeatedPlays> weak = weak_from_this();
        frames_->atNextPaintedFrame([weak](double paintedMs) {
            auto self = weak.lock();
            if (!self)
                return;
            qCInfo(lcPlays).noquote() << QStringLiteral("play %1 first video frame painted at monotonic %2 ms").arg(self->play_).arg(platform::monotonicMsText(paintedMs));
            self->stage_ = Stage::Playing;
            self->stageStartedMs_ = paintedMs;
        });
        return;
    }
    // Only the paint callback leaves this stage, but the stage timeout still applies.
    case Stage::AwaitPaint:
        return;
    case Stage::Playing: {
        // For example, a frame painted at 1534.0 ms gets its exit tap on the first tick at or
        // after 3534.0 ms.
        if (now - stageStartedMs_ < secondsPlayed * 1000)
            return;
        // The exit button is only looked for on a presented PlayerCommonViewController; until one
        // is there, the stage waits.
        auto screen = std::dynamic_pointer_cast<PlayerCommonViewController>(page->presentedViewController());
        auto exit = screen ? screen->exitButton() : nullptr;
        if (!exit)
            return;
        qCInfo(lcPlays).noquote() << QStringLiteral("play %1 resident memory while playing %2 kB").arg(play_).arg(PaintedFrameLog::residentKilobytes());
        window->layoutIfNeeded();
        platform::ui::TouchInjector(window).tap(*exit);
        next(Stage::AwaitClose);
        return;
    }
    // Uses the same readiness test as TapPlay: the player is closed once the page shows its play
    // button again with nothing presented over it.
    case Stage::AwaitClose: {
        auto button = page->playButton();
        if (page->presentedViewController() || !button || button->isHidden() || button->alpha() < 1)
            return;
        qCInfo(lcPlays).noquote() << QStringLiteral("play %1 resident memory after closing %2 kB").arg(play_).arg(PaintedFrameLog::residentKilobytes());
        next(Stage::TapPlay);
        return;
    }
    }
}
