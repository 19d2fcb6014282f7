// The engine and the app's life: going to the background and back, termination, and the
// lock-screen and headset controls the engine asks the application for.
#include "player/ZULPlayer.h"

#include "platform/ui/window/Application.h"

using platform::NotificationCenter;
using platform::ui::Application;

// Made anew by every load, after the engine's earlier registrations were all removed.
void ZULPlayer::observeApplication()
{
    auto& centre = NotificationCenter::defaultCenter();
    centre.addObserver(this, Application::didEnterBackgroundNotification(), nullptr,
                       [this](const platform::Notification&) { appDidEnterBackground(); });
    centre.addObserver(this, Application::willTerminateNotification(), nullptr,
                       [this](const platform::Notification&) { appWillTerminate(); });
}

void ZULPlayer::beginReceivingRemoteControlEvents()
{
    Application::shared().beginReceivingRemoteControlEvents();
}

void ZULPlayer::endReceivingRemoteControlEvents()
{
    Application::shared().endReceivingRemoteControlEvents();
}

void ZULPlayer::appDidEnterBackground()
{
    // Playback on the external screen goes on in the background.
    if (!player_ || player_->isExternalPlaybackActive())
        return;
    // The return is watched even when nothing plays, so the stream comes back where it was.
    auto& centre = NotificationCenter::defaultCenter();
    centre.removeObserver(this, Application::willEnterForegroundNotification());
    centre.addObserver(this, Application::willEnterForegroundNotification(), nullptr,
                       [this](const platform::Notification&) { appWillEnterForground(); });
    if (player_->rate() == 0)
        return;
    player_->pause();
    invalidateLiveMetadataTimer();
    if (const auto listener = delegate())
        listener->enterBackground();
}

// Back in front: the stream re-seeks to where it is and stays paused until the screen plays it.
void ZULPlayer::appWillEnterForground()
{
    NotificationCenter::defaultCenter().removeObserver(this, Application::willEnterForegroundNotification());
    if (const auto listener = delegate())
        listener->enterForground();
    shouldPauseAfterScrub_ = true;
    endScrubbing(currentTime());
}

void ZULPlayer::appWillTerminate()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    removePlayerTimeObserver();
    for (int slot = 0; slot < slotCount; ++slot)
        endObserving(slot);
    detachPlayerLayer();
}
