// The engine's state machine: what each change of an observed property of the player or its
// item sets off, and the bookkeeping that keeps each property observed at most once.
#include "player/ZULPlayer.h"

#include "helpers/AkamaiLoggerHelper.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "player/ZULPlayerItem.h"

#include <QVersionNumber>

using platform::media::KeyValueChange;
using platform::media::PlayerItem;
using platform::media::TimeRanges;

const void* ZULPlayer::contextForListener(int slot)
{
    // One distinct address per slot.
    static const char tokens[slotCount] = {};
    return slot >= 0 && slot < slotCount ? &tokens[slot] : nullptr;
}

bool ZULPlayer::isObserving(int slot) const
{
    return slot >= 0 && slot < slotCount && existingObservers_[std::size_t(slot)];
}

void ZULPlayer::startObserving(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return;
    endObserving(slot);
    bool& marked = existingObservers_[std::size_t(slot)];
    marked = true;
    if (slot == RateSlot) {
        if (!player_) {
            marked = false;
            return;
        }
        player_->addObserver(this, ZULPlayerItem::getKeyPath(RateSlot), contextForListener(RateSlot),
                             [this](const KeyValueChange& change) { observeValueForKeyPath(change); });
        return;
    }
    if (!playerItem_) {
        marked = false;
        return;
    }
    playerItem_->addObserverWithType(slot);
}

void ZULPlayer::endObserving(int slot)
{
    if (!isObserving(slot))
        return;
    if (slot == RateSlot) {
        if (player_)
            player_->removeObserver(this, ZULPlayerItem::getKeyPath(RateSlot), contextForListener(RateSlot));
    } else if (playerItem_) {
        playerItem_->removeObserverWithType(slot);
    }
    existingObservers_[std::size_t(slot)] = false;
}

void ZULPlayer::observeValueForKeyPath(const KeyValueChange& change)
{
    int slot = -1;
    for (int candidate = 0; candidate < slotCount; ++candidate) {
        if (change.context == contextForListener(candidate))
            slot = candidate;
    }
    // A player or item of an earlier load may still report (the new one is loading, or the part
    // before ended): that is none of the current set-up's business.
    if (slot >= 0 && !isCurrentSetUp(change.object))
        return;
    switch (slot) {
    case RateSlot:
        if (const auto listener = delegate())
            listener->syncPlayPauseButtons();
        return;
    case StatusSlot:
        statusChanged(change.newValue.isValid() ? change.newValue.toInt() : int(PlayerItem::Status::Unknown));
        return;
    case LoadedTimeRangesSlot:
        loadedTimeRangesChanged();
        return;
    case LikelyToKeepUpSlot:
        likelyToKeepUpChanged();
        return;
    case BufferEmptySlot:
        bufferEmptyChanged();
        return;
    default:
        return;
    }
}

// A screen listens, or the picture goes to an external screen; otherwise the stream is kept paused.
bool ZULPlayer::hasListener() const
{
    return delegate() || (player_ && player_->isExternalPlaybackActive());
}

void ZULPlayer::statusChanged(int status)
{
    if (status == int(PlayerItem::Status::Failed)) {
        endObserving(RateSlot);
        streamFailed(playerItem_ ? playerItem_->error()
                                 : platform::media::mediaError(platform::media::PlaybackFailed, {},
                                                               QStringLiteral("The stream cannot be played")));
        return;
    }
    if (status == int(PlayerItem::Status::ReadyToPlay)) {
        if (!player_)
            return;
        const auto readyPlayer = player_;
        readyPlayer->cancelPendingPrerolls();
        // The screen takes the picture in its completion, before it hears readyToPlay.
        if (completionPending_) {
            completeSetUp();
            if (player_ != readyPlayer)
                return;
        }
        if (!hasListener()) {
            readyPlayer->pause();
            return;
        }
        playerStreamHasLoaded_ = false;
        const std::weak_ptr<platform::media::Player> prerolled = readyPlayer;
        readyPlayer->prerollAtRate(1.0, [this, prerolled](bool) { prerollFinished(prerolled); });
        return;
    }
    if (const auto listener = delegate()) {
        listener->syncScrubber();
        listener->disableScrubber();
    }
    removePlayerTimeObserver();
}

