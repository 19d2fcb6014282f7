#pragma once

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "player/PlayerCommonViewController.h"

#include <QDateTime>
#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class Program;
class PobboChannelHelper;

namespace platform::ui {
class Label;
class TapGestureRecognizer;
}

// The full-screen player of the children's channel, scene "LivePlayer": the live stream with its
// three-hour window. The scrubber spans the window, a clock shows the broadcast time of the play
// head, a "live" marker shows when the play head is at the live edge, and the programme guide
// under the video lists what can still be watched, the programme being watched glowing.
//
// The screen fetches its own copy of the schedule once its layout has settled, starts the
// channel at the programme on air (from that programme's start inside the window), and checks
// the guide every 5 seconds. Presented full screen with nothing set on it.
//
// Time model: D (currentItemDuration) is the window's length, shortened by the time since the
// schedule ended when it has; T0 (currentChannelStartTime) is the moment the stream was set up.
// The engine's position p shows the broadcast time T0 - window + p; the slider value v stands
// for now - D + v D (or, once D is shortened, lastProgramEndTime - D + v D); v is reached by
// seeking to trunc(trunc(v D) + (now - T0)).
class LivePlayerViewController : public PlayerCommonViewController,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::FlowLayoutDelegate {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;

    LivePlayerViewController();
    ~LivePlayerViewController() override;

    // The media id the channel's stream is always resolved for.
    static QString liveMediaId() { return QStringLiteral("zulpobbo"); }
    static constexpr double guideRefreshSeconds = 5;
    static constexpr double shiftPlayerDuration = 0.5;
    // The slider value from which the play head counts as live.
    static constexpr float liveThreshold = 0.997f;
    // A tap on the shown marker above this value does not seek.
    static constexpr float liveTapThreshold = 0.9999f;
    // A pause longer than this (seconds) hides the marker at the next play.
    static constexpr std::int64_t pauseLiveSeconds = 20;
    // A tile's selection moves with an animation only within this many rows.
    static constexpr int selectionReloadRows = 4;

