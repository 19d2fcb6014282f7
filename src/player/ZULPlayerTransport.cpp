// Playing and pausing, the item notices, subtitles, the picture, and what happens when a player
// screen leaves.
#include "player/ZULPlayer.h"

#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/TNSStreamingLogger.h"
#include "model/Program.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/VideoOutput.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/ZULPlayerItem.h"

#include <typeinfo>

using platform::NotificationCenter;
using platform::media::PlayerItem;

void ZULPlayer::play()
{
    shouldPauseAfterScrub_ = false;
    if (seekToZeroBeforePlay_) {
        seekToZeroBeforePlay_ = false;
        seekToTime(0);
    }
    // A live programme going on on the external screen without a stream of its own keeps what
    // it has loaded; anything else watches its loading again.
    const auto playing = currentPlayingProgram();
    const bool hasOwnStream = playing && !playing->mediaUrl().value_or(QString()).isEmpty();
    if (!(isLive_ && isPlayerPlaying() && isExternalPlaybackActive() && !hasOwnStream))
        startObserving(LoadedTimeRangesSlot);
    NotificationCenter::defaultCenter().post(menuViewControllerBecomeFirstResponderNotification);
    if (!timeObserver_)
        initScrubberTimer();
    if (player_) {
        player_->play();
        if (player_->rate() > 0) {
            if (const auto listener = delegate())
                listener->likelyToKeepUp();
        }
    }
    if (isLive_ && !isLiveMetadataTimerRunning()) {
        liveMetadataUpdateTimer_ = platform::Timer::scheduled(liveMetadataIntervalSeconds, true,
                                                              [this](platform::Timer&) { updateNowPlayingIfNecessary(); });
    }
}

void ZULPlayer::pause()
{
    invalidateLiveMetadataTimer();
    shouldPauseAfterScrub_ = true;
    if (player_)
        player_->pause();
}

bool ZULPlayer::isPlaying() const
{
    return isPlayerPlaying();
}

bool ZULPlayer::isPlayerPlaying() const
{
    if (!player_)
        return false;
    const auto item = player_->currentItem();
    return item && item->status() == PlayerItem::Status::ReadyToPlay
        && player_->status() == platform::media::Player::Status::ReadyToPlay && player_->rate() > 0;
}

void ZULPlayer::setVolume(float volume)
{
    if (player_)
        player_->setVolume(volume);
}

// --- Item notices --------------------------------------------------------------------------------

// Out of data: paused until the screen plays again.
void ZULPlayer::playerItemPlaybackStalled(const platform::Notification&)
{
    pause();
}

void ZULPlayer::playerItemFailedToPlayToEnd(const platform::Notification&)
{
    const auto item = playerItem_;
    const QList<platform::media::ErrorLogEntry> log = item ? item->errorLog() : QList<platform::media::ErrorLogEntry>();
    streamFailed(!log.isEmpty() ? log.last().error
                                : platform::media::mediaError(platform::media::StreamInterrupted,
                                                              item && item->asset() ? item->asset()->url() : QUrl(),
                                                              QStringLiteral("The stream stopped before its end")));
}

// The stream plays on; what went wrong stays in the item's log.
void ZULPlayer::playerItemErrorLogEntry(const platform::Notification&) { }

// --- Subtitles -----------------------------------------------------------------------------------

void ZULPlayer::showSubtitle()
{
    platform::UserDefaults::standard().setBool(false, turnOffSubtitlesKey);
    if (playerItem_)
        playerItem_->selectLegibleOption(playerItem_->legibleOptions().isEmpty() ? -1 : 0);
    if (player_)
        player_->setClosedCaptionDisplayEnabled(true);
}

void ZULPlayer::removeSubtitle()
{
    platform::UserDefaults::standard().setBool(true, turnOffSubtitlesKey);
    if (playerItem_)
        playerItem_->selectLegibleOption(-1);
    if (player_)
        player_->setClosedCaptionDisplayEnabled(false);
}

// --- The picture ---------------------------------------------------------------------------------

std::shared_ptr<platform::ui::VideoLayer> ZULPlayer::playerLayer()
{
    if (playerLayer_.layer)
        return playerLayer_.layer;
    playerLayer_.layer = platform::ui::VideoLayer::make();
    if (!player_)
        return playerLayer_.layer;
    const auto output = player_->videoOutput();
    if (!output)
        return playerLayer_.layer;
    const std::weak_ptr<platform::ui::VideoLayer> weakLayer = playerLayer_.layer;
    const std::weak_ptr<platform::media::VideoOutput> weakOutput = output;
    playerLayer_.output = output;
    playerLayer_.frameObserver = output->addFrameObserver([weakLayer, weakOutput] {
        const auto layer = weakLayer.lock();
        const auto frames = weakOutput.lock();
        if (layer && frames)
            layer->setCurrentFrame(frames->latestImage());
    });
    if (output->frameCount() > 0)
        playerLayer_.layer->setCurrentFrame(output->latestImage());
    return playerLayer_.layer;
}

// The layer stops showing the player (it keeps its last picture) and the next request makes a
// new one on whatever player there is then.
void ZULPlayer::detachPlayerLayer()
{
    if (const auto output = playerLayer_.output.lock())
        output->removeFrameObserver(playerLayer_.frameObserver);
    playerLayer_ = {};
}

// --- Leaving -------------------------------------------------------------------------------------

void ZULPlayer::thisViewWillDisappear(const PlayerDelegate* leaving)
{
    const auto listener = delegate();
    // Another kind of screen has taken over the engine: this one has nothing left to release.
    if (listener && (!leaving || typeid(*listener) != typeid(*leaving)))
        return;
    willDisappear_ = true;
    if (!player_)
        return;
    removePlayerTimeObserver();
    detachPlayerLayer();
    // Going on on the external screen with nobody listening: the engine's own end detection
    // still finds the end of the programme.
    if (isExternalPlaybackActive() && !listener)
        startTimer();
    if (player_->isExternalPlaybackActive())
        return;
    onCompleteFunc_ = nullptr;
    onFailure_ = nullptr;
    cancelSetUpDeadline();
    const std::weak_ptr<platform::media::Player> leavingPlayer = player_;
    platform::MainLoop::post([this, leavingPlayer] {
        const auto stopped = leavingPlayer.lock();
        if (stopped)
            stopped->cancelPendingPrerolls();
        AkamaiLoggerHelper::playerCompleted();
        TNSStreamingLogger::sharedTNSStreamingLogger().stopLogger();
        if (stopped) {
            stopped->setUsesExternalPlaybackWhileExternalScreenIsActive(false);
            stopped->setAllowsExternalPlayback(false);
            stopped->setRate(0);
        }
        NotificationCenter::defaultCenter().post(menuViewControllerBecomeFirstResponderNotification);
        endReceivingRemoteControlEvents();
        clearNowPlayingInfo();
        invalidateLiveMetadataTimer();
    });
}
