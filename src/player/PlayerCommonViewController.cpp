/*
 * Provides the shared base for player screens. On load it takes over from the mini player,
 * observes backgrounding, computes the tappable area and adds a tap-to-seek gesture to the
 * scrubber. The overlay fades in and out on tap. Two timers drive it: a one-shot idle timer that
 * hides the overlay, and a repeating timer that updates the time label. Engine callbacks keep the
 * play/pause image and the route state in step. The failure dialog, the transition picture and the
 * route button, which follows a marker view on every layout pass, finish the shared behaviour. The
 * outlets must be set before viewDidLoad, or the slider gesture and autoplay hiding are skipped.
 */
#include "player/PlayerCommonViewController.h"

#include "Views/CustomAlertView.h"
#include "Views/CustomButton.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaBackends.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/control/RouteButton.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/MinimizedPlayerView.h"
#include "player/ZULSlider.h"
#include "player/ZULPlayer.h"
#include "store/DataHandler.h"

using namespace platform::ui;

PlayerCommonViewController::PlayerCommonViewController() = default;

PlayerCommonViewController::~PlayerCommonViewController()
{
    // Every observation registered with this screen as observer is dropped, so no notification
    // reaches a destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PlayerCommonViewController::setPlayerOutlets(const PlayerOutlets& outlets)
{
    // These are plain copies; the getters used later return whatever was handed in here.
    airPlayPositioningView_ = outlets.airPlayPositioningView;
    controllerView_ = outlets.controllerView;
    autoplayView_ = outlets.autoplayView;
    transitionImageView_ = outlets.transitionImageView;
    exitButton_ = outlets.exitButton;
    playPauseButton_ = outlets.playPauseButton;
    scrubberSlider_ = outlets.scrubberSlider;
}

void PlayerCommonViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    // While the screen opens, the media framework finishes loading what the first picture needs.
    platform::media::MediaBackends::prepareToPlay();

    // A player screen takes over from the mini player.
    auto miniPlayer = MinimizedPlayerView::sharedInstance();
    // Marking the mini player not visible keeps the screen base from showing it over this player.
    // Clearing its programme ends the handover.
    miniPlayer->setIsVisible(false);
    if (miniPlayer->currentProgram())
        miniPlayer->setCurrentProgram(nullptr);

    didSetupPlayerDone_ = true;
    didReachReadyToPlay_ = false;
    if (auto autoplay = autoplayView())
        autoplay->setHidden(true);
    setLoadertintColor(Qt::white);

    // Closures hold the screen weakly, so observers, gestures and timers never keep a closed
    // player alive.
    std::weak_ptr<PlayerCommonViewController> weakSelf = sharedAs<PlayerCommonViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, Application::didEnterBackgroundNotification(), nullptr, [weakSelf](const platform::Notification&) {
            if (auto self = weakSelf.lock())
                self->appDidEnterBackground();
        });
    // This records that the background observer is registered, so exitButtonTapped removes it at
    // most once.
    observesBackground_ = true;

    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    // A central rectangle inset by touchAreaMargin on each side. With a margin of 0.1 on 812×375,
    // it starts at (81.2, 37.5) and measures 649.6×300.
    touchArea_ = QRectF(touchAreaMargin * screen.width(), touchAreaMargin * screen.height(),
                        (1 - 2 * touchAreaMargin) * screen.width(), (1 - 2 * touchAreaMargin) * screen.height());

    if (auto slider = scrubberSlider()) {
        slider->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
            if (auto self = weakSelf.lock())
                self->sliderTapped(tap);
        }));
    }

    // The route state is recorded at load, so a crash report shows whether an external screen was
    // in use.
    Tools::logCrashlyticsBool(isExternalScreenConnected(), kIsAirPlayOnCrashKey);
}

void PlayerCommonViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    stopActivityIndicator();
    invalidateTimePlayedTimer();

    // Local playback stops with the screen; playback on an external screen goes on.
    ZULPlayer::setDelegate(nullptr);
    ZULPlayer::sharedPlayer().thisViewWillDisappear(this);
    platform::media::AudioSession::shared().setActive(false);

    // The video layer is removed and released, so the next screen gets a layer of its own.
    if (playerLayer_ && playerLayer_->superlayer())
        playerLayer_->removeFromSuperlayer();
    playerLayer_.reset();
}

void PlayerCommonViewController::viewDidDisappear(bool animated)
{
    CommonViewController::viewDidDisappear(animated);
    // The idle timer is stopped here as well, so a pending hide does not fire after the screen has
    // gone.
    if (idleTimer_)
        idleTimer_->invalidate();
}

void PlayerCommonViewController::viewWillLayoutSubviews()
{
    CommonViewController::viewWillLayoutSubviews();
    // Runs on every layout pass, so the route button follows its marker through rotation and
    // resizing.
    placeAirPlayButton();
}

void PlayerCommonViewController::appDidEnterBackground()
{
    if (auto button = playPauseButton())
        button->setAlpha(1);
    stopActivityIndicator();
}

void PlayerCommonViewController::exitButtonTapped(View*)
{
    // Only the background observer is removed; other observations stay until destruction.
    if (observesBackground_) {
        platform::NotificationCenter::defaultCenter().removeObserver(this, Application::didEnterBackgroundNotification());
        observesBackground_ = false;
    }
}

void PlayerCommonViewController::startActivityIndicator()
{
    // Alpha 0 hides the button behind the spinner but keeps its place in the layout.
    if (auto button = playPauseButton())
        button->setAlpha(0);
    CommonViewController::startActivityIndicator();
}

void PlayerCommonViewController::stopActivityIndicator()
{
    if (auto button = playPauseButton())
        button->setAlpha(1);
    CommonViewController::stopActivityIndicator();
}

// --- The overlay -----------------------------------------------------------------------------------

void PlayerCommonViewController::showOrHideControls(GestureRecognizer& tap)
{
    // Taps outside the central area, or before the view loads, leave the overlay unchanged.
    if (!isViewLoaded() || !touchArea_.contains(tap.locationInView(view().get())))
        return;
    auto controls = controllerView();
    if (!controls)
        return;
    if (controls->isHidden()) {
        showControls();
        return;
    }
    // While the next episode counts down, the overlay stays.
    auto autoplay = autoplayView();
    // A hidden or missing autoplay view lets the tap hide the overlay.
    if (!autoplay || autoplay->isHidden())
        hideControls();
}

void PlayerCommonViewController::showControls()
{
    auto controls = controllerView();
    auto exit = exitButton();
    for (const auto& shown : {std::shared_ptr<View>(controls), std::shared_ptr<View>(exit)}) {
        if (shown) {
            shown->setHidden(false);
            // Controls start fully transparent, so the animation fades them in from zero.
            shown->setAlpha(0);
        }
    }
    std::weak_ptr<PlayerCommonViewController> weakSelf = sharedAs<PlayerCommonViewController>();
    View::animate(
        showControlsDuration,
        [controls, exit] {
            if (controls)
                controls->setAlpha(1);
            if (exit)
                exit->setAlpha(1);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            // The auto-hide is armed only while playing, so a paused player keeps the overlay up.
            if (self && ZULPlayer::sharedPlayer().isPlaying())
                self->resetIdleTimer();
        });
}

void PlayerCommonViewController::hideControls()
{
    // Hiding stops any pending auto-hide. It starts the time-label timer only if that timer is not
    // already running, so its rhythm is not reset.
    invalidateIdleTimer();
    if (!timePlayedTimer_ || !timePlayedTimer_->isValid())
        restartTimePlayedTimer();

    auto controls = controllerView();
    // If the overlay is already hidden, only the timer work above is done.
    if (!controls || controls->isHidden())
        return;
    auto exit = exitButton();
    View::animate(
        hideControlsDuration,
        [controls, exit] {
            controls->setAlpha(0);
            if (exit)
                exit->setAlpha(0);
        },
        [controls, exit](bool) {
            // Views are hidden only after the fade ends, so they stay visible while their alpha
            // goes to zero.
            controls->setHidden(true);
            if (exit)
                exit->setHidden(true);
        });
}

