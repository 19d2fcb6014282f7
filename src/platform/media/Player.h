#pragma once

#include "platform/media/KeyValueObservable.h"
#include "platform/media/MediaTime.h"
#include "platform/media/PlayerItem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::media {

class PlaybackBackend;
class VideoOutput;

// Plays one item at a time through the backend MediaBackends chooses. The rate is what was
// asked for (1 after play(), 0 after pause()); time moves while the rate is above 0 and the
// item is ready. Observable key paths: "rate" (a double), "status" (an int of Status),
// "currentItem" (no value). Everything happens on the main thread: commands, observation
// changes, completions, the periodic time observers and the item notifications.
class Player : public KeyValueObservable, public std::enable_shared_from_this<Player> {
public:
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
    // `finished` is false when the seek or preroll was cancelled, replaced by another or could
    // not be done.
    using Completion = std::function<void(bool finished)>;
    using TimeObserverId = std::uint64_t;

    // Ready to play once made (Failed when the backend cannot work). Keep players in a
    // std::shared_ptr: reports that drop the player from an observer are then safe.
    explicit Player(std::shared_ptr<PlayerItem> item = nullptr);
    ~Player() override;

    Status status() const { return status_; }

    std::shared_ptr<PlayerItem> currentItem() const { return item_; }
    // An item already playing in another player is refused (false).
    bool replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    double rate() const { return rate_; }
    void setRate(double rate);
    void play() { setRate(1.0); }
    void pause() { setRate(0.0); }

    // Invalid without an item.
    Time currentTime() const;

    // Fills the buffers for playing at `rate` from the current time. Only an item that is ready
    // can be prerolled; otherwise the completion gets false.
    void prerollAtRate(double rate, Completion completion);
    void cancelPendingPrerolls();

    // Moves the play head to `time`; the backend may land anywhere from `time` minus
    // `toleranceBefore` to `time` plus `toleranceAfter`. A new seek ends the one in progress
    // with false; seeking without a ready item gives false.
    void seekToTime(Time time, Time toleranceBefore, Time toleranceAfter, Completion completion = nullptr);
    void seekToTime(Time time, Completion completion = nullptr);

    // Calls `observer` with the current time every `intervalSeconds` while time moves, and
    // once whenever playback starts or stops and after each seek.
    TimeObserverId addPeriodicTimeObserver(double intervalSeconds, std::function<void(Time time)> observer);
    // False when there is no such observer.
    bool removeTimeObserver(TimeObserverId id);

    // Video over an external route (the audio session's AirPlay-like output): it plays there
    // while external playback is allowed, the player has an item and that route is current.
    bool allowsExternalPlayback() const { return allowsExternalPlayback_; }
    void setAllowsExternalPlayback(bool allows) { allowsExternalPlayback_ = allows; }
    bool usesExternalPlaybackWhileExternalScreenIsActive() const { return usesExternalWhileMirroring_; }
    void setUsesExternalPlaybackWhileExternalScreenIsActive(bool uses) { usesExternalWhileMirroring_ = uses; }
    bool isExternalPlaybackActive() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    bool isClosedCaptionDisplayEnabled() const { return closedCaptionDisplay_; }
    void setClosedCaptionDisplayEnabled(bool enabled);

    // The pictures, for the view layer.
    std::shared_ptr<VideoOutput> videoOutput() const;

    PlaybackBackend& backend() const { return *backend_; }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

private:
    friend class PlaybackBackend;
    friend class PlayerItem;

    struct TimeObserver {
        double interval;
        std::shared_ptr<std::function<void(Time)>> callback;
        std::shared_ptr<Timer> timer;
    };

    bool isTimeMoving() const;
    void reportPlaying();
    void updateTimeObservers();
    void tellTimeObservers();
    void cancelSeek();
    void finishSeek(std::uint64_t id, bool finished);
    void finishPreroll(std::uint64_t id, bool finished);
    void playedToEnd();
    void itemStatusChanged();
    void setStatus(Status status);
    void detachItem();

    std::unique_ptr<PlaybackBackend> backend_;
    std::shared_ptr<PlayerItem> item_;
    Status status_ = Status::Unknown;
    double rate_ = 0;
    float volume_ = 1.0f;
    bool muted_ = false;
    bool closedCaptionDisplay_ = false;
    bool allowsExternalPlayback_ = true;
    bool usesExternalWhileMirroring_ = false;
    bool timeMoving_ = false;

    std::uint64_t nextRequestId_ = 1;
    std::uint64_t pendingSeekId_ = 0;
    Completion pendingSeek_;
    std::map<std::uint64_t, Completion> pendingPrerolls_;
    std::map<TimeObserverId, TimeObserver> timeObservers_;
    // Expires with the player: callbacks check it before touching the player again.
    std::shared_ptr<char> lifeToken_ = std::make_shared<char>();
};

// Calls `completion` with `finished` on a later turn of the main loop (nothing when empty).
void completeLater(Player::Completion completion, bool finished);

} // namespace platform::media
