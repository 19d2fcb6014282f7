#pragma once

#include "platform/media/Asset.h"
#include "platform/media/KeyValueObservable.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <QDateTime>
#include <QList>

#include <memory>

namespace platform::media {

class Player;
class PlaybackBackend;

// Names of the notifications an item posts on platform::NotificationCenter::defaultCenter(),
// on the main thread, with the item (as `const PlayerItem*`) as their object.
// Played to its end.
inline constexpr const char* playerItemDidPlayToEndNotification = "PlayerItemDidPlayToEnd";
// Stopped before its end; user info "error" (the description), "errorDomain", "errorCode".
inline constexpr const char* playerItemFailedToPlayToEndNotification = "PlayerItemFailedToPlayToEnd";
// Ran out of data while playing.
inline constexpr const char* playerItemPlaybackStalledNotification = "PlayerItemPlaybackStalled";
// A new entry in errorLog(); user info as for a failure to play to the end.
inline constexpr const char* playerItemNewErrorLogEntryNotification = "PlayerItemNewErrorLogEntry";

// One problem the backend met while playing an item; playback may have gone on.
struct ErrorLogEntry {
    QDateTime date;
    Error error;
};

// The playing state of one asset: whether it can play, what is buffered and seekable, and the
// subtitle choice. An item plays in at most one player at a time. Observable key paths (values:
// "status" an int of Status; the ranges a TimeRanges; the flags a bool; "duration" a Time):
// "status", "loadedTimeRanges", "seekableTimeRanges", "playbackLikelyToKeepUp",
// "playbackBufferEmpty", "playbackBufferFull", "duration".
// Made and used on the main thread; meant to be shared (std::shared_ptr) and may be subclassed.
class PlayerItem : public KeyValueObservable, public std::enable_shared_from_this<PlayerItem> {
public:
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

    explicit PlayerItem(std::shared_ptr<Asset> asset);
    ~PlayerItem() override;

    std::shared_ptr<Asset> asset() const { return asset_; }
    // The player whose current item this is, or null.
    Player* player() const { return player_; }

    Status status() const { return status_; }
    // Why the status is Failed; a null error otherwise.
    Error error() const { return error_; }
    // Numeric on demand, indefinite for live; invalid until known.
    Time duration() const { return duration_; }
    // The player's time while this item is current; the last position otherwise.
    Time currentTime() const;

    TimeRanges loadedTimeRanges() const { return loadedTimeRanges_; }
    TimeRanges seekableTimeRanges() const { return seekableTimeRanges_; }
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool isPlaybackBufferFull() const { return bufferFull_; }

    // Ends the seeks in progress with finished = false (on a later turn of the main loop).
    void cancelPendingSeeks();

    // Subtitles: the asset's choices (the backend may find more once playing), and which one
    // shows (-1: none).
    QList<MediaOption> legibleOptions() const { return legibleOptions_; }
    void selectLegibleOption(int index);
    int selectedLegibleOption() const { return selectedLegibleOption_; }

    QList<ErrorLogEntry> errorLog() const { return errorLog_; }

    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

private:
    friend class Player;
    friend class PlaybackBackend;

    void setStatus(Status status, const Error& error);
    void setDuration(Time duration);
    void setLoadedTimeRanges(const TimeRanges& ranges);
    void setSeekableTimeRanges(const TimeRanges& ranges);
    void setLikelyToKeepUp(bool value);
    void setBufferEmpty(bool value);
    void setBufferFull(bool value);
    void setLegibleOptions(const QList<MediaOption>& options);
    void addErrorLogEntry(const Error& error);
    void post(const char* name, const QVariantMap& userInfo = {});

    std::shared_ptr<Asset> asset_;
    Player* player_ = nullptr;
    Status status_ = Status::Unknown;
    Error error_;
    Time duration_;
    Time lastTime_ = Time::zero();
    TimeRanges loadedTimeRanges_;
    TimeRanges seekableTimeRanges_;
    bool likelyToKeepUp_ = false;
    bool bufferEmpty_ = true;
    bool bufferFull_ = false;
    QList<MediaOption> legibleOptions_;
    int selectedLegibleOption_ = -1;
    QList<ErrorLogEntry> errorLog_;
};

// The user info of a notification about `error`.
QVariantMap errorUserInfo(const Error& error);

} // namespace platform::media
