#pragma once

#include "platform/ui/view/View.h"

#include <memory>

class LivePlayer;

// The view of the live tile that hosts the muted preview of the channel and decides whether it
// may run. One preview layer serves the whole process: every LivePlayerView shows the same
// shared LivePlayer, made on first use. Main thread.
class LivePlayerView : public platform::ui::View {
public:
    using platform::ui::View::View;
    // Tears the shared preview down: the next playLive starts afresh.
    ~LivePlayerView() override;

    // Starts or resumes the preview in this view, only on Wi-Fi, with the shared player engine
    // not on an external screen and animations switched on. A parked preview resumes at the live
    // edge at once; otherwise a new one is made on a later turn of the main loop.
    void playLive();
    // Pauses the preview and takes it out of its view, keeping it for the next playLive. Nothing
    // happens while its stream is still being resolved.
    void removePlayer();
    // Whether the preview's player runs and reports no error.
    bool isPlayerRunning() const;

    // The process-wide preview layer; null before the first playLive that passed its conditions
    // and after a LivePlayerView went away.
    static std::shared_ptr<LivePlayer> sharedLivePlayer();
    // Drops the shared preview as a view's end does. For tests.
    static void resetSharedForTests();

private:
    static std::shared_ptr<LivePlayer>& shared();
    static void tearDownShared();
};
