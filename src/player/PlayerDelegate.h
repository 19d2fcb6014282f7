#pragma once

#include <QJsonArray>

#include <functional>
#include <memory>

class Program;

// What the player engine tells the player screen that listens to it (ZULPlayer::setDelegate).
// Every call arrives on the main thread. The first five must be answered by every screen; the
// others are hooks whose default does nothing, so a screen overrides only those it needs.
class PlayerDelegate {
public:
    virtual ~PlayerDelegate() = default;

    // The player's rate changed (playing, paused, stopped at the end).
    virtual void syncPlayPauseButtons() = 0;
    // The stream has loaded and is prerolled: the screen may play it.
    virtual void readyToPlay() = 0;
    // Enough is buffered to play on without stalling.
    virtual void likelyToKeepUp() = 0;
    // The programme has played to its end (its last part).
    virtual void playerReachedEnd() = 0;
    // The video moved to an external screen (true) or back to the device (false).
    virtual void routeDidChange(bool externalPlaybackActive) = 0;

    virtual void updateTimerLabel() { }
    virtual void syncScrubber() { }
    virtual void syncLiveScrubber() { }
    virtual void disableScrubber() { }
    virtual void seekNext() { }
    virtual void seekPrevious() { }
    virtual void showLoadingView() { }
    virtual void enterBackground() { }
    virtual void enterForground() { }
    virtual void updateProgramImageForExternalScreens() { }
    // A programme with an id is set up, to start at `startTime` seconds (below 1: from the start).
    virtual void logProgram(const std::shared_ptr<Program>& program, long startTime)
    {
        (void)program;
        (void)startTime;
    }
    // The live stream asks for the channel list (with its schedule); `channels` takes it.
    virtual void fetchChannelsForLive(const std::function<void(const QJsonArray& channels)>& channels)
    {
        (void)channels;
    }
    virtual void setupBingeWatchWithNextProgram(const std::shared_ptr<Program>& nextProgram) { (void)nextProgram; }
};
