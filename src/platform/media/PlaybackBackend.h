#pragma once

#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace platform::media {

class VideoOutput;

// What plays a Player's items. The player sends commands; the backend answers through the
// report calls below, on the main thread, whenever the stream's state changes. Reports about
// the item concern the player's current item and are dropped when there is none.
class PlaybackBackend {
public:
    explicit PlaybackBackend(Player& player) : player_(player) { }
    virtual ~PlaybackBackend() = default;

    virtual QString name() const = 0;

    // The new current item (null: none). The old one's seeks and prerolls are already ended.
    virtual void setItem(PlayerItem* item) = 0;
    virtual void setRate(double rate) = 0;
    virtual Time currentTime() const = 0;
    // Answer with reportSeekFinished(id, ...). A later seek or cancelSeek() makes `id` stale.
    virtual void seek(std::uint64_t id, Time target, Time toleranceBefore, Time toleranceAfter) = 0;
    virtual void cancelSeek() { }
    // Answer with reportPrerollFinished(id, ...), unless cancelPrerolls() comes first.
    virtual void preroll(std::uint64_t id, double rate) = 0;
    virtual void cancelPrerolls() { }
    virtual void setVolume(float) { }
    virtual void setMuted(bool) { }
    virtual void selectLegibleOption(int) { }
    virtual void setClosedCaptionDisplayEnabled(bool) { }
    virtual std::shared_ptr<VideoOutput> videoOutput() const = 0;

    PlaybackBackend(const PlaybackBackend&) = delete;
    PlaybackBackend& operator=(const PlaybackBackend&) = delete;

protected:
    Player& player() const { return player_; }
    PlayerItem* item() const { return player_.currentItem().get(); }

    void reportPlayerStatus(Player::Status status);
    void reportItemStatus(PlayerItem::Status status, const Error& error = {});
    void reportDuration(Time duration);
    void reportLoadedTimeRanges(const TimeRanges& ranges);
    void reportSeekableTimeRanges(const TimeRanges& ranges);
    void reportLikelyToKeepUp(bool value);
    void reportBufferEmpty(bool value);
    void reportBufferFull(bool value);
    void reportLegibleOptions(const QList<MediaOption>& options);
    void reportSeekFinished(std::uint64_t id, bool finished);
    void reportPrerollFinished(std::uint64_t id, bool finished);
    // The item posts its end notice and the rate drops to 0.
    void reportPlayedToEnd();
    void reportFailedToPlayToEnd(const Error& error);
    void reportStalled();
    void reportErrorLogEntry(const Error& error);

private:
    // Observers told by a report may drop the player (and so this backend) or the item; both
    // stay alive until the report is over when they are shared.
    struct KeepAlive {
        std::shared_ptr<Player> player;
        std::shared_ptr<PlayerItem> item;
    };
    KeepAlive keepAlive() const;

    Player& player_;
};

} // namespace platform::media
