/*
 * Plays one on-demand programme full screen through the shared engine. viewDidLoad hides the
 * controls, lays a black video view under the scene and adds a tap that toggles the overlay. Each
 * appearance runs a chain of requests: the programme afresh, then the media URL of its id, then
 * initiatePlayer hands the programme to the engine. A failure at any step opens the base's dialog,
 * whose retry starts the chain again. The engine's readyToPlay then shows the controls and calls
 * play, which keeps the idle and time timers running; pause stops them.
 */
#include "player/PlayerViewController.h"

#include "app/AppConstants.h"
#include "Views/CustomButton.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/StringHelper.h"
#include "helpers/TNSStreamingLogger.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <cmath>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

} // namespace

PlayerViewController::PlayerViewController() = default;

PlayerViewController::~PlayerViewController()
{
    // Stops notifications before the rest of the teardown so none reaches a half-destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    controllerDealloc();
}

void PlayerViewController::loadView()
{
    setView(std::make_shared<ScreenView>());
    // The frame uses the screen size regardless of orientation, so the scene is built at one fixed
    // size.
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    view()->setFrame(QRectF(QPointF(0, 0), screen));
    buildScene();
}

void PlayerViewController::viewWillLayoutSubviews()
{
    // The scene is laid out before the base's own layout runs.
    layoutScene();
    PlayerCommonViewController::viewWillLayoutSubviews();
}

void PlayerViewController::viewDidLoad()
{
    PlayerCommonViewController::viewDidLoad();

    Tools::logCrashlyticsBool(true, kIsOnDemandProgramCrashKey);
    isRecommendedViewVisible_ = false;
    setDidReachReadyToPlay(false);
    setDidScrubbingEnd(false);
    isInfoViewVisible_ = false;
    shouldAutoplay_ = false;
    isPrevTransitionStillNotDone_ = false;

    // The scrubber stays disabled until readyToPlay, so nothing can seek before the engine has an
    // item.
    if (auto slider = scrubberSlider())
        slider->setEnabled(false);
    if (auto controls = controllerView())
        controls->setHidden(true);
    if (auto info = outlets_.infoView.lock()) {
        info->setHidden(true);
        info->setUserInteractionEnabled(false);
    }
    if (auto button = outlets_.phoneInfoButton.lock())
        button->setUserInteractionEnabled(false);
    if (auto recommended = outlets_.recommendedView.lock())
        recommended->layer()->setZPosition(4);
    hideRecommednedProgramsView();

    if (auto subtitle = outlets_.subtitleButton.lock()) {
        auto profile = DataHandler::sharedDataHandler().currentUserProfile();
        // No profile, or a profile with no subtitle setting, counts as off, so the button starts
        // at half opacity.
        const bool on = profile && profile->isSubtitlesOn().value_or(false);
        subtitle->setAlpha(on ? 1.0 : 0.5);
        if (!isPad())
            subtitle->setImageEdgeInsets(QMarginsF(19, 21, 19, 21));
    }

    // From here on the engine's callbacks come to this screen; exitButtonTapped clears the
    // delegate again.
    ZULPlayer::setDelegate(sharedAs<PlayerDelegate>());
    setUpFontsAndColours();
    if (auto title = outlets_.infoTitle.lock())
        title->setText({});
    if (auto subtitle = outlets_.infoSubtitle.lock())
        subtitle->setText({});

    // A tap anywhere toggles the overlay, except on the recommendations, and lets the other
    // recognisers see the same touches.
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    controlsTap_ = std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
        if (auto self = weakSelf.lock())
            self->showOrHideControls(tap);
    });
    // The tap does not start when any tracked touch lies inside the recommendations collection, so
    // tapping a tile selects it without toggling the overlay. Without a live screen or collection
    // it always starts.
    controlsTap_->setShouldBegin([weakSelf](GestureRecognizer& tap) {
        auto self = weakSelf.lock();
        auto collection = self ? self->outlets_.recommendedCollectionView.lock() : nullptr;
        if (!collection)
            return true;
        for (const auto& touch : tap.trackedTouches()) {
            auto touched = touch->view();
            if (touched && touched->isDescendantOf(collection.get()))
                return false;
        }
        return true;
    });
    // Returning true lets the scrubber's tap, the collection and other recognisers handle the same
    // touch.
    controlsTap_->setShouldRecognizeSimultaneously([](GestureRecognizer&, GestureRecognizer&) { return true; });
    view()->addGestureRecognizer(controlsTap_);

    // The picture's own view, below everything else of the scene.
    videoView_ = std::make_shared<View>(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    videoView_->setBackgroundColor(Qt::black);
    videoView_->setAccessibilityIdentifier(QStringLiteral("videoView"));
    // The video view goes directly below the animation picture when there is one, otherwise at the
    // bottom of the view's subviews.
    if (auto animation = outlets_.animationImageView.lock())
        view()->insertSubviewBelow(videoView_, animation.get());
    else
        view()->insertSubview(videoView_, 0);

    // Pad drops the description's fixed phone height; phone drops the description's top constraint
    // from the controls. Each constraint is removed only when its outlet and owner still exist.
    if (isPad()) {
        if (auto text = outlets_.descriptionTextView.lock(); text && outlets_.descriptionTextViewPhoneHeight.lock())
            text->removeConstraint(outlets_.descriptionTextViewPhoneHeight.lock());
    } else if (auto controls = controllerView(); controls && outlets_.descriptionTextViewTopConstraint.lock()) {
        controls->removeConstraint(outlets_.descriptionTextViewTopConstraint.lock());
    }
}