    // --- State -----------------------------------------------------------------------------------
    const std::shared_ptr<Program>& program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) { program_ = std::move(program); }
    const std::shared_ptr<PobboChannelHelper>& pobboChannelHelper() const { return pobboChannelHelper_; }
    const ProgramList& channelAllProgramsArray() const { return channelAllProgramsArray_; }
    const ProgramList& channelProgramsArray() const { return channelProgramsArray_; }
    bool didReachLastProgram() const { return didReachLastProgram_; }
    const std::optional<QDateTime>& lastProgramEndTime() const { return lastProgramEndTime_; }
    const std::optional<platform::ui::IndexPath>& selectedCellIndexPath() const { return selectedCellIndexPath_; }
    const std::optional<QDateTime>& currentChannelStartTime() const { return currentChannelStartTime_; }
    std::int64_t channelStartTime() const { return channelStartTime_; }
    // Seconds since 1970 of the first pause since the marker last counted; none while not paused.
    const std::optional<std::int64_t>& livePlayerPauseTime() const { return livePlayerPauseTime_; }
    bool didSetupPlayer() const { return didSetupPlayer_; }
    bool wasInPauseMode() const { return wasInPauseMode_; }
    float lastStartTime() const { return lastStartTime_; }
    const std::shared_ptr<platform::Timer>& updateCollectionViewTimer() const { return updateCollectionViewTimer_; }
    const std::shared_ptr<platform::Timer>& disableLiveButtonTimer() const { return disableLiveButtonTimer_; }

    // --- Outlets -------------------------------------------------------------------------------------
    struct Outlets {
        std::weak_ptr<platform::ui::View> videoView;
        std::weak_ptr<platform::ui::View> bottomView;
        std::weak_ptr<platform::ui::CollectionView> liveCollectionView;
        std::weak_ptr<platform::ui::Label> timeLabel;
        std::weak_ptr<platform::ui::Button> liveButton;
        std::weak_ptr<platform::ui::LayoutConstraint> videoTopConstraint;
        std::weak_ptr<platform::ui::LayoutConstraint> collectionViewHeightConsraint;
    };
    const Outlets& outlets() const { return outlets_; }
    static QString videoTopConstraintId() { return QStringLiteral("videoTopConstraint"); }
    static QString collectionViewHeightConstraintId() { return QStringLiteral("collectionViewHeightConsraint"); }

    // --- Life cycle --------------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

    // --- Schedule and start ------------------------------------------------------------------------
    void fetchData();
    // One delivery of the helper: renews the guide; the first one with something to watch starts
    // playback.
    void deliverSchedule(const std::shared_ptr<const ProgramList>& schedule);
    std::shared_ptr<Program> getInitialProgramToPlay();
    // On air until the end of the schedule's last programme (no night window here).
    bool isPobboBroadcasting() const;
    void startPlayingChannel(const std::shared_ptr<Program>& program, std::int64_t startTime);
    void initiatePlayer(std::int64_t startTime);
    void playerIsReady(std::int64_t startTime);
    void retryLoadingPlayer() override;

    // --- The engine's callbacks --------------------------------------------------------------------
    void readyToPlay() override;
    void likelyToKeepUp() override;
    void playerReachedEnd() override { }
    void routeDidChange(bool externalPlaybackActive) override;
    void updateTimerLabel() override;
    void syncScrubber() override;

    // --- Clock, marker, transport ------------------------------------------------------------------
    void startTimeUpdateTimer();
    void play();
    void pause();
    void playPauseButtonTapped(platform::ui::View* sender);
    void setLiveButtonOn();
    void setLiveButtonOff();
    void updateLiveButtonStatus();
    void disableLiveButton(platform::Timer* timer);
    void setTimeToDisableLiveButton();
    void liveButtonPressed(platform::ui::View* sender);
    // The broadcast time (seconds since 1970) the slider value `value` stands for.
    double sliderTimeForValue(double value) const;
    // The engine position (whole seconds) that shows the slider value `value`.
    double enginePositionForValue(double value) const;

    // --- Scrubbing ---------------------------------------------------------------------------------
    void scrubbingStarted(platform::ui::Control* slider) override;
    void scrubberValueChanged(platform::ui::Control* slider) override;
    void scrubbingEnded(platform::ui::Control* slider) override;

    // --- Controls and leaving ------------------------------------------------------------------------
    void showControls() override;
    void hideControls() override;
    void shiftPlayerUp();
    void exitButtonTapped(platform::ui::View* sender) override;
    void cleanBeforeExitPlayer() override;

    // --- The guide ---------------------------------------------------------------------------------
    // The programmes ended within three hours, the one on air and the one after it.
    ProgramList fillRelevantProgramsOnly();
    // The guide entry airing at `time` (seconds since 1970); a gap belongs to the earlier entry.
    std::shared_ptr<Program> getProgramAtTime(double time) const;
    void markProgramAsSelected(const std::shared_ptr<Program>& program);
    std::optional<platform::ui::IndexPath> getProgramIndexPath(const std::shared_ptr<Program>& program) const;
    void playProgram(const std::shared_ptr<Program>& program);
    void startAtTime();
    void updateCollectionViewPrograms();
    void startImageDownload(const QString& imageId, const platform::ui::IndexPath& indexPath, int scaledWidth);

    // Strip data source, layout and delegate.
    int numberOfSectionsInCollectionView(platform::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildScene();
    void layoutScene();
    // The window's length as D: the engine's, shortened once the schedule has ended.
    float shortenedDuration(double engineDuration) const;
    bool isEngineOnExternalScreenWithLiveMiniPlayer() const;
    void reloadStrip();
    void scrollStripTo(const platform::ui::IndexPath& indexPath, bool animated);
    void showTime(double broadcastSeconds);

    std::shared_ptr<Program> program_;
    std::shared_ptr<PobboChannelHelper> pobboChannelHelper_;
    std::shared_ptr<const ProgramList> deliveredSchedule_;
    ProgramList channelAllProgramsArray_;
    ProgramList channelProgramsArray_;
    bool didReachLastProgram_ = false;
    std::optional<QDateTime> lastProgramEndTime_;
    std::optional<platform::ui::IndexPath> selectedCellIndexPath_;
    std::shared_ptr<platform::Timer> updateCollectionViewTimer_;
    std::shared_ptr<platform::Timer> disableLiveButtonTimer_;
    std::optional<QDateTime> currentChannelStartTime_;
    std::int64_t channelStartTime_ = 0;
    std::optional<std::int64_t> livePlayerPauseTime_;
    bool didSetupPlayer_ = false;
    bool wasInPauseMode_ = false;
    bool didFetchData_ = false;
    float lastStartTime_ = 0;
    std::shared_ptr<platform::ui::TapGestureRecognizer> controlsTap_;

    Outlets outlets_;
    struct SceneViews;
    std::shared_ptr<SceneViews> scene_;
};
