// How the on-demand player moves through the programme page's episode list: the previous and next
// buttons, the end of an episode, the slide that carries the coming episode's picture across the
// screen, and the three-second countdown before an episode that followed an end plays.

#include "player/PlayerViewController.h"

#include "Views/CustomButton.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"

#include <cmath>

using namespace platform::ui;

namespace {

// Asks the current device; pad changes where the slide's picture is aimed and fades the programme
// details.
bool isPad()
{
    return platform::Device::current().isPad();
}

// Shorthand for the shared analytics logger used by every event in this file.
ZULGoogleAnalyticsLogger& analytics()
{
    return ZULGoogleAnalyticsLogger::defaultGALogger();
}

// A null programme, or any missing field, is passed to the label builder as an empty string.
QString autoplayLabelOf(const Program* program)
{
    if (!program)
        return CommonTools::makeLogLabelSeriesId(QString(), QString(), QString());
    return CommonTools::makeLogLabelSeriesId(program->seriesId().value_or(QString()),
                                             program->programId().value_or(QString()),
                                             program->title().value_or(QString()));
}

} // namespace

// --- The list ----------------------------------------------------------------------------------------

int PlayerViewController::episodeCount() const
{
    // No list loaded counts as zero episodes.
    return allEpisodesArray_ ? int(allEpisodesArray_->size()) : 0;
}

// Linear search by programId; the first match wins, and a programme without an id matches an
// episode without one, since two empty optionals compare equal.
std::optional<int> PlayerViewController::episodeIndex(const std::shared_ptr<Program>& program) const
{
    if (!program || !allEpisodesArray_)
        return std::nullopt;
    const std::optional<QString> id = program->programId();
    for (int index = 0; index < allEpisodesArray_->size(); ++index) {
        const auto& episode = allEpisodesArray_->at(index);
        if (episode && episode->programId() == id)
            return index;
    }
    return std::nullopt;
}

// A programme missing from the list counts as the last one: nothing follows it but the row.
bool PlayerViewController::isLastEpisode() const
{
    const int count = episodeCount();
    const std::optional<int> index = episodeIndex(program_);
    // Lists of 0 or 1 always count as last; e.g. with 5 episodes, index 4 is last and index 3 is
    // not.
    return count < 2 || !index || *index == count - 1;
}

std::shared_ptr<Program> PlayerViewController::episodeAt(std::optional<int> index) const
{
    // Any index outside 0..count-1, such as -1 from stepping back from the first, gives null
    // instead of reaching at().
    if (!index || *index < 0 || *index >= episodeCount())
        return nullptr;
    return allEpisodesArray_->at(*index);
}

int PlayerViewController::recommendationCount() const
{
    if (!recommendedProgramsArray_)
        return 0;
    // At most maximumRecommendations count, however long the list is.
    return std::min(int(recommendedProgramsArray_->size()), maximumRecommendations);
}

void PlayerViewController::fetchEpisodeImage(const std::shared_ptr<Program>& episode,
                                             std::function<void(const QImage&)> done)
{
    // A null episode or one without an image id returns at once, and done is never called.
    if (!episode)
        return;
    const QString imageId = episode->imageId().value_or(QString());
    if (imageId.isEmpty())
        return;
    auto animation = outlets_.animationImageView.lock();
    // Pixel width is the slide view's width in points, or the screen's when it is gone, times the
    // device scale, e.g. 375 × 3 = 1125.
    const double width = animation ? animation->bounds().width() : Tools::screenSizeOrientationIndependent().width();
    const int pixels = int(width * platform::Device::current().scale());
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    ImageFetcher::sharedFetcher().fetchQuickImageWithId(imageId, pixels, [weakSelf, done](const QImage& picture) {
        // done runs only while the controller still exists and the picture decoded to a non-null
        // image.
        if (weakSelf.lock() && !picture.isNull())
            done(picture);
    });
}

