/*
 * Stores one finger's position in window coordinates plus its previous position, and converts
 * either to a view's coordinates on request. moveTo shifts the current point into previous before
 * taking the new one.
 */
#include "platform/ui/input/Touch.h"

#include "platform/ui/view/View.h"

namespace platform::ui {

Touch::Touch(int finger, const QPointF& windowLocation, double timestamp, Window* window)
    : finger_(finger), location_(windowLocation), previous_(windowLocation), timestamp_(timestamp), window_(window)
{
}

QPointF Touch::locationInView(const View* view) const
{
    // A null view gets the window coordinates unchanged.
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

QPointF Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(previous_, nullptr) : previous_;
}

void Touch::moveTo(const QPointF& windowLocation, double timestamp, TouchPhase phase)
{
    previous_ = location_;
    location_ = windowLocation;
    timestamp_ = timestamp;
    phase_ = phase;
}

} // namespace platform::ui
