/*
 * Recognises taps for a fixed number of fingers. touchesBegan tracks how many fingers are down and
 * the most seen at once. touchesEnded scores a tap when the last finger lifts with exactly the
 * required count. After each tap short of the total, a DelayedCall fails the recogniser unless
 * another finger comes down in time.
 */
#include "platform/ui/input/TapGestureRecognizer.h"

namespace platform::ui {

void TapGestureRecognizer::touchesBegan(const TouchList& touches)
{
    // A finger arriving means the next tap came in time, so the pending failure is dropped.
    nextTapDeadline_.cancel();
    noteStarts(touches);
    fingersDown_ += int(touches.size());
    fingersThisTap_ = std::max(fingersThisTap_, fingersDown_);
    if (fingersThisTap_ > numberOfTouchesRequired())
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches)
{
    if (movedBeyond(touches, allowableMovement))
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches)
{
    // The lifting touches get the same movement check first, which may fail the recogniser before
    // the tap counts.
    touchesMoved(touches);
    if (isFinished())
        return;
    fingersDown_ = std::max(0, fingersDown_ - int(touches.size()));
    if (fingersDown_ > 0)
        return;
    // All fingers up: one tap, if enough fingers took part.
    if (fingersThisTap_ != numberOfTouchesRequired()) {
        setState(GestureState::Failed);
        return;
    }
    ++tapsDone_;
    fingersThisTap_ = 0;
    forgetStarts();
    if (tapsDone_ >= tapsRequired_) {
        setState(GestureState::Ended);
        return;
    }
    // Waits for the next tap, which must come soon.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The weak pointer lets a recogniser destroyed before the deadline go; the timeout fails it
    // only while it is still Possible.
    nextTapDeadline_ = DelayedCall::after(maximumTapInterval, [weak] {
        if (auto self = weak.lock(); self && self->state() == GestureState::Possible)
            static_cast<TapGestureRecognizer&>(*self).setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset()
{
    nextTapDeadline_.cancel();
    tapsDone_ = 0;
    fingersThisTap_ = 0;
    fingersDown_ = 0;
    forgetStarts();
}

} // namespace platform::ui