void PlayerViewController::fetchNeighbourEpisodeImages()
{
    // Lists of fewer than two have no neighbours to fetch.
    if (episodeCount() < 2)
        return;
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    const std::optional<int> index = episodeIndex(program_);
    if (!index)
        return;
    // On the last episode episodeAt gives null and fetchEpisodeImage returns, so no next picture
    // is stored.
    fetchEpisodeImage(episodeAt(*index + 1), [weakSelf](const QImage& picture) {
        if (auto self = weakSelf.lock())
            self->nextEpisodeImage_ = Image(picture);
    });
    // The first episode has no previous picture to fetch.
    if (*index >= 1) {
        fetchEpisodeImage(episodeAt(*index - 1), [weakSelf](const QImage& picture) {
            if (auto self = weakSelf.lock())
                self->previousEpisodeImage_ = Image(picture);
        });
    }
}

// --- Previous and next --------------------------------------------------------------------------------

void PlayerViewController::setSkipButtonsVisibleIfAvailable()
{
    const int count = episodeCount();
    const std::optional<int> index = episodeIndex(program_);
    // Previous hides on the first episode or in lists under two; a programme missing from the list
    // keeps it shown.
    if (auto previous = outlets_.previousEpisodeButton.lock())
        previous->setHidden((index && *index == 0) || count < 2);
    if (auto next = outlets_.nextEpisodeButton.lock()) {
        // On the last episode next leads to the recommendation row, so it shows only when there
        // are recommendations and the row isn't up yet.
        if (isLastEpisode())
            next->setHidden(isRecommendedViewVisible_ || recommendationCount() == 0);
        else
            next->setHidden(false);
    }
}

void PlayerViewController::previousEpisodeButtonTapped(View*)
{
    const int count = episodeCount();
    const std::optional<int> index = episodeIndex(program_);
    // Outside the row there is no way back from the first episode, an unknown position or a list
    // under two.
    if (!isRecommendedViewVisible_ && (!index || *index == 0 || count < 2))
        return;
    // From the row the list's last episode is the way back; an empty list has none.
    const auto target = isRecommendedViewVisible_ ? episodeAt(count - 1) : episodeAt(*index - 1);
    if (!target)
        return;
    // The countdown is stopped first so its timer doesn't fire during the slide.
    if (shouldAutoplay_)
        cancelAutoplayCounter();
    analytics().logEvent(kGACategoryPlayer, kGAActionPrevious, QString(), 0);
    // false brings the picture in from the left.
    prepareForEpisodeTransitionWithProgram(target, false);
}

void PlayerViewController::nextEpisodeButtonTapped(View*)
{
    if (shouldAutoplay_)
        cancelAutoplayCounter();
    analytics().logEvent(kGACategoryPlayer, kGAActionNext, QString(), 0);
    const std::optional<int> index = episodeIndex(program_);
    // On the last episode the target is null, and prepareForEpisodeTransitionWithProgram then
    // brings in the recommendation row.
    prepareForEpisodeTransitionWithProgram(index ? episodeAt(*index + 1) : nullptr, true);
}

void PlayerViewController::playerReachedEnd()
{
    // Only the last episode logs the autoplay-stop event; playback still moves on below.
    if (isLastEpisode())
        analytics().logEvent(kGACategoryPlayer, kGAActionAutoplayStop,
                             CommonTools::makeLogLabelAutoplayStopStatus(kGALabelEndOfPrograms), 0);
    // Set before the slide so switchToProgram starts the countdown for the episode that follows.
    shouldAutoplay_ = true;
    const std::optional<int> index = episodeIndex(program_);
    const auto target = index ? episodeAt(*index + 1) : nullptr;
    auto next = outlets_.nextEpisodeButton.lock();
    // A hidden or missing next button means neither a next episode nor a row to show, so the
    // player exits.
    if (!next || next->isHidden()) {
        exitButtonTapped(nullptr);
        return;
    }
    prepareForEpisodeTransitionWithProgram(target, true);
}

// --- The slide ------------------------------------------------------------------------------------

