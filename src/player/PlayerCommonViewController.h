#pragma once

#include "Views/CommonViewController.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/image/Image.h"
#include "player/PlayerDelegate.h"

class CustomButton;
class ZULSlider;

#include <QRectF>

#include <memory>

namespace platform::ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class LayoutConstraint;
class VideoLayer;
class View;
}

// What the player screens share: the control overlay that a tap in the screen's central area
// shows and hides (and that hides by itself 4 s into playing), the play/pause picture, a tap on
// the scrubber seeking there, the route button, the load-failure dialog with its retry, the
// picture shown while the screen opens, and the hand-over of playback when the screen goes.
// The engine's callbacks arrive here; most are hooks the screens fill.
//
// The scene of each screen builds the views and gives the base its outlets (setPlayerOutlets);
// the base adds the scrubber's tap and lays the route button on its marker.
class PlayerCommonViewController : public CommonViewController, public PlayerDelegate {
public:
    PlayerCommonViewController();
    ~PlayerCommonViewController() override;

    static constexpr double idleSeconds = 4.0;
    static constexpr double timeLabelInterval = 0.2;
    static constexpr double showControlsDuration = 0.15;
    static constexpr double hideControlsDuration = 0.5;
    static constexpr double transitionImageFadeDuration = 0.5;
    // Taps toggle the overlay only this far in from every edge (a share of each side).
    static constexpr double touchAreaMargin = 0.05;
    static constexpr double alertZPosition = 10;
    // The identifiers of the route button's two centre constraints in the screen's view.
    static QString airPlayCenterXIdentifier() { return QStringLiteral("airPlayButtonCenterX"); }
    static QString airPlayCenterYIdentifier() { return QStringLiteral("airPlayButtonCenterY"); }

    // --- State ------------------------------------------------------------------------------------
    bool didScrubbingEnd() const { return didScrubbingEnd_; }
    void setDidScrubbingEnd(bool ended) { didScrubbingEnd_ = ended; }
    bool didReachReadyToPlay() const { return didReachReadyToPlay_; }
    void setDidReachReadyToPlay(bool reached) { didReachReadyToPlay_ = reached; }
    bool didSetupPlayerDone() const { return didSetupPlayerDone_; }
    void setDidSetupPlayerDone(bool done) { didSetupPlayerDone_ = done; }
    bool isAlertViewShowing() const { return isAlertViewShowing_; }
    float currentItemDuration() const { return currentItemDuration_; }
    void setCurrentItemDuration(float seconds) { currentItemDuration_ = seconds; }
    QRectF touchArea() const { return touchArea_; }
    const std::shared_ptr<platform::ui::VideoLayer>& playerLayer() const { return playerLayer_; }
    const std::shared_ptr<platform::Timer>& idleTimer() const { return idleTimer_; }
    const std::shared_ptr<platform::Timer>& timePlayedTimer() const { return timePlayedTimer_; }
    const std::shared_ptr<platform::ui::View>& airPlayButtonView() const { return airPlayButtonView_; }

    // --- Outlets (held weakly; the scene's views own them) -----------------------------------------
    std::shared_ptr<platform::ui::View> airPlayPositioningView() const { return airPlayPositioningView_.lock(); }
    std::shared_ptr<platform::ui::View> controllerView() const { return controllerView_.lock(); }
    std::shared_ptr<platform::ui::View> autoplayView() const { return autoplayView_.lock(); }
    std::shared_ptr<platform::ui::ImageView> transitionImageView() const { return transitionImageView_.lock(); }
    std::shared_ptr<platform::ui::Button> exitButton() const { return exitButton_.lock(); }
    std::shared_ptr<CustomButton> playPauseButton() const { return playPauseButton_.lock(); }
    std::shared_ptr<ZULSlider> scrubberSlider() const { return scrubberSlider_.lock(); }

    // --- Life cycle ----------------------------------------------------------------------------------
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    virtual void appDidEnterBackground();
    // Ends the observation of the app going to the background; the screens override it to leave.
    virtual void exitButtonTapped(platform::ui::View* sender);
    virtual void cleanBeforeExitPlayer() { }

