// The engine's outward side: the external screen, audio-route changes and the remote commands
// the app hands over.
#include "player/ZULPlayer.h"

#include "platform/media/AudioSession.h"

using platform::media::AudioSession;

bool ZULPlayer::isExternalPlaybackActive() const
{
    // Once the programme has ended it no longer counts, though the external screen still shows it.
    return player_ && player_->isExternalPlaybackActive() && !playerItemDidReachEnd_;
}

void ZULPlayer::seekForwards()
{
    if (const auto listener = delegate())
        listener->seekNext();
}

void ZULPlayer::seekBackwards()
{
    if (const auto listener = delegate())
        listener->seekPrevious();
}

// May come on any thread: the route is read there, the screen hears of it on the main thread.
void ZULPlayer::handleScreenDidConnectNotification(const platform::Notification&)
{
    const bool external = AudioSession::shared().currentRoute().isExternal();
    platform::MainLoop::post([this, external] { routeChanged(external); });
}

void ZULPlayer::routeChanged(bool external)
{
    const auto listener = delegate();
    if (external) {
        if (listener)
            listener->routeDidChange(true);
        return;
    }
    if (!listener) {
        AudioSession::shared().setActive(false);
        return;
    }
    listener->routeDidChange(false);
    if (nextProgram_)
        listener->setupBingeWatchWithNextProgram(nextProgram_);
}

void ZULPlayer::handleMediaDisconnect(const platform::Notification&)
{
    const auto lost = [this] {
        if (const auto listener = delegate()) {
            listener->routeDidChange(false);
            if (nextProgram_)
                listener->setupBingeWatchWithNextProgram(nextProgram_);
        } else {
            AudioSession::shared().setActive(false);
        }
    };
    if (platform::MainLoop::isMainThread())
        lost();
    else
        platform::MainLoop::post(lost);
}

void ZULPlayer::invalidateLiveMetadataTimer()
{
    if (liveMetadataUpdateTimer_)
        liveMetadataUpdateTimer_->invalidate();
}

void ZULPlayer::fireLiveMetadataTimer()
{
    if (isLiveMetadataTimerRunning())
        liveMetadataUpdateTimer_->fire();
}