void PlayerViewController::prepareForEpisodeTransitionWithProgram(std::shared_ptr<Program> target, bool fromRight)
{
    // A request during a running slide is dropped; switchToProgram clears this flag.
    if (isPrevTransitionStillNotDone_)
        return;
    auto animation = outlets_.animationImageView.lock();
    auto recommended = outlets_.recommendedView.lock();
    // Without the slide view or video view the request is dropped before the flag is set, so later
    // requests still work.
    if (!animation || !videoView_)
        return;
    isPrevTransitionStillNotDone_ = true;
    stopActivityIndicator();
    // Both skip buttons are disabled so taps can't start another slide while this one runs.
    for (const auto& weak : {outlets_.previousEpisodeButton, outlets_.nextEpisodeButton}) {
        if (auto button = weak.lock())
            button->setEnabled(false);
    }
    if (auto exit = exitButton())
        exit->setAlpha(0);
    pause();
    animation->setHidden(false);

    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    std::weak_ptr<ImageView> weakAnimation = animation;
    // Fetched pictures go straight into the slide view, held weakly so a closed screen is left
    // alone.
    auto intoAnimationView = [weakAnimation](const QImage& picture) {
        if (auto view = weakAnimation.lock())
            view->setImage(Image(picture));
    };
    std::shared_ptr<ImageView> rowSnapshot;

    // Forward: the row flag is cleared, then set again only on the last episode, where the
    // controls are hidden for the row's picture.
    if (fromRight) {
        isRecommendedViewVisible_ = false;
        if (isLastEpisode()) {
            if (auto controls = controllerView())
                controls->setHidden(true);
            isRecommendedViewVisible_ = true;
        }
        // An empty slide view gets the target's picture fetched into it.
        if (target && animation->image().isNull())
            fetchEpisodeImage(target, intoAnimationView);
        // Whatever the slide view now holds becomes the way back; if it is empty, the current
        // programme's own picture is fetched for it.
        previousEpisodeImage_ = animation->image();
        if (previousEpisodeImage_.isNull()) {
            fetchEpisodeImage(program_, [weakSelf](const QImage& picture) {
                if (auto self = weakSelf.lock())
                    self->previousEpisodeImage_ = Image(picture);
            });
        }
        if (isRecommendedViewVisible_) {
            // The row's picture slides in; the row itself comes when the slide is over.
            showRecommednedProgramsView();
            if (recommended) {
                recommended->layoutIfNeeded();
                // The row is shown, laid out, captured at screen scale and hidden again within
                // this call, so only its picture moves during the slide.
                animation->setImage(Image(Tools::imageFromView(recommended), platform::Device::current().scale()));
            }
            hideRecommednedProgramsView();
        } else {
            // Uses the prefetched next picture; if that hasn't arrived, the target's picture is
            // fetched into the slide view.
            animation->setImage(nextEpisodeImage_);
            if (nextEpisodeImage_.isNull() && target)
                fetchEpisodeImage(target, intoAnimationView);
            const std::optional<int> index = episodeIndex(target);
            // Prefetches the episode after the target so the next forward slide has its picture
            // ready.
            if (index && *index < episodeCount() - 1) {
                fetchEpisodeImage(episodeAt(*index + 1), [weakSelf](const QImage& picture) {
                    if (auto self = weakSelf.lock())
                        self->nextEpisodeImage_ = Image(picture);
                });
            }
        }
    } else {
        if (isRecommendedViewVisible_) {
            // The row's picture leaves to the right above the episode coming in from the left.
            hideRecommednedProgramsView();
            isRecommendedViewVisible_ = false;
            // The snapshot takes the row's frame, or the slide view's if the row is gone, and sits
            // at z 100 above the slide view at 4.
            rowSnapshot = std::make_shared<ImageView>(recommended ? recommended->frame() : animation->frame());
            rowSnapshot->setImage(animation->image());
            rowSnapshot->setContentMode(ContentMode::ScaleToFill);
            rowSnapshot->setUserInteractionEnabled(false);
            rowSnapshot->layer()->setZPosition(100);
            view()->addSubview(rowSnapshot);
            animation->layer()->setZPosition(4);
        }
        // Backward: the picture in the slide view becomes the next picture and the previous one
        // slides in; the one before the target is prefetched unless the target is first or not in
        // the list.
        nextEpisodeImage_ = animation->image();
        animation->setImage(previousEpisodeImage_);
        const std::optional<int> index = episodeIndex(target);
        if (index && *index != 0) {
            fetchEpisodeImage(episodeAt(*index - 1), [weakSelf](const QImage& picture) {
                if (auto self = weakSelf.lock())
                    self->previousEpisodeImage_ = Image(picture);
            });
        }
    }

    // The gradient stays hidden through the slide.
    if (auto gradient = outlets_.gradientView.lock())
        gradient->setHidden(true);
    // On pad the programme's details fade out while the picture slides.
    if (isPad()) {
        std::vector<std::shared_ptr<View>> details;
        for (const std::shared_ptr<View>& detail :
             {std::shared_ptr<View>(outlets_.ageLabel.lock()), std::shared_ptr<View>(outlets_.availabilityLabel.lock()),
              std::shared_ptr<View>(outlets_.descriptionTextView.lock()), std::shared_ptr<View>(outlets_.ageImageView.lock()),
              std::shared_ptr<View>(outlets_.availableTimeImageView.lock()),
              std::shared_ptr<View>(outlets_.separatorImageView.lock())}) {
            if (detail)
                details.push_back(detail);
        }
        View::animate(padDetailsFadeDuration, [details] {
            for (const auto& detail : details)
                detail->setAlpha(0);
        });
    }

    // Off screen on the side it comes from.
    QRectF start = animation->frame();
    const double edge = start.right();
    // E.g. a frame at x 0 and 1024 wide starts at x 1024 from the right, or at -1024 from the
    // left.
    start.moveLeft(fromRight ? edge : -edge);
    animation->setFrame(start);

    const double width = start.width();
    auto video = videoView_;
    auto playButton = playPauseButton();
    const QPointF screenCentre = view()->bounds().center();
    // The picture's centre lands on the play button's centre in the root view's coordinates, or on
    // the screen centre without the button.
    const QPointF playCentre = playButton && playButton->superview()
        ? playButton->superview()->convertPointToView(playButton->center(), view().get())
        : screenCentre;
    View::animate(
        slideDuration, slideDelay, AnimationCurve::EaseOut,
        [animation, rowSnapshot, video, width, fromRight, screenCentre, playCentre] {
            // Backward from the row, the picture goes to the screen centre while the snapshot
            // moves 1.5 widths right; otherwise the video leaves to the other side, e.g. width
            // 1024 forward puts its centre at -512.
            if (rowSnapshot) {
                animation->setCenter(screenCentre);
                rowSnapshot->setCenter(QPointF(1.5 * width, video->center().y()));
            } else {
                animation->setCenter(playCentre);
                video->setCenter(QPointF((fromRight ? -0.5 : 1.5) * width, video->center().y()));
            }
        },
        [weakSelf, target, rowSnapshot](bool) {
            if (auto self = weakSelf.lock())
                self->slideFinished(target, rowSnapshot);
        });
}

