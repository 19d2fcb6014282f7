#pragma once

#include "helpers/TNSStreamingLogger.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/KeyValueObservable.h"
#include "platform/media/MediaError.h"
#include "platform/media/Player.h"
#include "player/PlayerDelegate.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Program;
class ZULPlayerItem;

namespace platform::ui {
class VideoLayer;
}

// The app's one video engine: plays one HLS stream at a time, an on-demand programme (which may
// come in parts) or the live channel with its three-hour window, and tells the player screen
// that listens (its delegate) what happens. It owns the player, its item and the layer showing
// the picture, observes the item's state, reacts to the item and audio-session notifications
// and sets up the audio session.
//
// Everything runs on the main thread: the screens call it there, the media layer reports there,
// and whatever reaches the engine on another thread (audio-route changes) is moved there before
// the delegate hears of it. So every delegate call and both set-up blocks arrive on the main
// thread.
//
// A set-up (each stream or part loaded) ends in exactly one of its two blocks: the completion
// once the new item is ready to play, or the failure when the stream cannot be loaded (the
// load failed or was cancelled, the asset is not playable), the item fails before that, or it
// is still not ready 30 s after its player was made. Every report of the media layer counts
// only for the set-up its player and item were made for: what an earlier stream's item still
// says (its status, its end, its failure) changes nothing of the set-up in progress. A
// stream that fails later while playing (its item fails, or it stops before its end) reports
// that failure too, as the only way back to a retry; a failure never counts as the end of the
// programme. Only the current item's end notice ends the programme.
class ZULPlayer final : public StreamingPlaybackTimes {
public:
    using Completion = std::function<void()>;
    using Failure = std::function<void(const platform::media::Error& error)>;

    // The observed properties, numbered as the bookkeeping below takes them.
    enum Slot : int {
        RateSlot = 0,
        StatusSlot = 1,
        LoadedTimeRangesSlot = 2,
        LikelyToKeepUpSlot = 3,
        BufferEmptySlot = 4,
    };
    static constexpr int slotCount = 5;

    // A live stream's window, and what a live stream reports before it has loaded.
    static constexpr double liveWindowSeconds = 10800;
    // The start position is dropped when reopening finds the play head this close to it.
    static constexpr double sameStartPositionSeconds = 30;
    // The readiness test: this much buffered, or this little left to play, is enough.
    static constexpr double readyBufferSeconds = 50;
    static constexpr double seekToleranceSeconds = 5;
    static constexpr double timeObserverIntervalSeconds = 0.5;
    static constexpr double liveScrubberIntervalSeconds = 5;
    static constexpr double liveMetadataIntervalSeconds = 30;
    // A tick this far past the duration no longer counts as the end.
    static constexpr double endDetectionSlackSeconds = 10;
    // Reloads of a live stream failing at start-up before its failure is reported.
    static constexpr int maxLiveStartupRecoveries = 3;
    // A set-up whose item is not ready this long after its player was made has failed.
    static constexpr double setUpDeadlineSeconds = 30;

    // Posted (object none) when a programme has played to its end; user info "currentProgram"
    // (a std::shared_ptr<Program>).
    static inline const QString newTimeStampForProgramNotification = QStringLiteral("newTimeStampForProgram");
    static inline const QString menuViewControllerBecomeFirstResponderNotification =
        QStringLiteral("menuViewControllerBecomeFirstResponder");
    // User default the subtitle switches write (nothing reads it).
    static inline const QString turnOffSubtitlesKey = QStringLiteral("turnOffSubtitles");

    // The engine, made on first use (safely from any thread) and never destroyed.
    static ZULPlayer& sharedPlayer();

    // The screen that hears the engine's callbacks; null: none. Held strongly; the last screen
    // to set itself hears everything.
    static void setDelegate(std::shared_ptr<PlayerDelegate> delegate);
    static std::shared_ptr<PlayerDelegate> delegate();