    void startActivityIndicator() override;
    void stopActivityIndicator() override;

    // --- The overlay -------------------------------------------------------------------------------
    // The screens' tap recognisers send this.
    virtual void showOrHideControls(platform::ui::GestureRecognizer& tap);
    virtual void showControls();
    virtual void hideControls();
    void resetIdleTimer();
    void invalidateIdleTimer();

    // --- Scrubbing -----------------------------------------------------------------------------------
    bool isScrubbing() const;
    // A tap on the scrubber: the same start, change and end as a drag to that point.
    void sliderTapped(platform::ui::GestureRecognizer& tap);
    virtual void scrubbingStarted(platform::ui::Control* slider) { (void) slider; }
    virtual void scrubbingEnded(platform::ui::Control* slider) { (void) slider; }
    virtual void scrubberValueChanged(platform::ui::Control* slider) { (void) slider; }

    // --- The engine's callbacks --------------------------------------------------------------------
    void syncPlayPauseButtons() override;
    void readyToPlay() override { }
    void playerReachedEnd() override { }
    void likelyToKeepUp() override { }
    void routeDidChange(bool externalPlaybackActive) override;
    void logAirPlay() { }

    // --- Failure, transition picture, route button ------------------------------------------------
    // The load-failure dialog, one at a time; safe to call from any thread.
    virtual void showFailedToLoadProgramMessage();
    // The dialog's retry.
    virtual void retryLoadingPlayer() { }
    // Shows the picture in transitionImageView; a null picture fades it out.
    void setTransitionImage(const platform::ui::Image& image);
    // Lays the route button on its marker in the controls, once per screen, when the AirPlay
    // setting is on.
    void setUpAirPlay();
    bool isExternalScreenConnected() const;

protected:
    // The base's set-up; the scene's outlets must be in place (set in loadView).
    void viewDidLoad() override;

    struct PlayerOutlets {
        std::shared_ptr<platform::ui::View> airPlayPositioningView;
        std::shared_ptr<platform::ui::View> controllerView;
        std::shared_ptr<platform::ui::View> autoplayView;
        std::shared_ptr<platform::ui::ImageView> transitionImageView;
        std::shared_ptr<platform::ui::Button> exitButton;
        std::shared_ptr<CustomButton> playPauseButton;
        std::shared_ptr<ZULSlider> scrubberSlider;
    };
    void setPlayerOutlets(const PlayerOutlets& outlets);
    void setPlayerLayer(std::shared_ptr<platform::ui::VideoLayer> layer) { playerLayer_ = std::move(layer); }
    // For screens with a failure dialog of their own: one dialog open at a time.
    void setIsAlertViewShowing(bool showing) { isAlertViewShowing_ = showing; }
    // A repeating 0.2 s timer sending updateTimerLabel, replacing a valid one.
    void restartTimePlayedTimer();
    void invalidateTimePlayedTimer();

private:
    void placeAirPlayButton();

    bool didScrubbingEnd_ = false;
    bool didReachReadyToPlay_ = false;
    bool didSetupPlayerDone_ = false;
    bool isAlertViewShowing_ = false;
    std::weak_ptr<platform::ui::View> airPlayPositioningView_;
    std::weak_ptr<platform::ui::View> controllerView_;
    std::weak_ptr<platform::ui::View> autoplayView_;
    std::weak_ptr<platform::ui::ImageView> transitionImageView_;
    std::weak_ptr<platform::ui::Button> exitButton_;
    std::weak_ptr<CustomButton> playPauseButton_;
    std::weak_ptr<ZULSlider> scrubberSlider_;
    std::shared_ptr<platform::ui::VideoLayer> playerLayer_;
    std::shared_ptr<platform::Timer> idleTimer_;
    std::shared_ptr<platform::Timer> timePlayedTimer_;
    float currentItemDuration_ = 0;
    std::shared_ptr<platform::ui::View> airPlayButtonView_;
    QRectF touchArea_;
    bool observesBackground_ = false;
};