void PlayerCommonViewController::resetIdleTimer()
{
    // Cancelling first leaves at most one pending hide.
    invalidateIdleTimer();
    // With VoiceOver the overlay stays until the next tap.
    if (Accessibility::isVoiceOverRunning())
        return;
    std::weak_ptr<PlayerCommonViewController> weakSelf = sharedAs<PlayerCommonViewController>();
    // Non-repeating: fires once after idleSeconds.
    idleTimer_ = platform::Timer::scheduled(idleSeconds, false, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->hideControls();
    });
}

void PlayerCommonViewController::invalidateIdleTimer()
{
    if (idleTimer_ && idleTimer_->isValid())
        idleTimer_->invalidate();
}

void PlayerCommonViewController::restartTimePlayedTimer()
{
    invalidateTimePlayedTimer();
    std::weak_ptr<PlayerCommonViewController> weakSelf = sharedAs<PlayerCommonViewController>();
    // Repeating every timeLabelInterval until invalidated.
    timePlayedTimer_ = platform::Timer::scheduled(timeLabelInterval, true, [weakSelf](platform::Timer&) {
        if (auto self = weakSelf.lock())
            self->updateTimerLabel();
    });
}

void PlayerCommonViewController::invalidateTimePlayedTimer()
{
    if (timePlayedTimer_ && timePlayedTimer_->isValid())
        timePlayedTimer_->invalidate();
}

// --- Scrubbing ---------------------------------------------------------------------------------------

bool PlayerCommonViewController::isScrubbing() const
{
    auto slider = scrubberSlider();
    return slider && slider->isTracking();
}

void PlayerCommonViewController::sliderTapped(GestureRecognizer& tap)
{
    auto slider = scrubberSlider();
    // A zero width would divide by zero in the value calculation.
    if (!slider || slider->bounds().width() <= 0)
        return;
    // A tap is replayed as a full drag (start, change, end), so the same seek logic runs as for a
    // real scrub.
    scrubbingStarted(slider.get());
    const double x = tap.locationInView(slider.get()).x();
    // Linear mapping from x to the value. Example: min 0, max 100, width 200 and a tap at x = 50
    // give 0 + 50/200 × 100 = 25.
    const double value =
        slider->minimumValue() + x / slider->bounds().width() * (slider->maximumValue() - slider->minimumValue());
    slider->setValue(value, true);
    scrubberValueChanged(slider.get());
    scrubbingEnded(slider.get());
}

// --- The engine's callbacks ------------------------------------------------------------------------

void PlayerCommonViewController::syncPlayPauseButtons()
{
    if (auto button = playPauseButton()) {
        const bool playing = ZULPlayer::sharedPlayer().isPlaying();
        // The image follows the engine's state, showing the pause image while playing and the play
        // image otherwise.
        button->setImage(BundleImages::named(playing ? QStringLiteral("PauseButton") : QStringLiteral("PlayButton")),
                         ControlState::Normal);
    }
}

void PlayerCommonViewController::routeDidChange(bool externalPlaybackActive)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryPlayer, kGAActionAirPlay,
                                                         externalPlaybackActive ? kGALabelOn : kGALabelOff);
    Tools::logCrashlyticsBool(externalPlaybackActive, kIsAirPlayOnCrashKey);
    // Switching to an external screen brings up the overlay. Switching back re-arms the auto-hide.
    if (externalPlaybackActive)
        showControls();
    else
        resetIdleTimer();
}

bool PlayerCommonViewController::isExternalScreenConnected() const
{
    return ZULPlayer::sharedPlayer().isExternalPlaybackActive();
}

// --- Failure, transition picture, route button -----------------------------------------------------

