// The on-demand player's controls: the time labels, the scrubber and its three scrubbing steps,
// play/pause, the controls' show and hide (which also switch the captions), and the subtitle
// switch with its speech-bubble hint.

#include "player/PlayerViewController.h"

#include "app/AppConstants.h"
#include "Views/CustomButton.h"
#include "Views/ToastView.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/StringHelper.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextLayout.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Asks the current device; used to pick the hint's arrow side and its placement over the subtitle
// button.
bool isPad()
{
    return platform::Device::current().isPad();
}

// A duration counts only when finite and above zero, so dividing by it never gives NaN or
// infinity; 0, negatives, NaN and infinity are all rejected.
bool isUsableDuration(float duration)
{
    return std::isfinite(duration) && duration > 0;
}

// Whole seconds of a time that may be missing (not a number before the stream has loaded).
std::int64_t wholeSeconds(double seconds)
{
    // Truncates toward zero and turns NaN, infinity and negatives into 0, e.g. 12.9 gives 12, NaN
    // gives 0 and -3 gives 0.
    return std::isfinite(seconds) && seconds > 0 ? std::int64_t(seconds) : 0;
}

// The same font name and size go to both the measurement and the label's attributed text, so the
// bubble is sized for the text it draws.
const QString hintFontName = kFontLFTEticaLight;
constexpr double hintFontSize = 18;
// The hint's text is measured wrapped within this width; the bubble adds room around it.
constexpr double hintTextWidth = 250;
constexpr double hintExtraWidth = 80;
// Full bubble height with the arrow band included; the bubble's bottom edge is placed on the
// button's top edge.
constexpr double hintHeight = 90;
// The lowest band of the bubble holds its arrow; the label stays above it.
constexpr double hintArrowBand = 11;
// Layer z position for the bubble, so it draws above sibling views with a lower one.
constexpr double hintZPosition = 4;

} // namespace

// Formats whole seconds narrowed to 32 bits; callers pass forceHours when the item runs over 3600
// s, asking the formatter for an hour field even at small times.
QString PlayerViewController::timeLabelText(double seconds, bool forceHours)
{
    return StringHelper::convertSecondsToTimeString(std::int32_t(wholeSeconds(seconds)), forceHours);
}

// --- Time labels and the scrubber -----------------------------------------------------------------

void PlayerViewController::updateTimerLabel()
{
    // Nothing to update while the controls are gone or hidden.
    auto controls = controllerView();
    if (!controls || controls->isHidden())
        return;
    // With no loaded view the repeating time-played timer that drives this method is stopped, but
    // this call still sets the label below.
    if (!isViewLoaded())
        invalidateTimePlayedTimer();

    auto& engine = ZULPlayer::sharedPlayer();
    const float duration = currentItemDuration();
    double played = 0;
    // While playing and not dragging, the engine's clock is shown; when paused or scrubbing, the
    // knob's position times the duration is, e.g. 0.25 of a 2400 s item shows 600 s.
    if (engine.isPlaying() && !isScrubbing()) {
        played = engine.currentTime();
    } else if (auto slider = scrubberSlider()) {
        // A NaN duration makes this NaN, which wholeSeconds turns into 0.
        played = slider->value() * duration;
    }
    const std::int64_t seconds = wholeSeconds(played);
    if (auto label = outlets_.timePlayedLabel.lock()) {
        // Items over an hour keep an hour field, e.g. a 4000 s item at 65 s still asks for hours.
        label->setText(timeLabelText(double(seconds), duration > 3600));
        label->setAccessibilityLabel(QStringLiteral("Medgått tid"));
        // Screen readers get the elapsed time spoken from the same whole seconds as the visible
        // text.
        label->setAccessibilityValue(spokenDuration(seconds));
    }
}

void PlayerViewController::syncScrubber()
{
    auto slider = scrubberSlider();
    if (!slider)
        return;
    auto& engine = ZULPlayer::sharedPlayer();
    const float duration = currentItemDuration();
    // No measurable duration at all: only the minimum is reset and the knob stays where it is.
    if (engine.isInvalidDuration() && !std::isfinite(duration)) {
        slider->setMinimumValue(0);
        return;
    }
    // A zero or negative duration also leaves the knob alone, so the division below never runs
    // with it.
    if (!isUsableDuration(duration))
        return;
    // While dragging, the knob's own value is floored to a whole second and fed back, e.g. 0.5004
    // of 1000 s gives 500 s, snapping the knob to 0.5.
    const double played = isScrubbing() ? std::floor(slider->value() * duration) : engine.currentTime();
    // Before the stream has a play head there is nothing to show.
    if (!std::isfinite(played))
        return;
    // Clamping pins the knob at an end when the time is below 0 or past the duration.
    const double value = std::clamp(played / duration, 0.0, 1.0);
    // The slider is written only when the value differs.
    if (slider->value() != value)
        slider->setValue(value);
}

