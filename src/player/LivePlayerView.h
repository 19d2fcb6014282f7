#pragma once

#include "platform/ui/View.h"

// The view of the live tile that hosts the muted preview of the channel. For now it only keeps
// whether the preview was asked to run and shows no picture of its own.
class LivePlayerView : public platform::ui::View {
public:
    using platform::ui::View::View;

    // Starts or resumes the preview in this view.
    void playLive() { playing_ = true; }
    // Pauses the preview and takes it out of this view.
    void removePlayer() { playing_ = false; }
    // Whether the preview runs in this view.
    bool isPlayerRunning() const { return playing_; }

private:
    bool playing_ = false;
};