    // --- Set-up ---------------------------------------------------------------------------------
    // Loads an on-demand programme (its mediaUrl holds the stream URL) from the start position
    // given by setGlobalStartTime. The blocks replace those of any earlier set-up.
    void setUpWithProgram(std::shared_ptr<Program> program, Completion onComplete, Failure failure);
    // The same for the live channel.
    void setUpWithLiveProgram(std::shared_ptr<Program> program, Completion onComplete, Failure failure);
    // Loads `url` for the current programme: a programme set-up, a part, a live recovery. A
    // programme still playing on the external screen is not loaded again.
    void setUpPlayerWithUrl(const QString& url);
    // The start position (seconds) for the next set-up; below 1: none. Also forgets the stream
    // URL, so that the next set-up reads the programme's afresh.
    void setGlobalStartTime(long seconds);
    void setStartTime(long seconds) { startTime_ = seconds; }
    long getStartTime() const { return startTime_; }
    // The URL being set up, taken from the current programme when none is held.
    QString currentMediaURL();
    // Stops whatever plays and drops the player, its item and a load in progress; a pending
    // set-up reports nothing more. The app stops the engine this way before it replaces the
    // screens.
    void resetPlayer();

    // --- Transport ------------------------------------------------------------------------------
    void play();
    void pause();
    // The item and the player are ready and the rate is above 0.
    bool isPlaying() const;
    void setVolume(float volume);
    void showSubtitle();
    void removeSubtitle();

    // --- Position and duration (seconds) ----------------------------------------------------------
    // Live before the stream has loaded: the window (10800). Otherwise the play head; not a
    // number without a player.
    double currentTime() const override;
    // On demand: the asset's duration. Live: the length of the seekable window, 10800 while
    // there is none.
    double currentDuration() const override;
    // The current part's length from the programme's parts (or its duration when it has none);
    // 0 when the catalogue does not say.
    double currentPartDuration() const;
    // The asset's duration is missing, invalid or indefinite.
    bool isInvalidDuration() const;
    // The end of the first loaded range; 0 without one.
    double bufferLength() const;

    // The layer showing the picture, made on first request on the current player.
    std::shared_ptr<platform::ui::VideoLayer> playerLayer();

    // The screen `leaving` goes away: unless another kind of screen has taken over, the ready
    // callback is held back and, while not on an external screen, playback stops and the set-up
    // blocks are dropped.
    void thisViewWillDisappear(const PlayerDelegate* leaving);
    // The app ends: every observation and the picture go.
    void appWillTerminate();
    // The app went to the background: a stream playing on the device pauses, and comes back
    // paused at the same position when the app returns (appWillEnterForground). One on the
    // external screen plays on.
    void appDidEnterBackground();
    void appWillEnterForground();

    bool isLive() const { return isLive_; }
    void setIsLive(bool live) { isLive_ = live; }
    int currentPlayingPartIndex() const { return currentPlayingPartIndex_; }
    std::shared_ptr<Program> currentProgram() const { return currentProgram_; }

    // --- Observation ----------------------------------------------------------------------------
    // The state machine: one change of an observed property.
    void observeValueForKeyPath(const platform::media::KeyValueChange& change);
    // Observes the slot's property (once, however often asked) or stops observing it.
    void startObserving(int slot);
    void endObserving(int slot);
    bool isObserving(int slot) const;
    // The context token of a slot's registrations; null for any other number.
    static const void* contextForListener(int slot);
    // Whether enough is buffered to play on: more than 50 s loaded, likely to keep up, less than
    // 50 s of the part left, or a full buffer.
    bool doWeThinkThatThePlayerIsReadyToPlay() const;

    // Item notifications.
    void playerItemPlaybackStalled(const platform::Notification& notification);
    void playerItemFailedToPlayToEnd(const platform::Notification& notification);
    void playerItemErrorLogEntry(const platform::Notification& notification);