void PlayerViewController::slideFinished(std::shared_ptr<Program> target, std::shared_ptr<ImageView> rowSnapshot)
{
    auto animation = outlets_.animationImageView.lock();
    isInfoViewVisible_ = false;
    // The spinner shows only when a programme will load with no countdown, and never for the row.
    if (!shouldAutoplay_ && !isRecommendedViewVisible_)
        startActivityIndicator();
    // The play button stays invisible until the new programme's state brings it back.
    if (auto button = playPauseButton())
        button->setAlpha(0);
    // The coming programme's picture stands in until it plays; the row is its own picture.
    if (!isRecommendedViewVisible_)
        setTransitionImage(animation ? animation->image() : Image());
    // The video view returns to the screen's centre after being slid away.
    if (videoView_) {
        const QSizeF screen = Tools::screenSizeOrientationIndependent();
        videoView_->setCenter(QPointF(screen.width() / 2, screen.height() / 2));
    }
    if (rowSnapshot)
        rowSnapshot->removeFromSuperview();
    if (animation)
        animation->setHidden(true);

    // The programme being left: its time stored, its playback handed back.
    saveInfoAndCleanupBeforeExit();
    // The delegate is detached so the old programme's reports don't reach this controller;
    // switchToProgram attaches it again.
    ZULPlayer::setDelegate(nullptr);
    ZULPlayer::sharedPlayer().thisViewWillDisappear(this);

    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    // The switch is posted to the main loop so it runs after this completion returns.
    platform::MainLoop::post([weakSelf, target] {
        if (auto self = weakSelf.lock())
            self->switchToProgram(target);
    });
}

