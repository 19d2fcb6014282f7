#pragma once

#include "platform/core/MainLoop.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Layer;

// Keeps frames coming while anything moves: a 60 Hz tick on the main loop that asks
// the windows of animating layers (and of layers with particles in flight) to paint again, and
// stops when nothing moves any more. Animations themselves end on their own exact times; the
// frames only make the movement visible.
class Animator {
public:
    static Animator& shared();

    static constexpr double frameInterval = 1.0 / 60.0;

    // The layer has animations or particles; frames run until it has neither.
    void layerIsAnimating(std::weak_ptr<Layer> layer);
    bool isRunningFrames() const;
    // Runs on every frame tick (after the repaint requests); for the window host and tests.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

private:
    Animator() = default;
    void tick();
    void scheduleTick();

    std::vector<std::weak_ptr<Layer>> layers_;
    // Each tick books the next one. A delayed call rather than a repeating timer: whoever
    // clears the loop (a test loop ending) also clears the tick, and the next animation starts
    // a fresh one.
    DelayedCall nextTick_;
    std::function<void()> frameObserver_;
};

} // namespace platform::ui
