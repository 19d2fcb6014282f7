/*
 * Measures the pan as the window-space centroid of the touches, minus an origin, plus an offset.
 * The origin shifts when fingers join or leave, so the translation does not jump. A short deque of
 * timed centroid samples gives the velocity. Both results are converted to a view's axes only when
 * asked for.
 */
#include "platform/ui/input/PanGestureRecognizer.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/view/View.h"

#include <QLineF>

namespace platform::ui {

QPointF PanGestureRecognizer::toViewAxes(const QPointF& vector, const View* view)
{
    if (!view)
        return vector;
    // Converting two points and subtracting cancels the view's position, leaving only its scale
    // and rotation applied to the vector.
    return view->convertPointFromView(vector, nullptr) - view->convertPointFromView(QPointF(0, 0), nullptr);
}

QPointF PanGestureRecognizer::translationInView(const View* view) const
{
    if (!hasOrigin_)
        return {};
    return toViewAxes(windowCentroid() - origin_ + offset_, view);
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const View* view)
{
    // The wanted translation back in window axes.
    QPointF windowVector = translation;
    if (view)
        windowVector = view->convertPointToView(translation, nullptr) - view->convertPointToView(QPointF(0, 0), nullptr);
    // Moving the origin to the current centroid makes the translation read exactly `translation`
    // at this moment.
    offset_ = windowVector;
    origin_ = windowCentroid();
    hasOrigin_ = true;
}

QPointF PanGestureRecognizer::velocityInView(const View* view) const
{
    if (samples_.size() < 2)
        return {};
    const auto& first = samples_.front();
    const auto& last = samples_.back();
    // Velocity is measured over the retained samples. For example, the centroid going from (0,0)
    // to (30,0) in 0.1 s gives (300,0).
    const double seconds = last.first - first.first;
    if (seconds <= 0)
        return {};
    return toViewAxes((last.second - first.second) / seconds, view);
}

void PanGestureRecognizer::sample()
{
    const double now = MainLoop::nowSeconds();
    samples_.emplace_back(now, windowCentroid());
    // At least two samples are kept; older ones are dropped once they are more than 0.1 s behind
    // the newest.
    while (samples_.size() > 2 && now - samples_.front().first > 0.1)
        samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches)
{
    Q_UNUSED(touches);
    // Too many fingers fail the gesture only while it is Possible; a pan that has begun ignores
    // the extra finger.
    if (numberOfTouches() > maximumTouches_) {
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
        return;
    }
    if (!hasOrigin_) {
        origin_ = windowCentroid();
        hasOrigin_ = true;
    } else {
        // The centre jumps with the new finger: keep the translation where it was.
        if (const auto before = windowCentroidWithout(touches))
            origin_ += windowCentroid() - *before;
    }
    // Sampling restarts so the centroid's jump does not show up as velocity.
    samples_.clear();
    sample();
}

void PanGestureRecognizer::touchesMoved(const TouchList& touches)
{
    Q_UNUSED(touches);
    sample();
    if (state() == GestureState::Possible) {
        if (numberOfTouches() < minimumTouches_)
            return;
        // Begins once the centroid is at least `hysteresis` (10) points from the origin. For
        // example, a move of (6,8) has length 10 and begins the pan.
        if (QLineF(origin_, windowCentroid()).length() < hysteresis)
            return;
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches)
{
    // The ending touches are still counted here, so `remaining` is the count after they lift.
    const int remaining = numberOfTouches() - int(touches.size());
    if (state() == GestureState::Began || state() == GestureState::Changed) {
        if (remaining <= 0 || remaining < minimumTouches_) {
            setState(GestureState::Ended);
            return;
        }
        // The centre of the fingers that stay becomes the reference.
        const QPointF translation = windowCentroid() - origin_;
        // For example, a translation of (20,0) with a staying centroid of (100,50) gives an origin
        // of (80,50), so the translation still reads (20,0).
        if (const auto staying = windowCentroidWithout(touches))
            origin_ = *staying - translation;
        return;
    }
    if (remaining <= 0)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset()
{
    hasOrigin_ = false;
    origin_ = {};
    offset_ = {};
    samples_.clear();
}

} // namespace platform::ui
