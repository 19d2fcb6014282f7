/*
 * Plays a birthday song full screen on the shared player engine. On its first appearance it
 * fetches the song's media URL, gives the engine a program for it, and once the engine is ready it
 * places the engine's video layer, reveals the controls and fades out the transition picture.
 * Every asynchronous answer carries a load generation and is ignored unless that generation is
 * still current; exiting bumps it. When the profile picker presented it, the picker's confetti
 * keeps falling over the picture until the song can play, and exiting goes on to the main screen
 * instead of dismissing.
 */
#include "player/BirthdayPlayerViewController.h"

#include "Views/BirthdayEmitterLayer.h"
#include "Views/CustomAlertView.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "network/JsonFetcher.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/Settings.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/ZULPlayer.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

using namespace platform::ui;

BirthdayPlayerViewController::BirthdayPlayerViewController() = default;

BirthdayPlayerViewController::~BirthdayPlayerViewController()
{
    controllerDealloc();
}

QString BirthdayPlayerViewController::birthdaySongMediaId()
{
    // Read on each load attempt, so a changed setting applies to the next try.
    return platform::Settings::instance().value(QStringLiteral("birthdaySongMediaId"));
}

void BirthdayPlayerViewController::loadView()
{
    setView(std::make_shared<ScreenView>());
    // The view is sized to the screen independent of orientation before buildScene runs, so the
    // scene is built against that size.
    view()->setFrame(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    buildScene();
}

void BirthdayPlayerViewController::viewDidLoad()
{
    PlayerCommonViewController::viewDidLoad();
    ZULPlayer::setDelegate(sharedAs<PlayerDelegate>());
    // The play/pause button stays invisible until readyToPlay sets its alpha back to 1.
    if (auto button = playPauseButton())
        button->setAlpha(0);
    std::weak_ptr<BirthdayPlayerViewController> weakSelf = sharedAs<BirthdayPlayerViewController>();
    // The recognizer's callback holds only a weak reference, so the view owning the recognizer
    // does not keep this screen alive through it.
    controlsTap_ = std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
        if (auto self = weakSelf.lock())
            self->showOrHideControls(tap);
    });
    view()->addGestureRecognizer(controlsTap_);
}

bool BirthdayPlayerViewController::isPresentedByProfilePicker() const
{
    return std::dynamic_pointer_cast<SelectUserViewController>(presentingViewController()) != nullptr;
}

void BirthdayPlayerViewController::viewWillAppear(bool animated)
{
    PlayerCommonViewController::viewWillAppear(animated);
    // The confetti is moved here only when the picker presented this screen and a confetti layer
    // exists.
    if (!isPresentedByProfilePicker() || !birthdayEmitterLayer_)
        return;
    // The picker's confetti goes on falling from half a screen above the top edge, over the
    // picture shown while the song loads.
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    birthdayEmitterLayer_->setEmitterPosition(QPointF(screen.width() / 2, -screen.height() / 2));
    birthdayEmitterLayer_->setZPosition(confettiZPosition);
    auto picture = transitionImageView();
    // Detached from its old place before inserting; it goes just above the transition picture when
    // that picture's layer sits directly in this view's layer, otherwise on top of all sublayers.
    if (birthdayEmitterLayer_->superlayer())
        birthdayEmitterLayer_->removeFromSuperlayer();
    if (picture && picture->layer()->superlayer() == view()->layer().get())
        view()->layer()->insertSublayerAbove(birthdayEmitterLayer_, picture->layer().get());
    else
        view()->layer()->addSublayer(birthdayEmitterLayer_);
}

void BirthdayPlayerViewController::viewDidAppear(bool animated)
{
    PlayerCommonViewController::viewDidAppear(animated);
    // Only the first appearance starts the song; coming back from a screen above it does not.
    if (hasStarted_)
        return;
    initiateBirthdayVideo();
}

void BirthdayPlayerViewController::viewWillLayoutSubviews()
{
    layoutScene();
    PlayerCommonViewController::viewWillLayoutSubviews();
}

// --- Loading -----------------------------------------------------------------------------------------

void BirthdayPlayerViewController::initiateBirthdayVideo()
{
    // Set before the fetch, so a second viewDidAppear while loading does not start another load.
    hasStarted_ = true;
    startActivityIndicator();
    // Each attempt takes a new generation, and answers compare against the current one: after a
    // retry makes generation 2, a late answer for generation 1 is dropped, as is any answer
    // arriving after exit has bumped it.
    const std::uint64_t generation = ++loadGeneration_;
    std::weak_ptr<BirthdayPlayerViewController> weakSelf = sharedAs<BirthdayPlayerViewController>();
    JsonFetcher::sharedFetcher().fetchMediaURL(
        birthdaySongMediaId(), 0,
        [weakSelf, generation](const QString& url, bool, const QJsonObject&) {
            auto self = weakSelf.lock();
            if (!self || generation != self->loadGeneration_)
                return;
            // An empty URL is treated as a failure to load.
            if (url.isEmpty()) {
                self->showFailedToLoadProgramMessage();
                return;
            }
            auto song = std::make_shared<Program>();
            song->setMediaUrl(url);
            if (auto picture = self->transitionImageView())
                picture->setHidden(false);
            // The song always starts from its beginning.
            ZULPlayer::sharedPlayer().setGlobalStartTime(0);
            ZULPlayer::sharedPlayer().setUpWithProgram(
                song,
                [weakSelf, generation] {
                    // Readiness is posted to the main loop, and the generation is checked again
                    // when it runs, since an exit or retry may have changed it meanwhile.
                    platform::MainLoop::post([weakSelf, generation] {
                        auto screen = weakSelf.lock();
                        if (screen && generation == screen->loadGeneration_)
                            screen->playerIsReady();
                    });
                },
                [weakSelf, generation](const platform::media::Error&) {
                    auto screen = weakSelf.lock();
                    if (screen && generation == screen->loadGeneration_)
                        screen->showFailedToLoadProgramMessage();
                });
        },
        [weakSelf, generation](const FetchError&) {
            auto self = weakSelf.lock();
            if (self && generation == self->loadGeneration_)
                self->showFailedToLoadProgramMessage();
        });
}