void PlayerViewController::scrubbingStarted(Control*)
{
    auto& engine = ZULPlayer::sharedPlayer();
    // Only running playback shows the spinner; scrubbingEnded's completion stops it.
    if (engine.isPlaying())
        startActivityIndicator();
    // Both timers stop so the controls don't hide mid-drag and the engine's time doesn't overwrite
    // the dragged time; scrubbingEnded restarts them only if playback goes on.
    invalidateIdleTimer();
    invalidateTimePlayedTimer();
    // Re-arms the end guard so this drag's end is handled once.
    setDidScrubbingEnd(false);
    engine.startScrubbing();
    syncPlayPauseButtons();
}

void PlayerViewController::scrubberValueChanged(Control*)
{
    const float duration = currentItemDuration();
    auto slider = scrubberSlider();
    // A NaN duration or missing slider ignores the move; a zero duration still seeks, to 0.
    if (!std::isfinite(duration) || !slider)
        return;
    // Each move seeks at once, e.g. 0.1 of 3000 s seeks to 300 s, with an empty completion.
    const double target = duration * slider->value();
    ZULPlayer::sharedPlayer().seekToTime(target, [] { });
    // The label is written here because the time-played timer is stopped during the drag.
    if (auto label = outlets_.timePlayedLabel.lock())
        label->setText(timeLabelText(target, duration > 3600));
}

void PlayerViewController::scrubbingEnded(Control*)
{
    // A drag can end twice (its own end and the tap that made it); it seeks once.
    if (didScrubbingEnd())
        return;
    // Set before the seek, so any end arriving before its completion is ignored.
    setDidScrubbingEnd(true);
    auto slider = scrubberSlider();
    if (!slider)
        return;
    // A knob dragged to exactly 1.0 is treated as the episode's end and goes to the episode flow
    // instead of seeking.
    if (slider->value() == 1.0) {
        playerReachedEnd();
        return;
    }
    const float duration = currentItemDuration();
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    // The seek target is truncated to whole seconds, e.g. 0.333 of 1800 s gives 599.4, sent as
    // 599; the weak capture leaves the completion doing nothing once the controller is gone.
    ZULPlayer::sharedPlayer().endScrubbing(double(wholeSeconds(duration * slider->value())), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // The guard clears only when the seek completes, so the next drag can end normally.
        self->setDidScrubbingEnd(false);
        // Timers resume only if playback continues; a paused player keeps its controls shown.
        if (ZULPlayer::sharedPlayer().isPlaying()) {
            self->restartTimePlayedTimer();
            self->resetIdleTimer();
        }
        self->stopActivityIndicator();
    });
}

// --- Play and pause --------------------------------------------------------------------------------

void PlayerViewController::playPauseButtonTapped(View*)
{
    // With the countdown running, the tap skips it: a forced-autoplay event is logged with empty
    // strings for missing fields, then the counter is cancelled and completed.
    if (shouldAutoplay_) {
        // The next episode waits for its countdown: play starts it at once.
        const QString seriesId = program_ ? program_->seriesId().value_or(QString()) : QString();
        const QString programId = program_ ? program_->programId().value_or(QString()) : QString();
        const QString title = program_ ? program_->title().value_or(QString()) : QString();
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(
            kGACategoryPlayer, kGAActionPlayAutoplayForce, CommonTools::makeLogLabelSeriesId(seriesId, programId, title), 0);
        cancelAutoplayCounter();
        autoplayCounterReachedEnd();
        return;
    }
    // Restarts the hide countdown so the controls stay for its full interval after the tap.
    resetIdleTimer();
    if (ZULPlayer::sharedPlayer().isPlaying()) {
        // Paused, the controls stay.
        invalidateIdleTimer();
        pause();
    } else {
        play();
    }
    // Brings the button images in line with the new play state.
    syncPlayPauseButtons();
}

// --- Showing and hiding the controls -----------------------------------------------------------------

bool PlayerViewController::subtitlesAreOn() const
{
    // The on state is read from the button's alpha, which subtitleButtonTapped sets to 1.0 for on
    // and 0.5 for off; a missing button counts as off.
    auto button = outlets_.subtitleButton.lock();
    return button && button->alpha() == 1.0;
}

void PlayerViewController::showOrHideControls(GestureRecognizer& tap)
{
    // Taps do nothing while the recommendation row is showing.
    if (isRecommendedViewVisible_)
        return;
    PlayerCommonViewController::showOrHideControls(tap);
}

void PlayerViewController::showControls()
{
    // Captions come off while the controls show; hideControls puts them back, so captions and
    // controls are not on screen together.
    if (subtitlesAreOn())
        ZULPlayer::sharedPlayer().removeSubtitle();
    PlayerCommonViewController::showControls();
}

void PlayerViewController::hideControls()
{
    // The controls stay while an external screen plays.
    if (isExternalScreenConnected())
        return;
    // Captions return only when the button says subtitles are on.
    if (subtitlesAreOn())
        ZULPlayer::sharedPlayer().showSubtitle();
    // The hint fades out, animated, together with the controls.
    removeSubtitleToastViewWithoutAnimate(false);
    // An open info view is closed through its own tap handler so its state flips back too.
    if (isInfoViewVisible_)
        infoButtonClicked(nullptr);
    PlayerCommonViewController::hideControls();
}

