/*
 * Keeps repaints coming while layers move. Layers register through `layerIsAnimating`, which keeps
 * each live layer once and books a tick if none is pending. Each tick drops layers that have gone
 * or stopped moving, giving stopped ones a last repaint. It then repaints the rest, books the next
 * tick while any remain, and calls the frame observer.
 */
#include "platform/ui/animation/Animator.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/view/Layer.h"

#include <algorithm>

namespace platform::ui {

Animator& Animator::shared()
{
    static Animator animator;
    return animator;
}

void Animator::layerIsAnimating(std::weak_ptr<Layer> layer)
{
    auto strong = layer.lock();
    if (!strong)
        return;
    // Duplicates are found by comparing the locked pointers, so the same layer registers once
    // however often it reports.
    const bool known = std::any_of(layers_.begin(), layers_.end(),
                                   [&](const std::weak_ptr<Layer>& entry) { return entry.lock() == strong; });
    if (!known)
        layers_.push_back(std::move(layer));
    // Keeps at most one tick pending at a time.
    if (!nextTick_.isPending())
        scheduleTick();
}

void Animator::scheduleTick()
{
    // Captures `this`; the animator is a function-local static, so it lives until the program
    // ends.
    nextTick_ = DelayedCall::after(frameInterval, [this] { tick(); });
}

bool Animator::isRunningFrames() const
{
    return nextTick_.isPending();
}

void Animator::tick()
{
    // Repaint requests for what still moves; layers that stopped moving leave the list.
    std::vector<std::shared_ptr<Layer>> moving;
    // The predicate runs once per entry, in order, and also collects the layers that keep moving.
    layers_.erase(std::remove_if(layers_.begin(), layers_.end(),
                                 [&](const std::weak_ptr<Layer>& entry) {
                                     auto layer = entry.lock();
                                     if (!layer)
                                         return true;
                                     // Asked first on every tick: it also brings particle
                                     // simulations up to the time, while their emitter moves.
                                     const bool continuous = layer->needsContinuousFrames();
                                     // A layer asking for continuous frames stays even with no
                                     // animation running.
                                     if (!continuous && !layer->hasRunningAnimations()) {
                                         layer->setNeedsDisplay();  // shows the final state
                                         return true;
                                     }
                                     moving.push_back(std::move(layer));
                                     return false;
                                 }),
                  layers_.end());
    for (const auto& layer : moving)
        layer->setNeedsDisplay();
    // With the list empty no tick is booked; the next `layerIsAnimating` starts them again.
    if (!layers_.empty())
        scheduleTick();
    // Runs on every tick, including the last one before frames stop.
    if (frameObserver_)
        frameObserver_();
}

} // namespace platform::ui
