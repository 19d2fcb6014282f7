/*
 * Recognises a long press. It counts fingers across touch batches, and once the required count is
 * down it starts a DelayedCall that moves the gesture to Began. Moving too far or lifting early
 * fails the gesture.
 */
#include "platform/ui/input/LongPressGestureRecognizer.h"

namespace platform::ui {

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches)
{
    noteStarts(touches);
    fingersDown_ += int(touches.size());
    if (state() != GestureState::Possible)
        return;
    pressTimer_.cancel();
    // An extra finger fails the gesture. With too few fingers it keeps waiting and starts no
    // timer.
    if (fingersDown_ > numberOfTouchesRequired()) {
        setState(GestureState::Failed);
        return;
    }
    if (fingersDown_ < numberOfTouchesRequired())
        return;
    // The timer holds only a weak reference, so it does not keep the recogniser alive. It moves to
    // Began only if the state is still Possible.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    pressTimer_ = DelayedCall::after(minimumDuration_, [weak] {
        if (auto self = weak.lock(); self && self->state() == GestureState::Possible)
            static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches)
{
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
        return;
    }
    if (movedBeyond(touches, allowableMovement_)) {
        pressTimer_.cancel();
        setState(GestureState::Failed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList& touches)
{
    fingersDown_ = std::max(0, fingersDown_ - int(touches.size()));
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        // The gesture ends only when the last finger lifts.
        if (fingersDown_ == 0)
            setState(GestureState::Ended);
        return;
    }
    // Lifted too soon.
    pressTimer_.cancel();
    setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset()
{
    pressTimer_.cancel();
    fingersDown_ = 0;
    forgetStarts();
}

} // namespace platform::ui
