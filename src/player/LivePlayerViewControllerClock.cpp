// The live player's clock, scrubber, live marker and transport, on the screen's time model.

#include "player/LivePlayerViewController.h"

#include "Views/CustomButton.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/Calendar.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Label.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"

#include <cmath>

using namespace platform::ui;

namespace {

// Current time in seconds as the main loop reports it; every live position in this file is
// measured against this one clock.
double nowSeconds()
{
    return platform::MainLoop::nowSeconds();
}

// Epoch milliseconds to fractional seconds, so 1500 ms becomes 1.5.
double toSeconds(const QDateTime& time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// --- The time model ------------------------------------------------------------------------------------

double LivePlayerViewController::sliderTimeForValue(double value) const
{
    // The stored duration d is compared with the engine's window narrowed to float, so a
    // difference smaller than float precision still counts as an unshortened window that ends now.
    const double d = currentItemDuration();
    const double engineDuration = ZULPlayer::sharedPlayer().currentDuration();
    // Once the window is shortened it ends at the schedule's end rather than now.
    const double end = d != float(engineDuration) && lastProgramEndTime_ ? toSeconds(*lastProgramEndTime_) : nowSeconds();
    // Slider value 0 maps to the window's start and 1 to its end: with d = 3600 and end = 100000,
    // value 0.5 gives 100000 − 3600 + 1800 = 98200.
    return end - d + value * d;
}

double LivePlayerViewController::enginePositionForValue(double value) const
{
    // Engine positions are the seconds into the window plus the seconds elapsed since the channel
    // start, each truncated, and the elapsed part is 0 with no start time. Value 0.25, d = 7200
    // and a start 300.7 s ago give trunc(1800 + 300.7) = 2100.
    const double sinceStart = currentChannelStartTime_ ? nowSeconds() - toSeconds(*currentChannelStartTime_) : 0;
    return std::trunc(std::trunc(value * currentItemDuration()) + sinceStart);
}

void LivePlayerViewController::showTime(double broadcastSeconds)
{
    auto label = outlets_.timeLabel.lock();
    // The label is held weakly. A NaN or infinite time, such as one derived from an undefined
    // duration, leaves the label as it was.
    if (!label || !std::isfinite(broadcastSeconds))
        return;
    // Device time, hours 1 to 24.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(broadcastSeconds * 1000)), Qt::UTC);
    const QString text = platform::Calendar::current().format(time, QStringLiteral("kk:mm:ss"));
    label->setText(text);
    label->setAccessibilityLabel(QStringLiteral("Medgått tid"));
    // The spoken value is built from the hours, minutes and seconds of the shown text; if the text
    // has fewer than three colon-separated parts, the previous value stays.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() >= 3)
        label->setAccessibilityValue(
            QStringLiteral("%1 timer, %2 minutter og %3 sekunder").arg(parts[0], parts[1], parts[2]));
}

// --- The clock -------------------------------------------------------------------------------------------

void LivePlayerViewController::startTimeUpdateTimer()
{
    // Restarts both timers together, so every caller that resumes the clock also restarts the
    // controls' idle countdown.
    restartTimePlayedTimer();
    resetIdleTimer();
}

void LivePlayerViewController::updateTimerLabel()
{
    // Nothing to show before the stream was set up: the model has no origin yet.
    if (!currentChannelStartTime_)
        return;
    // Each tick reads the engine window and stores its shortened length as the slider's duration.
    // It places the shown time at start − window + engine time: start 10000, window 3600 and
    // engine time 3500 give 9900.
    auto& engine = ZULPlayer::sharedPlayer();
    const double window = engine.currentDuration();
    setCurrentItemDuration(shortenedDuration(window));
    double shown = toSeconds(*currentChannelStartTime_) - window + engine.currentTime();
    // The video view is revealed on every tick that gets past the start-time check.
    if (auto video = outlets_.videoView.lock())
        video->setHidden(false);
    // When the user is not dragging, or the window is shortened, the slider follows the engine.
    // During a drag over a full window the clock follows the thumb instead, on a window that ends
    // now.
    if (!isScrubbing() || currentItemDuration() != float(window)) {
        syncScrubber();
    } else if (auto slider = scrubberSlider()) {
        shown = nowSeconds() - currentItemDuration() + slider->value() * currentItemDuration();
    }
    showTime(shown);
}

void LivePlayerViewController::syncScrubber()
{
    // Sets the slider from the engine's position; without a slider or a start time nothing
    // changes.
    auto slider = scrubberSlider();
    if (!slider || !currentChannelStartTime_)
        return;
    auto& engine = ZULPlayer::sharedPlayer();
    const double d = currentItemDuration();
    // An invalid engine duration together with a non-finite stored one only resets the slider's
    // minimum to 0. Any other non-finite or non-positive duration leaves the slider untouched,
    // since dividing by it gives no usable value.
    if (engine.isInvalidDuration() && !std::isfinite(d)) {
        slider->setMinimumValue(0);
        return;
    }
    if (!std::isfinite(d) || d <= 0)
        return;
    const auto live = outlets_.liveButton.lock();
    double value;
    // During a drag while the live marker is enabled, the user's thumb position is kept and only
    // the marker is refreshed.
    if (isScrubbing() && live && live->isEnabled()) {
        value = slider->value();
        updateLiveButtonStatus();
    } else {
        // Otherwise c is the seconds into the window: the thumb's whole seconds during a drag,
        // else the engine time less the seconds since the channel start. Engine time 5000, 2000 s
        // elapsed and d = 3600 give 3000 / 3600 ≈ 0.83, clamped to 0…1.
        const double c = isScrubbing() ? std::trunc(slider->value() * d)
                                       : engine.currentTime() - (nowSeconds() - toSeconds(*currentChannelStartTime_));
        value = std::clamp(c / d, 0.0, 1.0);
    }
    if (!std::isfinite(value))
        return;
    if (slider->value() != value)
        slider->setValue(value);
    // The marker is recomputed on every path that reaches here, whether or not the value moved.
    updateLiveButtonStatus();
}

// --- The live marker --------------------------------------------------------------------------------------

void LivePlayerViewController::setLiveButtonOn()
{
    // A disabled marker is never shown here; showing it also clears its background.
    auto live = outlets_.liveButton.lock();
    if (!live || !live->isEnabled())
        return;
    live->setBackgroundColor(Qt::transparent);
    live->setHidden(false);
}

void LivePlayerViewController::setLiveButtonOff()
{
    if (auto live = outlets_.liveButton.lock())
        live->setHidden(true);
}

void LivePlayerViewController::updateLiveButtonStatus()
{
    auto slider = scrubberSlider();
    if (!slider)
        return;
    // The slider value is compared at float precision: below liveThreshold the marker hides, and
    // at or above it the marker shows.
    if (float(slider->value()) < liveThreshold)
        setLiveButtonOff();
    else
        setLiveButtonOn();
}

// The timer argument is not used, so the method is also called directly with nullptr.
void LivePlayerViewController::disableLiveButton(platform::Timer*)
{
    if (auto live = outlets_.liveButton.lock())
        live->setEnabled(false);
    setLiveButtonOff();
}

void LivePlayerViewController::setTimeToDisableLiveButton()
{
    // With no schedule nothing is scheduled. The end is the last programme's actual start plus its
    // duration, both converted from milliseconds, and a missing value counts as 0.
    if (channelAllProgramsArray_.isEmpty())
        return;
    const auto& last = channelAllProgramsArray_.last();
    const double end = last->actualStart().value_or(0) / 1000.0 + last->duration().value_or(0) / 1000.0;
    const double remaining = end - nowSeconds();
    // At or past the end the marker is disabled at once. Otherwise any pending timer is cancelled
    // first, so at most one disable is outstanding.
    if (remaining <= 0) {
        disableLiveButton(nullptr);
        return;
    }
    if (disableLiveButtonTimer_)
        disableLiveButtonTimer_->invalidate();
    // The timer holds the controller weakly, so it neither keeps the controller alive nor acts
    // after it is gone.
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    disableLiveButtonTimer_ = platform::Timer::scheduled(remaining, false, [weakSelf](platform::Timer& timer) {
        if (auto self = weakSelf.lock())
            self->disableLiveButton(&timer);
    });
}

void LivePlayerViewController::liveButtonPressed(View* sender)
{
    resetIdleTimer();
    auto slider = scrubberSlider();
    // A tap from the button (non-null sender) with the thumb already above liveTapThreshold only
    // shows the marker. Calls with a null sender, such as from scrubbingEnded, always seek.
    if (sender && slider && slider->value() > liveTapThreshold) {
        setLiveButtonOn();
        return;
    }
    if (!currentChannelStartTime_)
        return;
    // The live edge in the engine's timeline is the seconds since the channel start plus the
    // window, truncated: 2000.6 s elapsed and d = 3600 give 5600.
    const double edge = std::trunc(nowSeconds() - toSeconds(*currentChannelStartTime_) + currentItemDuration());
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    // Runs once the engine reaches the edge. It moves the thumb to the end and turns the marker
    // on. It adopts the engine's playing programme when there is one, resumes play and selects the
    // programme at the current time.
    auto atLiveEdge = [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        if (auto bar = self->scrubberSlider())
            bar->setValue(1.0);
        self->setLiveButtonOn();
        if (auto playing = ZULPlayer::sharedPlayer().currentPlayingProgram())
            self->program_ = playing;
        self->play();
        self->markProgramAsSelected(self->getProgramAtTime(nowSeconds()));
    };
    // A drag to the end lands here with the engine still holding the stream for the drag.
    auto& engine = ZULPlayer::sharedPlayer();
    if (engine.isScrubbing())
        engine.endScrubbing(edge, atLiveEdge);
    else
        engine.seekToTime(edge, atLiveEdge);
}

// --- Play and pause ------------------------------------------------------------------------------------------

void LivePlayerViewController::play()
{
    if (!program_) {
        // With no programme, the one under the thumb is chosen, or the one at the live edge when
        // there is no slider; markProgramAsSelected pauses when nothing is found there.
        auto slider = scrubberSlider();
        markProgramAsSelected(getProgramAtTime(sliderTimeForValue(slider ? slider->value() : 1.0)));
        // Nothing plays past the schedule's end.
        if (!program_)
            return;
    }
    resetIdleTimer();
    ZULPlayer::sharedPlayer().play();
    syncPlayPauseButtons();
    // The played-time timer is stopped here and started again by startTimeUpdateTimer at the end,
    // so only one runs.
    invalidateTimePlayedTimer();
    // A pause longer than pauseLiveSeconds hides the marker and forgets the pause time. A shorter
    // pause keeps it, and since pause records it only when unset, a run of short pauses is
    // measured from the first of them.
    if (livePlayerPauseTime_ && nowSeconds() - double(*livePlayerPauseTime_) > double(pauseLiveSeconds)) {
        setLiveButtonOff();
        livePlayerPauseTime_.reset();
    }
    startTimeUpdateTimer();
}

void LivePlayerViewController::pause()
{
    // Stopping the idle timer keeps the controls on screen while paused. The pause time is stored
    // in whole seconds, floored.
    invalidateIdleTimer();
    ZULPlayer::sharedPlayer().pause();
    syncPlayPauseButtons();
    if (!livePlayerPauseTime_)
        livePlayerPauseTime_ = std::int64_t(std::floor(nowSeconds()));
}

void LivePlayerViewController::playPauseButtonTapped(View*)
{
    resetIdleTimer();
    // The choice follows the engine's playing state, not the button's image.
    if (ZULPlayer::sharedPlayer().isPlaying())
        pause();
    else
        play();
    syncPlayPauseButtons();
}

// --- Scrubbing ------------------------------------------------------------------------------------------------

void LivePlayerViewController::scrubbingStarted(Control*)
{
    resetIdleTimer();
    // The activity indicator starts only when the stream was playing. The idle timer is reset and
    // then stopped, so it stays off for the whole drag. Clearing didScrubbingEnd lets
    // scrubbingEnded act once for this drag.
    if (ZULPlayer::sharedPlayer().isPlaying())
        startActivityIndicator();
    invalidateIdleTimer();
    invalidateTimePlayedTimer();
    setDidScrubbingEnd(false);
    ZULPlayer::sharedPlayer().startScrubbing();
    syncPlayPauseButtons();
}

void LivePlayerViewController::scrubberValueChanged(Control*)
{
    const double d = currentItemDuration();
    auto slider = scrubberSlider();
    if (!slider || !std::isfinite(d))
        return;
    // Each move seeks to value × d seconds, then redraws the marker and the clock from the thumb.
    ZULPlayer::sharedPlayer().seekToTime(slider->value() * d);
    updateLiveButtonStatus();
    showTime(sliderTimeForValue(slider->value()));
}

void LivePlayerViewController::scrubbingEnded(Control*)
{
    resetIdleTimer();
    // The idle timer is reset even when a second end event for the same drag is ignored.
    if (didScrubbingEnd())
        return;
    setDidScrubbingEnd(true);
    auto slider = scrubberSlider();
    if (!slider)
        return;
    auto live = outlets_.liveButton.lock();
    // Only a thumb exactly at 1 with an enabled marker counts as a drag to live. It is logged and
    // handed to liveButtonPressed with no sender, which always seeks to the edge.
    if (slider->value() == 1.0 && live && live->isEnabled()) {
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryLiveTV, kGAActionScrubbedToLive, QString());
        liveButtonPressed(nullptr);
        return;
    }
    std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    // Otherwise the drag ends at the engine position for the thumb. Once there, the flag is
    // cleared and the clock restarts if playing. Then the programme under the thumb is selected
    // and the marker refreshed.
    ZULPlayer::sharedPlayer().endScrubbing(enginePositionForValue(slider->value()), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->setDidScrubbingEnd(false);
        if (ZULPlayer::sharedPlayer().isPlaying())
            self->startTimeUpdateTimer();
        if (auto bar = self->scrubberSlider())
            self->markProgramAsSelected(self->getProgramAtTime(self->sliderTimeForValue(bar->value())));
        self->updateLiveButtonStatus();
    });
}