void PlayerViewController::switchToProgram(std::shared_ptr<Program> target)
{
    // Cleared first so every path below allows the next slide.
    isPrevTransitionStillNotDone_ = false;
    if (isRecommendedViewVisible_) {
        // The row is the content: the programme stays, and nothing loads or counts down.
        showControls();
        showRecommednedProgramsView();
        if (auto exit = exitButton())
            exit->setAlpha(1);
        return;
    }
    if (!target) {
        // Nothing to switch to; the screen stays on its programme, ready for play.
        if (auto exit = exitButton())
            exit->setAlpha(1);
        ZULPlayer::setDelegate(sharedAs<PlayerDelegate>());
        // Reloads the current programme and its stored time, since the previous one was cleaned up
        // in slideFinished.
        setGlobalTimeForProgram(program_);
        loadProgramFromJson();
        return;
    }
    // Observers get both programmes before program_ changes; none is posted when there was no
    // programme.
    if (program_) {
        platform::NotificationCenter::defaultCenter().post(
            playerProgramSwitchNotification(), this,
            {{QStringLiteral("fromProgram"), QVariant::fromValue(program_)},
             {QStringLiteral("toProgram"), QVariant::fromValue(target)}});
    }
    program_ = target;
    // After an end, the target's picture is shown and the countdown starts instead of playing at
    // once.
    if (shouldAutoplay_) {
        if (auto picture = transitionImageView())
            picture->setHidden(false);
        showControls();
        beginAutoplayCounter();
    }
    // Reattaches the delegate before loading so the new programme's reports arrive here.
    ZULPlayer::setDelegate(sharedAs<PlayerDelegate>());
    setGlobalTimeForProgram(program_);
    loadProgramFromJson();
    if (auto info = outlets_.infoView.lock())
        info->layoutIfNeeded();
    if (auto exit = exitButton())
        exit->setAlpha(1);
}

// --- The countdown -------------------------------------------------------------------------------------

void PlayerViewController::beginAutoplayCounter()
{
    // The countdown starts from autoplaySeconds, and the knob goes to 0 and is locked until the
    // countdown is cancelled.
    timeLeftToAutoplay_ = autoplaySeconds;
    if (auto slider = scrubberSlider()) {
        slider->setValue(0);
        slider->setUserInteractionEnabled(false);
    }
    // The label's timer stopped with the episode left; the elapsed time follows the knob to 0.
    updateTimerLabel();
    // The label shows the full count at once, before the first tick.
    updateAutoplayLabelWithSecondsLeft(std::int32_t(autoplaySeconds));
    if (auto countdown = autoplayView())
        countdown->setHidden(false);
    // Any running timer is stopped first so two timers can't count down together.
    if (autoplayTimer_)
        autoplayTimer_->invalidate();
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    // Repeats every second; the weak capture does nothing once the controller is gone.
    autoplayTimer_ = platform::Timer::scheduled(1.0, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->updateAutoplayCounter();
    });
}

void PlayerViewController::updateAutoplayCounter()
{
    // E.g. starting from 3, the ticks show 2, 1 and 0, and the third tick logs the event and ends
    // the countdown.
    timeLeftToAutoplay_ -= 1;
    updateAutoplayLabelWithSecondsLeft(std::int32_t(timeLeftToAutoplay_));
    if (timeLeftToAutoplay_ > 0)
        return;
    analytics().logEvent(kGACategoryPlayer, kGAActionPlayAutoplay, autoplayLabelOf(program_.get()), 0);
    cancelAutoplayCounter();
    autoplayCounterReachedEnd();
}

void PlayerViewController::updateAutoplayLabelWithSecondsLeft(std::int32_t seconds)
{
    // Seconds are shown as a bare number with no unit.
    if (auto label = outlets_.autoplayLabel.lock())
        label->setText(QString::number(seconds));
}

void PlayerViewController::autoplayCounterReachedEnd()
{
    // Cleared so the play button's tap no longer skips a countdown.
    shouldAutoplay_ = false;
    // A screen that has had a ready report plays now; otherwise the coming report starts it.
    if (didReachReadyToPlay())
        readyToPlay();
}

void PlayerViewController::cancelAutoplayCounter()
{
    // With no countdown running, this only hides the view and unlocks the knob.
    if (auto countdown = autoplayView())
        countdown->setHidden(true);
    if (auto slider = scrubberSlider())
        slider->setUserInteractionEnabled(true);
    shouldAutoplay_ = false;
    if (autoplayTimer_)
        autoplayTimer_->invalidate();
}
