#pragma once

#include "player/OnDemandPlayerSetters.h"
#include "player/PlayerCommonViewController.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/text/AttributedText.h"

#include <QSizeF>
#include <QList>

#include <functional>
#include <optional>

#include <memory>

class Program;
class ToastView;

namespace platform::ui {
class CollectionView;
class GradientLayer;
class Label;
class TapGestureRecognizer;
class TextView;
}

// The full-screen player of on-demand programmes, scene "Player". It plays one programme at a
// time through the engine: on appearing it fetches the programme afresh, then the stream URL of
// its first part, then sets up the engine; once the engine is ready it shows the controls and
// plays. Any failure on the way shows the base's dialog, whose retry starts again from the
// programme request.
//
// The presenter sets, in this order: allEpisodesArray, program, recommendedProgramsArray,
// setGlobalTimeForProgram, recommendedCellSize (the mini player only the middle three).
class PlayerViewController : public PlayerCommonViewController,
                             public OnDemandPlayerSetters,
                             public platform::ui::CollectionViewDataSource,
                             public platform::ui::FlowLayoutDelegate {
public:
    PlayerViewController();
    ~PlayerViewController() override;

    // --- Set by the presenter ------------------------------------------------------------------------
    std::shared_ptr<Program> program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) override { program_ = std::move(program); }
    // All episodes of the programme page in page order; null when opened from the mini player.
    const std::shared_ptr<QList<std::shared_ptr<Program>>>& allEpisodesArray() const { return allEpisodesArray_; }
    void setAllEpisodesArray(std::shared_ptr<QList<std::shared_ptr<Program>>> episodes)
    {
        allEpisodesArray_ = std::move(episodes);
    }
    // The "Se også" row's programmes; none from the mini player.
    const std::optional<QList<std::shared_ptr<Program>>>& recommendedProgramsArray() const
    {
        return recommendedProgramsArray_;
    }
    void setRecommendedProgramsArray(std::optional<QList<std::shared_ptr<Program>>> programs) override
    {
        recommendedProgramsArray_ = std::move(programs);
    }
    QSizeF recommendedCellSize() const { return recommendedCellSize_; }
    void setRecommendedCellSize(const QSizeF& size) { recommendedCellSize_ = size; }
    // Hands the programme's resume position to the engine.
    void setGlobalTimeForProgram(std::shared_ptr<Program> program) override;

    // --- State ---------------------------------------------------------------------------------------
    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool autoplay) { shouldAutoplay_ = autoplay; }
    bool isRecommendedViewVisible() const { return isRecommendedViewVisible_; }
    bool isInfoViewVisible() const { return isInfoViewVisible_; }
    bool isPrevTransitionStillNotDone() const { return isPrevTransitionStillNotDone_; }
    float timeLeftToAutoplay() const { return timeLeftToAutoplay_; }
    const std::shared_ptr<platform::Timer>& autoplayTimer() const { return autoplayTimer_; }
    const std::shared_ptr<platform::Timer>& subtitleRemoveTimer() const { return subtitleRemoveTimer_; }
    const std::shared_ptr<platform::ui::View>& videoView() const { return videoView_; }
    // The subtitle hint: made at the first hint and kept, transparent between hints.
    const std::shared_ptr<ToastView>& toastView() const { return toastView_; }
    const std::shared_ptr<platform::ui::Label>& subtitleToastLabel() const { return subtitleToastLabel_; }
    const std::shared_ptr<platform::ui::GradientLayer>& padInfoBottomGradient() const { return padInfoBottomGradient_; }

    // --- Outlets of the scene ------------------------------------------------------------------------
    struct Outlets {
        std::weak_ptr<platform::ui::View> recommendedView;
        std::weak_ptr<platform::ui::CollectionView> recommendedCollectionView;
        std::weak_ptr<platform::ui::Button> recommendedPreviousEpisodeButton;
        std::weak_ptr<platform::ui::Label> seeMoreTitle;
        std::weak_ptr<platform::ui::View> gradientView;
        std::weak_ptr<platform::ui::View> infoView;
        std::weak_ptr<platform::ui::ImageView> separatorImageView;
        std::weak_ptr<platform::ui::ImageView> animationImageView;
        std::weak_ptr<platform::ui::ImageView> ageImageView;
        std::weak_ptr<platform::ui::ImageView> availableTimeImageView;
        std::weak_ptr<platform::ui::ImageView> ageLimitImageView;
        std::weak_ptr<platform::ui::Button> phoneInfoButton;
        std::weak_ptr<platform::ui::Button> subtitleButton;
        std::weak_ptr<CustomButton> previousEpisodeButton;
        std::weak_ptr<CustomButton> nextEpisodeButton;
        std::weak_ptr<platform::ui::Label> timePlayedLabel;
        std::weak_ptr<platform::ui::Label> totalTimeLabel;
        std::weak_ptr<platform::ui::Label> autoplayLabel;
        std::weak_ptr<platform::ui::Label> autoplayLeftLabel;
        std::weak_ptr<platform::ui::Label> autoplayRightLabel;
        std::weak_ptr<platform::ui::Label> infoTitle;
        std::weak_ptr<platform::ui::Label> infoSubtitle;
        std::weak_ptr<platform::ui::Label> ageLabel;
        std::weak_ptr<platform::ui::Label> availabilityLabel;
        std::weak_ptr<platform::ui::TextView> descriptionTextView;
        std::weak_ptr<platform::ui::LayoutConstraint> infoBottomGradientConstraint;
        std::weak_ptr<platform::ui::LayoutConstraint> descriptionTextViewTopConstraint;
        std::weak_ptr<platform::ui::LayoutConstraint> descriptionTextViewPhoneHeight;
        std::weak_ptr<platform::ui::LayoutConstraint> subtitleButtonWidthConstraint;
        std::weak_ptr<platform::ui::LayoutConstraint> recommendedCollectionWidth;
        std::weak_ptr<platform::ui::LayoutConstraint> controllerViewLeadingConstraint;
    };
    const Outlets& outlets() const { return outlets_; }

    // Posted (object: the screen) when the screen moves to another episode; user info
    // "fromProgram" and "toProgram" (std::shared_ptr<Program>).
    static QString playerProgramSwitchNotification() { return QStringLiteral("playerProgramSwitchNotification"); }

    // The scene's constraint identifiers.
    static QString infoBottomGradientConstraintId() { return QStringLiteral("infoBottomGradientConstraint"); }
    static QString descriptionTextViewTopConstraintId() { return QStringLiteral("descriptionTextViewTopConstraint"); }
    static QString descriptionTextViewPhoneHeightId() { return QStringLiteral("descriptionTextViewPhoneHeight"); }
    static QString subtitleButtonWidthConstraintId() { return QStringLiteral("subtitleButtonWidthConstraint"); }
    static QString recommendedCollectionWidthId() { return QStringLiteral("recommendedCollectionWidth"); }
    static QString controllerViewLeadingConstraintId() { return QStringLiteral("controllerViewLeadingConstraint"); }

    // --- Life cycle ----------------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // --- Loading and playing -------------------------------------------------------------------------
    void loadProgramFromJson();
    void initiatePlayer();
    void playerIsReady();
    void play();
    void pause();

    // --- The engine's callbacks ----------------------------------------------------------------------
    void readyToPlay() override;
    void likelyToKeepUp() override;
    void playerReachedEnd() override;
    void syncScrubber() override;
    void updateTimerLabel() override;

    // --- Overrides of the base ------------------------------------------------------------------------
    // Taps change nothing while the "Se også" row is up.
    void showOrHideControls(platform::ui::GestureRecognizer& tap) override;
    // Captions show only while the controls are hidden; with an external screen the controls stay.
    void showControls() override;
    void hideControls() override;
    void retryLoadingPlayer() override;
    void exitButtonTapped(platform::ui::View* sender) override;
    void cleanBeforeExitPlayer() override;
    void internetConnectionAvailable() override;
    void internetConnectionNotAvailable() override;
    void appDidEnterBackground() override;

    // --- Actions of the controls -----------------------------------------------------------------------
    void playPauseButtonTapped(platform::ui::View* sender);
    void scrubbingStarted(platform::ui::Control* slider) override;
    void scrubberValueChanged(platform::ui::Control* slider) override;
    void scrubbingEnded(platform::ui::Control* slider) override;
    void infoButtonClicked(platform::ui::View* sender);
    void subtitleButtonTapped(platform::ui::View* sender);
    void previousEpisodeButtonTapped(platform::ui::View* sender);
    void nextEpisodeButtonTapped(platform::ui::View* sender);

    // --- The programme's information and the subtitle hint --------------------------------------------
    // Fills the information from `program`: a band at the bottom on pad, the info panel on phone.
    void setProgramInfo();
    // The availability line: the three fixed texts as they are, any other inside "Tilgjengelig i".
    QString getAvailabilityText() const;
    // "Episode <n>, <season>" for an episode number with a ":", the number or date as it is
    // otherwise; empty for a programme outside a series.
    QString getSubtitle() const;
    // The name of the season with that id in the programme's series; empty when not listed.
    QString getSeasonName(std::int32_t seasonId) const;
    void showSubtitleToastView(const QString& text);
    void removeSubtitleToastView(platform::Timer* timer);
    void removeSubtitleToastViewWithoutAnimate(bool immediately);

    static constexpr double subtitleToastSeconds = 1.75;
    static constexpr double subtitleToastFadeInDuration = 0.25;
    static constexpr double subtitleToastFadeOutDuration = 0.15;
    static QString subtitlesOnText() { return QStringLiteral("Teksting på"); }
    static QString subtitlesOffText() { return QStringLiteral("Teksting av"); }

    // --- Next episode, countdown and the "Se også" row (PlayerViewControllerEpisodes.cpp,
    // PlayerViewControllerRecommendations.cpp) ----------------------------------------------------
    // Previous hides at the start of the list; next shows for any episode but the last, and for
    // the last only while the row is hidden and there is something to recommend.
    void setSkipButtonsVisibleIfAvailable();
    // Slides the coming episode's picture in (forward: from the right) and then switches to
    // `target`; forward from the last episode the "Se også" row comes instead. A slide asked for
    // while one runs is dropped.
    void prepareForEpisodeTransitionWithProgram(std::shared_ptr<Program> target, bool fromRight);
    void beginAutoplayCounter();
    void updateAutoplayCounter();
    void updateAutoplayLabelWithSecondsLeft(std::int32_t seconds);
    virtual void autoplayCounterReachedEnd();
    virtual void cancelAutoplayCounter();
    void loadRecommendedView();
    void showRecommednedProgramsView();
    void hideRecommednedProgramsView();
    // The pictures of the episodes before and after, for the slide.
    void fetchNeighbourEpisodeImages();
    // White text with a black outline.
    static platform::ui::AttributedText myLabelAttributes(const QString& text);
    const platform::ui::Image& nextEpisodeImage() const { return nextEpisodeImage_; }
    const platform::ui::Image& previousEpisodeImage() const { return previousEpisodeImage_; }

    static constexpr double slideDelay = 0.1;
    static constexpr double slideDuration = 0.75;
    static constexpr double padDetailsFadeDuration = 0.5;
    static constexpr float autoplaySeconds = 3;
    static constexpr int maximumRecommendations = 4;
    static QString recommendationReuseIdentifier() { return QStringLiteral("EpisodeCell"); }

    // The row's tiles.
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;

    // --- Watched time (PlayerViewControllerWatchedTime.cpp) ------------------------------------------
    // A first entry in the watched list needs this many seconds; a listed one is updated always.
    static constexpr std::int32_t minimumWatchedSeconds = 5;
    // Stores the watched time of `program`.
    void addToWatchedList(std::int32_t playedSeconds);
    // Every leaving of a programme: the progress event, the hand-over to the mini player (or a
    // pause), the video layer taken out, the watched time stored.
    virtual void saveInfoAndCleanupBeforeExit();

    // The texts of the time labels: "Total tid" and "Medgått tid" with the spoken duration.
    static QString spokenDuration(std::int64_t seconds);
    // A time label's text: hours only when there are some, or when forced.
    static QString timeLabelText(double seconds, bool forceHours);

    // A tap gesture of the screen's view that turns the overlay on and off.
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& controlsTapRecognizer() const { return controlsTap_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The scene's views (PlayerViewControllerScene.cpp).
    void buildScene();
    void layoutScene();
    void fillTotalTimeLabel();
    void setUpFontsAndColours();
    // The information's parts (PlayerViewControllerInfo.cpp).
    void fitDescription();
    void setPadProgramInfo();
    void setPhoneProgramInfo();
    bool subtitlesAreOn() const;
    // Episodes and the slide (PlayerViewControllerEpisodes.cpp).
    int episodeCount() const;
    std::optional<int> episodeIndex(const std::shared_ptr<Program>& program) const;
    bool isLastEpisode() const;
    std::shared_ptr<Program> episodeAt(std::optional<int> index) const;
    int recommendationCount() const;
    void fetchEpisodeImage(const std::shared_ptr<Program>& episode, std::function<void(const QImage&)> done);
    void slideFinished(std::shared_ptr<Program> target, std::shared_ptr<platform::ui::ImageView> rowSnapshot);
    void switchToProgram(std::shared_ptr<Program> target);
    // The played seconds of the whole programme; none when the engine has no position.
    static std::optional<std::int32_t> playedSeconds();

    std::shared_ptr<Program> program_;
    std::shared_ptr<QList<std::shared_ptr<Program>>> allEpisodesArray_;
    std::optional<QList<std::shared_ptr<Program>>> recommendedProgramsArray_;
    QSizeF recommendedCellSize_;

    bool shouldAutoplay_ = false;
    bool isRecommendedViewVisible_ = false;
    bool isInfoViewVisible_ = false;
    bool isPrevTransitionStillNotDone_ = false;
    float timeLeftToAutoplay_ = 0;
    std::shared_ptr<platform::Timer> autoplayTimer_;
    std::shared_ptr<platform::Timer> subtitleRemoveTimer_;
    platform::ui::Image nextEpisodeImage_;
    platform::ui::Image previousEpisodeImage_;
    std::shared_ptr<platform::ui::View> videoView_;
    std::shared_ptr<platform::ui::GradientLayer> padInfoBottomGradient_;
    std::shared_ptr<ToastView> toastView_;
    std::shared_ptr<platform::ui::Label> subtitleToastLabel_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> controlsTap_;

    Outlets outlets_;
    // The views the scene makes and owns through the view tree; kept here too so that the
    // scene's layout finds them.
    struct SceneViews;
    std::shared_ptr<SceneViews> scene_;
};