    // --- Seeking, the time observer, parts and the end ----------------------------------------------
    // Seeks to `seconds` (within 5 s either way) when the item is ready; `completion` runs when
    // the seek finishes. Nothing happens, and the completion never runs, otherwise. Returns
    // whether a seek was issued.
    bool seekToTime(double seconds, Completion completion = nullptr);
    // A drag of the scrubber begins: the stream holds still where it is, remembering whether it
    // played and whether captions were on, until endScrubbing. A second call before the end of
    // the scrub does nothing.
    void startScrubbing();
    bool isScrubbing() const { return isScrubbing_; }
    // Ends a scrub (or re-seeks in place) at `seconds`: once the seek finishes, the stream plays
    // on or stays paused as the last transport command said, captions that were on come back,
    // and its watching starts again. Without an item ready to seek, only the scrub ends.
    void endScrubbing(double seconds, Completion completion = nullptr);
    // Applies a pending start position.
    void startAtTime();
    void initScrubberTimer();
    void startTimer();
    void removePlayerTimeObserver();
    bool isMoreParts() const;
    void playNextPart();
    // The position within the whole programme: the current time plus the earlier parts.
    double actualPlayedTimestamp() const;
    // The current item (or the engine's own end detection) reached the end.
    void playerItemDidReachEnd();
    void saveTimestampToMyContent();
    // Reloads a live stream that failed while starting, at most maxLiveStartupRecoveries times
    // in a row. False when it does not apply (the stream had passed its start-up, or the reloads
    // are used up); the failure then stands.
    bool attemptRecoveryForLiveStartup();
    // The programme on screen: the set-up one, or for a loaded live stream with a schedule the
    // entry airing at the play head's wall-clock time.
    std::shared_ptr<Program> currentPlayingProgram() const;

    // --- Binge watching and the live schedule ---------------------------------------------------------
    // Asks the catalogue for the programme after `program` (unless binge watching was cancelled);
    // one that arrives becomes nextProgram and the screen hears of it.
    void fetchNextProgramToProgram(const std::shared_ptr<Program>& program);
    // A next programme is known and binge watching was not cancelled.
    bool isBingeWatching() const;
    // Sets up the next programme from its first part.
    void playNextProgram();
    void cancelBingeWatch() { bingeWatchIsCancelled_ = true; }
    std::shared_ptr<Program> nextProgram() const { return nextProgram_; }
    // The live schedule, from the channel list the screen supplies at a live set-up.
    const QList<std::shared_ptr<Program>>& programEpg() const { return programEpg_; }
    void fetchLiveMetadata();

    // --- External screen, routes, remote control ----------------------------------------------------
    // The video plays on an external screen and the programme has not ended.
    bool isExternalPlaybackActive() const;
    void seekForwards();
    void seekBackwards();
    void handleScreenDidConnectNotification(const platform::Notification& notification);
    void handleMediaDisconnect(const platform::Notification& notification);
    // The now-playing information of the programme: on demand its title, length, position and
    // picture; live its title, the channel and its picture (only the channel's name before a
    // programme is known). Built off the main thread once the picture has come.
    void setupInfoCenter();
    void setupInfoCenterForOnDemandPlayBack();
    void setupInfoCenterForLivePlayBack();
    // The live refresh: rebuilds the information until it carries the playing programme's title.
    void updateNowPlayingIfNecessary();

    // --- For the screens' tests and diagnostics -------------------------------------------------------
    std::shared_ptr<platform::media::Player> player() const { return player_; }
    std::shared_ptr<ZULPlayerItem> playerItem() const { return playerItem_; }
    bool playerStreamHasLoaded() const { return playerStreamHasLoaded_; }
    bool shouldPauseAfterScrub() const { return shouldPauseAfterScrub_; }
    bool seekToZeroBeforePlay() const { return seekToZeroBeforePlay_; }
    bool hasReachedEnd() const { return playerItemDidReachEnd_; }
    bool hasTimeObserver() const { return timeObserver_.has_value(); }
    bool isLiveMetadataTimerRunning() const { return liveMetadataUpdateTimer_ && liveMetadataUpdateTimer_->isValid(); }

    // Back to a new engine: no player, programme, delegate or blocks.
    void resetForTests();

    ZULPlayer(const ZULPlayer&) = delete;
    ZULPlayer& operator=(const ZULPlayer&) = delete;

private:
    ZULPlayer();
    ~ZULPlayer() override = default;

    // The periodic observer of an on-demand stream, or the live scrubber timer.
    struct TimeObserver {
        std::weak_ptr<platform::media::Player> player;
        platform::media::Player::TimeObserverId periodicObserver = 0;
        std::shared_ptr<platform::Timer> liveTimer;
    };
    // The picture: the layer and the frame observer that feeds it.
    struct LayerBinding {
        std::shared_ptr<platform::ui::VideoLayer> layer;
        std::weak_ptr<platform::media::VideoOutput> output;
        std::uint64_t frameObserver = 0;
    };