// --- Subtitles ---------------------------------------------------------------------------------------

void PlayerViewController::subtitleButtonTapped(View*)
{
    resetIdleTimer();
    auto& data = DataHandler::sharedDataHandler();
    auto profile = data.currentUserProfile();
    // The new state is the opposite of the profile's stored one; no profile or no stored value
    // counts as off, so that tap turns subtitles on.
    const bool on = !(profile && profile->isSubtitlesOn().value_or(false));
    data.setSubitlesEnabled(on);
    if (auto button = outlets_.subtitleButton.lock())
        button->setAlpha(on ? 1.0 : 0.5);
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryPlayer, kGAActionSubtitles,
                                                         on ? kGALabelOn : kGALabelOff);
    // The captions themselves follow when the controls next hide.
    showSubtitleToastView(on ? subtitlesOnText() : subtitlesOffText());
}

void PlayerViewController::showSubtitleToastView(const QString& text)
{
    // Stops a pending removal so an old timer can't fade out the new hint early.
    if (subtitleRemoveTimer_ && subtitleRemoveTimer_->isValid())
        subtitleRemoveTimer_->invalidate();
    // Any current hint goes to alpha 0 at once before the fresh fade-in.
    removeSubtitleToastViewWithoutAnimate(true);

    // Made once, sized and placed for its first text; later hints only change the text.
    if (!toastView_) {
        auto button = outlets_.subtitleButton.lock();
        // The button's frame in the controller's view coordinates; with no button an empty rect
        // places the bubble from the origin.
        const QRectF anchor = button ? button->convertRectToView(button->bounds(), view().get()) : QRectF();
        const QFont font = Fonts::font(hintFontName, hintFontSize);
        // Measured wrapped at 250 points, e.g. text 180 wide gives a 260-wide bubble, and any
        // wider text is capped at 250 + 80 = 330.
        const double textWidth =
            TextMeasure::boundingSize(AttributedText(text), font, hintTextWidth).width();
        const double width = std::min(textWidth, hintTextWidth) + hintExtraWidth;

        toastView_ = std::make_shared<ToastView>(QRectF(0, 0, width, hintHeight));
        toastView_->setAccessibilityIdentifier(QStringLiteral("subtitleToastView"));
        toastView_->layer()->setZPosition(hintZPosition);
        toastView_->setFillColor(0xFFFFFF);
        toastView_->setIsArrow(true);
        toastView_->setIsArrowDown(true);
        toastView_->setIsRight(isPad());
        toastView_->setBackgroundColor(Qt::transparent);
        toastView_->setUserInteractionEnabled(false);
        toastView_->setAlpha(0);

        // The label is the bubble's height less the arrow band, 90 - 11 = 79 points, so text never
        // covers the arrow.
        subtitleToastLabel_ = std::make_shared<Label>(QRectF(0, 0, width, hintHeight - hintArrowBand));
        subtitleToastLabel_->setTextAlignment(Qt::AlignCenter);
        subtitleToastLabel_->setNumberOfLines(0);
        subtitleToastLabel_->setTextColor(Qt::black);
        subtitleToastLabel_->setFont(font);
        subtitleToastLabel_->setAttributedText(
            CommonTools::makeAttributedStringWithText(text, hintFontName, hintFontSize, Qt::black));
        toastView_->addSubview(subtitleToastLabel_);
        toastView_->setLabel(subtitleToastLabel_);
        view()->addSubview(toastView_);

        // The arrow points down at the button: from the middle of the bubble on phone, from a
        // quarter of its width right of the middle on pad.
        const double left = anchor.center().x() - width * (isPad() ? 0.75 : 0.5);
        // The bubble's bottom sits on the button's top edge.
        toastView_->setFrame(QRectF(left, anchor.top() - hintHeight, width, hintHeight));
    }
    subtitleToastLabel_->setText(text);

    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    // One-shot removal after subtitleToastSeconds; the weak capture makes the timer do nothing
    // once the controller is gone.
    subtitleRemoveTimer_ = platform::Timer::scheduled(subtitleToastSeconds, false, [weakSelf](platform::Timer& timer) {
        if (auto self = weakSelf.lock())
            self->removeSubtitleToastView(&timer);
    });
    auto toast = toastView_;
    // Fades the bubble in from the alpha 0 set above or at creation.
    View::animate(subtitleToastFadeInDuration, [toast] { toast->setAlpha(1); });
}

void PlayerViewController::removeSubtitleToastView(platform::Timer*)
{
    // The timer path always fades out with animation.
    removeSubtitleToastViewWithoutAnimate(false);
}

void PlayerViewController::removeSubtitleToastViewWithoutAnimate(bool immediately)
{
    // The bubble is never removed from its superview here; only its alpha goes to 0, so toastView_
    // stays for reuse.
    if (!toastView_)
        return;
    auto toast = toastView_;
    // immediately animates over 0 seconds, which hides the bubble at once.
    View::animate(immediately ? 0 : subtitleToastFadeOutDuration, [toast] { toast->setAlpha(0); });
}