void PlayerViewController::setUpFontsAndColours()
{
    const bool pad = isPad();
    const QFont timeFont = Fonts::font(kFontLFTEticaBold, pad ? 15 : 12);
    // Pad gets larger sizes throughout: the time labels are 15 on pad and 12 on phone, for
    // example.
    for (const auto& weak : {outlets_.timePlayedLabel, outlets_.totalTimeLabel}) {
        if (auto label = weak.lock())
            label->setFont(timeFont);
    }
    const QFont autoplayFont = Fonts::font(kFontLFTEticaBook, pad ? 20 : 19);
    for (const auto& weak : {outlets_.autoplayLeftLabel, outlets_.autoplayRightLabel}) {
        if (auto label = weak.lock()) {
            label->setFont(autoplayFont);
            label->setTextColor(Qt::white);
        }
    }
    if (auto label = outlets_.autoplayLabel.lock()) {
        label->setFont(Fonts::font(kFontLFTEticaSemiBold, pad ? 75 : 50));
        label->setTextColor(Tools::getThemeMainColor());
    }
    if (auto label = outlets_.seeMoreTitle.lock())
        label->setFont(Fonts::font(kFontLFTEticaSemiBold, pad ? 35 : 22));
}

void PlayerViewController::viewWillAppear(bool animated)
{
    PlayerCommonViewController::viewWillAppear(animated);
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenPlayer);
}

void PlayerViewController::viewDidAppear(bool animated)
{
    PlayerCommonViewController::viewDidAppear(animated);
    // The programme is fetched on every appearance, not only the first.
    loadProgramFromJson();
    fetchNeighbourEpisodeImages();
}

void PlayerViewController::viewWillDisappear(bool animated)
{
    PlayerCommonViewController::viewWillDisappear(animated);
    // Stops the countdown to the next programme so it cannot fire after the screen has left.
    if (autoplayTimer_)
        autoplayTimer_->invalidate();
}

// --- Loading -----------------------------------------------------------------------------------------

void PlayerViewController::loadProgramFromJson()
{
    if (auto imageView = transitionImageView())
        imageView->setHidden(false);
    startActivityIndicator();
    if (auto button = playPauseButton())
        button->setAlpha(0);

    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    const QVariant programId = program_ && program_->programId() ? QVariant(*program_->programId()) : QVariant();
    // Without a programme or an id there is nothing to request, so the dialog opens at once.
    if (!programId.isValid()) {
        // Nothing to ask for: the request could not even be made.
        showFailedToLoadProgramMessage();
        return;
    }
    JsonFetcher::sharedFetcher().fetchProgramInfoForProgram(
        programId,
        [weakSelf](const std::shared_ptr<Program>& fetched) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (!fetched) {
                self->showFailedToLoadProgramMessage();
                return;
            }
            if (auto subtitle = self->outlets_.subtitleButton.lock()) {
                auto width = self->outlets_.subtitleButtonWidthConstraint.lock();
                // With subtitles the button gets a width of 60 and full opacity. Without them it
                // becomes invisible but keeps a narrow width (20 on pad, 10 on phone), so the
                // buttons beside it keep a gap.
                if (fetched->hasSubtitles().value_or(false)) {
                    if (width)
                        width->setConstant(60);
                    subtitle->setAlpha(1.0);
                } else {
                    if (width)
                        width->setConstant(isPad() ? 20 : 10);
                    subtitle->setAlpha(0);
                }
                self->view()->setNeedsLayout();
            }
            const QString mediaId = fetched->programId().value_or(QString());
            // The media URL is requested for the freshly fetched programme's id, with 0 as the
            // second argument.
            JsonFetcher::sharedFetcher().fetchMediaURL(
                mediaId, 0,
                [weakSelf, fetched](const QString& url, bool, const QJsonObject&) {
                    auto self = weakSelf.lock();
                    if (!self)
                        return;
                    // An empty URL is stored as no URL, so the check below treats it as a failure.
                    fetched->setMediaUrl(url.isEmpty() ? std::nullopt : std::optional<QString>(url));
                    if (fetched->mediaUrl()) {
                        // program_ is replaced by the fetched copy only once it has a URL, so
                        // initiatePlayer always passes the engine a playable programme.
                        self->program_ = fetched;
                        self->initiatePlayer();
                    } else {
                        self->showFailedToLoadProgramMessage();
                    }
                    // The information is filled whether or not a URL came back.
                    self->setProgramInfo();
                    Tools::logCrashlyticsObject(fetched->programId().value_or(QString()), kProgramIdCrashKey);
                },
                [weakSelf](const FetchError&) {
                    if (auto self = weakSelf.lock()) {
                        // This failure also sets the set-up flag, which allows initiatePlayer to
                        // proceed on a later try.
                        self->setDidSetupPlayerDone(true);
                        self->showFailedToLoadProgramMessage();
                    }
                });
        },
        [weakSelf](const FetchError&) {
            if (auto self = weakSelf.lock())
                self->showFailedToLoadProgramMessage();
        });
}

