#pragma once

// Whoever opens the player screen again when the child taps the mini player: the screen on
// display (every full screen adopts it through its base class).
class MinimizedPlayerViewDelegate {
public:
    virtual ~MinimizedPlayerViewDelegate() = default;

    virtual void showPlayer() = 0;
};
