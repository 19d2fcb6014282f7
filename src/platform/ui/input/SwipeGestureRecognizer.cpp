/*
 * Recognises a swipe as a discrete gesture. Once the required fingers are all down, it notes their
 * centroid and the time. Each later move checks the elapsed time, the distance and the dominant
 * axis, and the gesture ends on the first qualifying move in an allowed direction.
 */
#include "platform/ui/input/SwipeGestureRecognizer.h"

#include "platform/core/MainLoop.h"

#include <cmath>

namespace platform::ui {

void SwipeGestureRecognizer::touchesBegan(const TouchList& touches)
{
    Q_UNUSED(touches);
    // Any extra finger fails the gesture, even after measuring has started.
    if (numberOfTouches() > numberOfTouchesRequired()) {
        setState(GestureState::Failed);
        return;
    }
    // Measured from the moment all fingers are down.
    if (numberOfTouches() == numberOfTouchesRequired()) {
        started_ = true;
        start_ = windowCentroid();
        startTime_ = MainLoop::nowSeconds();
    }
}

void SwipeGestureRecognizer::touchesMoved(const TouchList& touches)
{
    Q_UNUSED(touches);
    if (!started_)
        return;
    // A swipe that takes too long fails on its next move or on lifting, since touchesEnded runs
    // this same check.
    if (MainLoop::nowSeconds() - startTime_ > maximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    const QPointF delta = windowCentroid() - start_;
    const double dx = delta.x(), dy = delta.y();
    const double distance = std::hypot(dx, dy);
    if (distance < minimumDistance)
        return;
    // Mostly along one axis: within about 27 degrees of it.
    SwipeDirection moved;
    // For example, a delta of (30,10) has |dx| 30 ≥ 20 and counts as Right. A delta of (30,20)
    // fits neither axis, so the gesture fails.
    if (std::abs(dx) >= 2 * std::abs(dy))
        moved = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    else if (std::abs(dy) >= 2 * std::abs(dx))
        moved = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    else {
        setState(GestureState::Failed);
        return;
    }
    setState(directions_.testFlag(moved) ? GestureState::Ended : GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList& touches)
{
    // Lifting runs the move check once more on the final positions, which also covers fingers that
    // never reached the required count.
    touchesMoved(touches);
    if (state() == GestureState::Possible)
        setState(GestureState::Failed);  // lifted before covering the distance
}

void SwipeGestureRecognizer::reset()
{
    started_ = false;
    start_ = {};
    startTime_ = 0;
}

} // namespace platform::ui