void PlayerViewController::initiatePlayer()
{
    // One engine set-up at a time.
    if (!didSetupPlayerDone())
        return;
    setDidSetupPlayerDone(false);
    std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    ZULPlayer::sharedPlayer().setUpWithProgram(
        program_,
        [weakSelf] {
            // The engine's completion may arrive off the main thread; the screen's work is posted
            // to the main loop.
            platform::MainLoop::post([weakSelf] {
                if (auto self = weakSelf.lock()) {
                    self->playerIsReady();
                    self->setDidSetupPlayerDone(true);
                    self->loadRecommendedView();
                }
            });
        },
        [weakSelf](const platform::media::Error&) {
            if (auto self = weakSelf.lock()) {
                self->setDidSetupPlayerDone(true);
                self->showFailedToLoadProgramMessage();
            }
        });
}

void PlayerViewController::playerIsReady()
{
    // Any earlier layer is detached first, so a repeated set-up does not stack two pictures in the
    // video view.
    if (playerLayer() && playerLayer()->superlayer())
        playerLayer()->removeFromSuperlayer();
    setUpAirPlay();

    auto layer = ZULPlayer::sharedPlayer().playerLayer();
    setPlayerLayer(layer);
    if (layer && videoView_) {
        // The engine's layer fills the video view's bounds at the moment it is attached.
        layer->setFrame(videoView_->bounds());
        videoView_->layer()->addSublayer(layer);
    }
    if (auto exit = exitButton())
        exit->layer()->setZPosition(4);
    if (auto controls = controllerView())
        controls->layer()->setZPosition(4);
    ZULPlayer::sharedPlayer().removeSubtitle();
}

// --- The engine's callbacks --------------------------------------------------------------------------

QString PlayerViewController::spokenDuration(std::int64_t seconds)
{
    // For example, 3725 seconds gives 1 hour (3725 / 3600), 2 minutes (125 / 60) and 5 seconds,
    // read out as "1 timer, 2 minutter og 5 sekunder".
    return QStringLiteral("%1 timer, %2 minutter og %3 sekunder")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60)
        .arg(seconds % 60);
}

void PlayerViewController::fillTotalTimeLabel()
{
    auto label = outlets_.totalTimeLabel.lock();
    if (!label)
        return;
    const float duration = currentItemDuration();
    // A NaN, infinite, zero or negative duration shows as 0; otherwise the fraction is dropped, so
    // 61.9 shows as 61 seconds.
    const std::int64_t seconds = std::isfinite(duration) && duration > 0 ? std::int64_t(duration) : 0;
    label->setText(StringHelper::convertSecondsToTimeString(std::int32_t(seconds), false));
    label->setAccessibilityLabel(QStringLiteral("Total tid"));
    label->setAccessibilityValue(spokenDuration(seconds));
}