void PlayerCommonViewController::showFailedToLoadProgramMessage()
{
    // The flag is tested and set on the main thread only, so two failures never show two dialogs.
    std::weak_ptr<PlayerCommonViewController> weakSelf = sharedAs<PlayerCommonViewController>();
    // Posting to the main loop puts the flag test and set on one thread.
    platform::MainLoop::post([weakSelf] {
        auto self = weakSelf.lock();
        // If a dialog is already up, a second failure is ignored.
        if (!self || self->isAlertViewShowing_)
            return;
        self->isAlertViewShowing_ = true;
        self->stopActivityIndicator();

        auto alert = std::make_shared<CustomAlertView>();
        // The alert's z position sets its place among the screen's layers.
        alert->layer()->setZPosition(alertZPosition);
        alert->showAlertOnTopOfView(
            self->view(), platform::LocalizedStrings::main().string(QStringLiteral("Unable to load program")),
            QStringLiteral("Prøv igjen"), QStringLiteral("Tilbake til programsiden"),
            [weakSelf] {
                if (auto screen = weakSelf.lock()) {
                    screen->retryLoadingPlayer();
                    // The flag is cleared in both button handlers, so a later failure can show the
                    // dialog again.
                    screen->isAlertViewShowing_ = false;
                }
            },
            [weakSelf] {
                if (auto screen = weakSelf.lock()) {
                    screen->exitButtonTapped(nullptr);
                    screen->isAlertViewShowing_ = false;
                }
            });
    });
}

void PlayerCommonViewController::setTransitionImage(const Image& image)
{
    auto imageView = transitionImageView();
    if (!imageView)
        return;
    // A non-null image is shown at once.
    if (!image.isNull()) {
        imageView->setImage(image);
        imageView->setHidden(false);
        return;
    }
    // A null image fades the view out, then hides it and restores alpha 1, so the next image
    // appears opaque.
    View::animate(
        transitionImageFadeDuration, [imageView] { imageView->setAlpha(0); },
        [imageView](bool) {
            imageView->setHidden(true);
            imageView->setAlpha(1);
        });
}

void PlayerCommonViewController::setUpAirPlay()
{
    if (!DataHandler::sharedDataHandler().isAirplaySupported())
        return;
    // One route button per screen; later calls keep it.
    if (airPlayButtonView_)
        return;
    auto controls = controllerView();
    if (!controls)
        return;
    auto button = std::make_shared<RouteButton>();
    button->setShowsTouchWhenHighlighted(true);
    airPlayButtonView_ = button;
    controls->addSubview(button);
    // The centre constraints are registered under names, so placeAirPlayButton can look them up on
    // each layout pass.
    view()->addConstraint(LayoutConstraint::make(airPlayCenterYIdentifier(), 1, 1));
    view()->addConstraint(LayoutConstraint::make(airPlayCenterXIdentifier(), 1, 1));
    view()->setNeedsLayout();
}

void PlayerCommonViewController::placeAirPlayButton()
{
    auto marker = airPlayPositioningView();
    // Placement waits until the button is in a view hierarchy, the marker exists and the screen is
    // loaded.
    if (!airPlayButtonView_ || !marker || !airPlayButtonView_->superview() || !isViewLoaded())
        return;
    auto centerX = view()->constraintNamed(airPlayCenterXIdentifier());
    auto centerY = view()->constraintNamed(airPlayCenterYIdentifier());
    // Without both named constraints the button is left where it is.
    if (!centerX || !centerY)
        return;
    // The marker's centre is converted into the button's superview coordinates, since the marker
    // may sit in another view. A marker with no superview uses its own centre unchanged.
    const QPointF markerCenter = marker->superview()
        ? marker->superview()->convertPointToView(marker->center(), airPlayButtonView_->superview())
        : marker->center();
    airPlayButtonView_->setCenter(QPointF(centerX->valueFor(markerCenter.x(), markerCenter.x()),
                                          centerY->valueFor(markerCenter.y(), markerCenter.y())));
}
