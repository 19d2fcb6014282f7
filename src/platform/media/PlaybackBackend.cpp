/*
 * Turns backend events into changes on the player and its current item. Each report first takes a
 * KeepAlive holding shared references to both, so an observer that drops either during the report
 * does not free it mid-call. Player reports go straight to the player. Item reports go to the
 * current item and are dropped when there is none. An item status change also tells the player, so
 * it can start or stop its time observers.
 */
#include "platform/media/PlaybackBackend.h"

namespace platform::media {

// weak_from_this() is empty for an object not owned by a std::shared_ptr, so lock() yields null
// and nothing is held. The report then depends on the object outliving the call.
PlaybackBackend::KeepAlive PlaybackBackend::keepAlive() const
{
    PlayerItem* current = item();
    return {player_.weak_from_this().lock(), current ? current->weak_from_this().lock() : nullptr};
}

void PlaybackBackend::reportPlayerStatus(Player::Status status)
{
    const auto keep = keepAlive();
    player_.setStatus(status);
}

void PlaybackBackend::reportSeekFinished(std::uint64_t id, bool finished)
{
    const auto keep = keepAlive();
    player_.finishSeek(id, finished);
}

void PlaybackBackend::reportPrerollFinished(std::uint64_t id, bool finished)
{
    const auto keep = keepAlive();
    player_.finishPreroll(id, finished);
}

void PlaybackBackend::reportPlayedToEnd()
{
    const auto keep = keepAlive();
    player_.playedToEnd();
}

void PlaybackBackend::reportItemStatus(PlayerItem::Status status, const Error& error)
{
    const auto keep = keepAlive();
    // The status is set before the player is told, because itemStatusChanged() re-evaluates
    // isTimeMoving(), which reads the item's status.
    if (PlayerItem* current = item()) {
        current->setStatus(status, error);
        player_.itemStatusChanged();
    }
}

void PlaybackBackend::reportDuration(Time duration)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setDuration(duration);
}

void PlaybackBackend::reportLoadedTimeRanges(const TimeRanges& ranges)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setLoadedTimeRanges(ranges);
}

void PlaybackBackend::reportSeekableTimeRanges(const TimeRanges& ranges)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setSeekableTimeRanges(ranges);
}

void PlaybackBackend::reportLikelyToKeepUp(bool value)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setLikelyToKeepUp(value);
}

void PlaybackBackend::reportBufferEmpty(bool value)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setBufferEmpty(value);
}

void PlaybackBackend::reportBufferFull(bool value)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setBufferFull(value);
}

void PlaybackBackend::reportLegibleOptions(const QList<MediaOption>& options)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->setLegibleOptions(options);
}

void PlaybackBackend::reportFailedToPlayToEnd(const Error& error)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item()) {
        // The log entry posts its own new-entry notification first, so observers see that
        // notification before the failed-to-play-to-end one.
        current->addErrorLogEntry(error);
        current->post(playerItemFailedToPlayToEndNotification, errorUserInfo(error));
    }
}

void PlaybackBackend::reportStalled()
{
    const auto keep = keepAlive();
    // A stall becomes only a notification; no item property changes here.
    if (PlayerItem* current = item())
        current->post(playerItemPlaybackStalledNotification);
}

void PlaybackBackend::reportErrorLogEntry(const Error& error)
{
    const auto keep = keepAlive();
    if (PlayerItem* current = item())
        current->addErrorLogEntry(error);
}

} // namespace platform::media