// Whether or not the preroll got through: the stream is as ready as it gets.
void ZULPlayer::prerollFinished(const std::weak_ptr<platform::media::Player>& prerolled)
{
    const auto prerolledPlayer = prerolled.lock();
    if (!prerolledPlayer || !isCurrentSetUp(prerolledPlayer.get()))
        return;
    endObserving(StatusSlot);
    startObserving(BufferEmptySlot);
    if (willDisappear_)
        return;
    if (const auto listener = delegate())
        listener->readyToPlay();
    if (player_ != prerolledPlayer)
        return;
    const std::optional<QJsonObject> statistics = currentProgram_ ? currentProgram_->statistics() : std::nullopt;
    const QJsonValue beacon = statistics ? statistics->value(QStringLiteral("akamaiBeacon")) : QJsonValue();
    if (AkamaiLoggerHelper::initAkamaiLoggerWithConfigURL(beacon))
        AkamaiLoggerHelper::setupAkamaiWithPlayer(player_, currentProgram_.get());
    initScrubberTimer();
}

void ZULPlayer::bufferEmptyChanged()
{
    endObserving(BufferEmptySlot);
    startObserving(LikelyToKeepUpSlot);
    if (player_ && player_->isExternalPlaybackActive())
        return;
    // Older systems keep the rate up while the buffer refills and the picture stutters; a
    // pause holds it until the item is likely to keep up again. Newer ones wait by themselves.
    if (player_ && runsOnSystemBefore9())
        player_->pause();
    if (const auto listener = delegate())
        listener->showLoadingView();
}

bool ZULPlayer::runsOnSystemBefore9()
{
    const QVersionNumber system = QVersionNumber::fromString(platform::Device::current().systemVersion());
    return QVersionNumber::compare(system, QVersionNumber(9, 0)) < 0;
}

void ZULPlayer::likelyToKeepUpChanged()
{
    if (!player_)
        return;
    if (!hasListener()) {
        player_->pause();
        return;
    }
    if (doWeThinkThatThePlayerIsReadyToPlay()) {
        endObserving(LikelyToKeepUpSlot);
        player_->play();
        if (const auto listener = delegate())
            listener->likelyToKeepUp();
    }
    startObserving(BufferEmptySlot);
}

void ZULPlayer::loadedTimeRangesChanged()
{
    if (!player_ || !isPlayerPlaying())
        return;
    if (!hasListener()) {
        player_->pause();
        return;
    }
    if (!playerItem_ || playerItem_->loadedTimeRanges().isEmpty() || !doWeThinkThatThePlayerIsReadyToPlay())
        return;
    if (isLive_)
        fireLiveMetadataTimer();
    else
        setupInfoCenter();
    endObserving(LoadedTimeRangesSlot);
    // Past its start-up: a later failure of a live stream starts a new count of reloads.
    liveStartupRecoveries_ = 0;
    if (const auto listener = delegate())
        listener->likelyToKeepUp();
    if (!shouldPauseAfterScrub_)
        startAtTime();
    playerStreamHasLoaded_ = true;
}

bool ZULPlayer::doWeThinkThatThePlayerIsReadyToPlay() const
{
    if (!playerItem_)
        return false;
    const TimeRanges loaded = playerItem_->loadedTimeRanges();
    if (loaded.isEmpty())
        return false;
    const double t = player_ ? player_->currentTime().toSeconds() : std::numeric_limits<double>::quiet_NaN();
    const double d = currentPartDuration();
    // Without a known length (d = 0) this is not a number, and so never less than the limit.
    const double remaining = d - (t / d) * d;
    return loaded.first().duration > readyBufferSeconds || playerItem_->isPlaybackLikelyToKeepUp()
        || remaining < readyBufferSeconds || playerItem_->isPlaybackBufferFull();
}