    void setUpProgram(std::shared_ptr<Program> program, bool live, Completion onComplete, Failure failure);
    void initPlayerWithUrl(const QUrl& url);
    void loadAsset(const QUrl& assetUrl);
    void assetDidLoad(std::uint64_t load, const std::shared_ptr<platform::media::Asset>& asset,
                      platform::media::Asset::LoadStatus status, const platform::media::Error& error);
    void makePlayer(const std::shared_ptr<platform::media::Asset>& asset);
    void resumeSetUpPlayerWithUrl(bool resume);
    void observeNotifications();
    void observeApplication();
    void logStartTime();
    void dropPlayer();
    void detachPlayerLayer();

    // The outcome of the current load.
    void completeSetUp();
    void failSetUp(const platform::media::Error& error);
    void streamFailed(const platform::media::Error& error);
    // Whether a report from `reporter` (the player or item, as a change or notice names it)
    // belongs to the set-up in progress; reports of anything else are stale.
    bool isCurrentSetUp(const void* reporter) const;
    void armSetUpDeadline();
    void cancelSetUpDeadline();
    void setUpTimedOut();

    void statusChanged(int status);
    void prerollFinished(const std::weak_ptr<platform::media::Player>& prerolled);
    void loadedTimeRangesChanged();
    void likelyToKeepUpChanged();
    void bufferEmptyChanged();
    // The device's system version is below 9.0, compared number by number.
    static bool runsOnSystemBefore9();
    bool hasListener() const;
    bool isPlayerPlaying() const;
    void routeChanged(bool external);
    void timeObserverTick(double seconds);
    void updateDelegateWithNextProgram();
    void takeLiveSchedule(const QJsonArray& channels);
    void invalidateLiveMetadataTimer();
    void fireLiveMetadataTimer();
    // The entries besides the artwork, or none to leave the information as it is.
    using NowPlayingBuilder = std::function<QVariantMap()>;
    void fetchNowPlayingArtwork(const std::shared_ptr<Program>& program, NowPlayingBuilder build);
    void clearNowPlayingInfo();
    static void beginReceivingRemoteControlEvents();
    static void endReceivingRemoteControlEvents();
    void connectStreamingMeter();

    std::shared_ptr<platform::media::Player> player_;
    std::shared_ptr<ZULPlayerItem> playerItem_;
    std::optional<TimeObserver> timeObserver_;
    QString mediaUrl_;
    std::shared_ptr<platform::Timer> liveMetadataUpdateTimer_;
    bool seekToZeroBeforePlay_ = false;
    bool willDisappear_ = false;
    bool playerStreamHasLoaded_ = false;
    bool isScrubbing_ = false;
    bool subtitlesShouldBeEnabeled_ = false;
    bool shouldPauseAfterScrub_ = false;
    std::array<bool, slotCount> existingObservers_ {};
    bool playerItemDidReachEnd_ = false;
    bool bingeWatchIsCancelled_ = false;
    long startTime_ = 0;
    std::shared_ptr<Program> currentProgram_;
    std::shared_ptr<Program> nextProgram_;
    QList<std::shared_ptr<Program>> programEpg_;
    int liveStartupRecoveries_ = 0;
    // Counts the times the now-playing information was emptied; a picture asked for before is late.
    std::uint64_t nowPlayingGeneration_ = 0;
    Completion onCompleteFunc_;
    Failure onFailure_;
    LayerBinding playerLayer_;
    bool isLive_ = false;
    int currentPlayingPartIndex_ = 0;

    // The load in progress: its number (older loads' answers are dropped), its asset, and what
    // it has reported: the completion waits for the item to be ready, and once a failure is
    // reported the completion never comes.
    std::uint64_t currentLoad_ = 0;
    std::shared_ptr<platform::media::Asset> loadingAsset_;
    bool completionPending_ = false;
    bool setUpCompleted_ = false;
    bool failureReported_ = false;
    // The load the player and item were made for (or taken over by, on the external screen).
    std::uint64_t itemSetUp_ = 0;
    // Runs from the first player of a set-up until the set-up completes or fails; a live
    // start-up recovery reloads under the same deadline.
    std::shared_ptr<platform::Timer> setUpDeadline_;
};
