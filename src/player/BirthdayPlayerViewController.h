#pragma once

#include "player/PlayerCommonViewController.h"

#include <memory>

class BirthdayEmitterLayer;

namespace platform::ui {
class TapGestureRecognizer;
}

// The birthday song, scene "birthday": one fixed video fetched by its media id and played from
// its start. The profile picker opens it without animation and hands over its confetti, which
// falls over the screen until the video is ready; leaving then goes on to the main screen. The
// main screen's birthday tile opens it with the player transition; leaving zooms back.
class BirthdayPlayerViewController : public PlayerCommonViewController {
public:
    BirthdayPlayerViewController();
    ~BirthdayPlayerViewController() override;

    // The media-element service's id of the song (the setting "birthdaySongMediaId").
    static QString birthdaySongMediaId();
    static constexpr double transitionFadeSeconds = 1.0;
    static constexpr double controlsZPosition = 4;
    static constexpr double confettiZPosition = 4;

    // The profile picker's running confetti; null when the main screen opened the screen.
    const std::shared_ptr<BirthdayEmitterLayer>& birthdayEmitterLayer() const { return birthdayEmitterLayer_; }
    void setBirthdayEmitterLayer(std::shared_ptr<BirthdayEmitterLayer> layer) { birthdayEmitterLayer_ = std::move(layer); }
    const std::shared_ptr<platform::ui::View>& videoView() const { return videoView_; }

    // --- Life cycle ----------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // --- Loading -------------------------------------------------------------------------------
    // Fetches the song's stream URL and sets up the engine from 0.
    void initiateBirthdayVideo();
    void playerIsReady();
    void showFailedToLoadProgramMessage() override;
    void retryLoadingPlayer() override;

    // --- The engine's callbacks ----------------------------------------------------------------
    void readyToPlay() override;
    void playerReachedEnd() override;

    // --- Actions -------------------------------------------------------------------------------
    void playPauseButtonClicked(platform::ui::View* sender);
    void exitButtonClicked(platform::ui::View* sender);
    // The base's dialog and anything else that leaves the screen go the exit button's way.
    void exitButtonTapped(platform::ui::View* sender) override;

    // Whether the profile picker presented the screen.
    bool isPresentedByProfilePicker() const;
    // Whether the song has been asked for (first appearance or a retry).
    bool hasStarted() const { return hasStarted_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildScene();
    void layoutScene();

    std::shared_ptr<BirthdayEmitterLayer> birthdayEmitterLayer_;
    std::shared_ptr<platform::ui::View> videoView_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> controlsTap_;
    bool hasStarted_ = false;
    // Counts the requests for the song and the leaving of the screen, so that an answer to an
    // earlier request, or one arriving after the child has left, is dropped.
    std::uint64_t loadGeneration_ = 0;

    struct SceneViews;
    std::shared_ptr<SceneViews> scene_;
};