void PlayerViewController::readyToPlay()
{
    stopActivityIndicator();
    setDidReachReadyToPlay(true);
    if (auto button = playPauseButton())
        button->setAlpha(1);
    // The duration is read from the engine here, so the total-time label shows the current item's
    // length.
    setCurrentItemDuration(float(ZULPlayer::sharedPlayer().currentDuration()));
    fillTotalTimeLabel();
    setSkipButtonsVisibleIfAvailable();

    // With autoplay pending, only the scrubber and the play/pause picture are brought up to date;
    // the controls stay hidden and playback does not start.
    if (shouldAutoplay_) {
        // The next programme waits for its countdown.
        syncScrubber();
        syncPlayPauseButtons();
        return;
    }

    if (auto gradient = outlets_.gradientView.lock())
        gradient->setHidden(false);
    if (auto controls = controllerView()) {
        controls->setHidden(false);
        controls->setAlpha(1);
    }
    if (auto exit = exitButton()) {
        exit->setHidden(false);
        exit->setAlpha(1);
    }
    if (isPad()) {
        std::vector<std::shared_ptr<View>> details;
        for (const std::shared_ptr<View>& view :
             {std::shared_ptr<View>(outlets_.ageLabel.lock()), std::shared_ptr<View>(outlets_.availabilityLabel.lock()),
              std::shared_ptr<View>(outlets_.descriptionTextView.lock()), std::shared_ptr<View>(outlets_.ageImageView.lock()),
              std::shared_ptr<View>(outlets_.availableTimeImageView.lock()),
              std::shared_ptr<View>(outlets_.separatorImageView.lock())}) {
            if (view)
                details.push_back(view);
        }
        // On pad the details that exist fade in together over one second.
        View::animate(1.0, [details] {
            for (const auto& view : details)
                view->setAlpha(1);
        });
    }
    if (auto imageView = transitionImageView()) {
        View::animate(
            1.0, [imageView] { imageView->setAlpha(0); },
            [imageView](bool) {
                imageView->setHidden(true);
                imageView->setAlpha(1);
            });
    }

    const QString programId = program_ ? program_->programId().value_or(QString()) : QString();
    const QString title = program_ ? program_->title().value_or(QString()) : QString();
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryPlayer, kGAActionProgramPlayed,
                                                         Tools::makeLogLabelProgramId(programId, title));

    // Scrubbing and the episode buttons become usable only now, after play has started.
    if (auto slider = scrubberSlider())
        slider->setEnabled(true);
    play();
    for (const auto& weak : {outlets_.previousEpisodeButton, outlets_.nextEpisodeButton}) {
        if (auto button = weak.lock())
            button->setEnabled(true);
    }
}

void PlayerViewController::likelyToKeepUp()
{
    // While the stream has not reached readyToPlay, buffering news starts the engine set-up again
    // rather than refreshing the labels.
    if (!didReachReadyToPlay()) {
        initiatePlayer();
        return;
    }
    fillTotalTimeLabel();
    // The play/pause picture is synced only while the engine plays.
    if (ZULPlayer::sharedPlayer().isPlaying())
        syncPlayPauseButtons();
    stopActivityIndicator();
}

// --- Playing -----------------------------------------------------------------------------------------

void PlayerViewController::play()
{
    // Playing restarts the idle timer that hides the overlay and the repeating timer that updates
    // the played time; pause stops both.
    resetIdleTimer();
    ZULPlayer::sharedPlayer().play();
    syncPlayPauseButtons();
    restartTimePlayedTimer();

    auto& meter = TNSStreamingLogger::sharedTNSStreamingLogger();
    // The streaming meter is set up and started only when it is not already logging and set-up
    // succeeds for this programme and video view.
    if (!meter.isLogging() && meter.setupStreamingLogger(program_.get(), videoView_))
        meter.startLogging();
}

void PlayerViewController::pause()
{
    invalidateIdleTimer();
    ZULPlayer::sharedPlayer().pause();
    syncPlayPauseButtons();
    invalidateTimePlayedTimer();
}

// --- Overrides of the base ---------------------------------------------------------------------------

void PlayerViewController::retryLoadingPlayer()
{
    // A retry starts again from the programme request, not from the media URL.
    loadProgramFromJson();
}

void PlayerViewController::exitButtonTapped(View*)
{
    // The delegate is cleared first, so engine callbacks stop arriving during the clean-up and
    // dismissal.
    ZULPlayer::setDelegate(nullptr);
    cleanBeforeExitPlayer();
    dismiss(true);
}

void PlayerViewController::cleanBeforeExitPlayer()
{
    // The base's handler runs first; it ends the observation of the app going to the background.
    PlayerCommonViewController::exitButtonTapped(nullptr);
    // A running countdown is cancelled before the watched time is saved and playback handed over.
    if (shouldAutoplay_)
        cancelAutoplayCounter();
    saveInfoAndCleanupBeforeExit();
    if (auto collection = outlets_.recommendedCollectionView.lock())
        collection->removeFromSuperview();
}

void PlayerViewController::internetConnectionAvailable()
{
    // Regaining the connection re-enables the scrubber; losing it disables it. Either way the
    // spinner stops.
    if (auto slider = scrubberSlider())
        slider->setEnabled(true);
    stopActivityIndicator();
}

void PlayerViewController::internetConnectionNotAvailable()
{
    if (auto slider = scrubberSlider())
        slider->setEnabled(false);
    stopActivityIndicator();
}