void BirthdayPlayerViewController::playerIsReady()
{
    // Any earlier player layer is detached first, so a retried load does not stack a second video
    // layer.
    if (playerLayer() && playerLayer()->superlayer())
        playerLayer()->removeFromSuperlayer();
    auto layer = ZULPlayer::sharedPlayer().playerLayer();
    setPlayerLayer(layer);
    // The new layer fills the video view; without a video view it is only recorded.
    if (layer && videoView_) {
        layer->setFrame(videoView_->bounds());
        videoView_->layer()->addSublayer(layer);
    }
    if (auto controls = controllerView())
        controls->layer()->setZPosition(controlsZPosition);
    auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    // Subtitles show only when the current profile has them on; no profile, or an unset value,
    // counts as off.
    if (profile && profile->isSubtitlesOn().value_or(false))
        ZULPlayer::sharedPlayer().showSubtitle();
    else
        ZULPlayer::sharedPlayer().removeSubtitle();
}

void BirthdayPlayerViewController::showFailedToLoadProgramMessage()
{
    std::weak_ptr<BirthdayPlayerViewController> weakSelf = sharedAs<BirthdayPlayerViewController>();
    // Posted to the main loop; the isAlertViewShowing check there means repeated failures show a
    // single alert.
    platform::MainLoop::post([weakSelf] {
        auto self = weakSelf.lock();
        if (!self || self->isAlertViewShowing())
            return;
        self->setIsAlertViewShowing(true);
        self->stopActivityIndicator();
        auto alert = std::make_shared<CustomAlertView>();
        alert->layer()->setZPosition(alertZPosition);
        alert->showAlertOnTopOfView(
            self->view(), platform::LocalizedStrings::main().string(QStringLiteral("Unable to load program")),
            QStringLiteral("Prøv igjen"), QStringLiteral("Lukk"),
            [weakSelf] {
                // Both choices clear the showing flag after their action, so a later failure can
                // alert again.
                if (auto screen = weakSelf.lock()) {
                    screen->retryLoadingPlayer();
                    screen->setIsAlertViewShowing(false);
                }
            },
            [weakSelf] {
                if (auto screen = weakSelf.lock()) {
                    screen->exitButtonClicked(nullptr);
                    screen->setIsAlertViewShowing(false);
                }
            });
    });
}

void BirthdayPlayerViewController::retryLoadingPlayer()
{
    initiateBirthdayVideo();
}

// --- The engine's callbacks --------------------------------------------------------------------------

void BirthdayPlayerViewController::readyToPlay()
{
    stopActivityIndicator();
    // The picker's confetti stops emitting once the song can play.
    if (isPresentedByProfilePicker() && birthdayEmitterLayer_)
        birthdayEmitterLayer_->stopCellsEmitting();
    if (auto button = playPauseButton())
        button->setAlpha(1);
    setCurrentItemDuration(float(ZULPlayer::sharedPlayer().currentDuration()));
    if (auto controls = controllerView()) {
        controls->setHidden(false);
        controls->setAlpha(1);
    }
    if (auto exit = exitButton()) {
        exit->setHidden(false);
        exit->setAlpha(1);
    }
    setDidReachReadyToPlay(true);
    resetIdleTimer();
    ZULPlayer::sharedPlayer().play();
    // The picture fades over transitionFadeSeconds, then is hidden with its alpha restored, so
    // when a retry unhides it, it shows opaque.
    if (auto picture = transitionImageView()) {
        View::animate(
            transitionFadeSeconds, [picture] { picture->setAlpha(0); },
            [picture](bool) {
                picture->setHidden(true);
                picture->setAlpha(1);
            });
    }
}

void BirthdayPlayerViewController::playerReachedEnd()
{
    // The song's end exits the same way the exit button does.
    exitButtonClicked(nullptr);
}

// --- Actions -----------------------------------------------------------------------------------------

void BirthdayPlayerViewController::playPauseButtonClicked(View*)
{
    syncPlayPauseButtons();
    auto& engine = ZULPlayer::sharedPlayer();
    // Pausing invalidates the idle timer and playing resets it, the same pairing readyToPlay uses
    // when playback starts.
    if (engine.isPlaying()) {
        invalidateIdleTimer();
        engine.pause();
    } else {
        resetIdleTimer();
        engine.play();
    }
}

void BirthdayPlayerViewController::exitButtonTapped(View* sender)
{
    exitButtonClicked(sender);
}

void BirthdayPlayerViewController::exitButtonClicked(View*)
{
    PlayerCommonViewController::exitButtonTapped(nullptr);
    // From the picker this screen stays alive beneath the main screen: an answer still on its
    // way must not give the song to the shared engine.
    ++loadGeneration_;
    // The song is never handed to the mini player.
    ZULPlayer::sharedPlayer().pause();
    if (isPresentedByProfilePicker()) {
        // From the picker the way goes on to the main screen, over this one.
        if (presentedViewController())
            return;
        // Reached only while nothing is presented above yet, so repeated exits present the main
        // screen once.
        if (auto ocean = Storyboard::instantiate(kMainStoryboard, kOceanScene))
            present(ocean, false);
        return;
    }
    // Outside the picker the screen is dismissed with animation.
    dismiss(true);
}
