/*
 * Records where each touch came down in window coordinates, keyed by the touch's address, so a
 * subclass can later measure how far each finger has strayed.
 */
#include "platform/ui/input/FixedTouchCountGestureRecognizer.h"

#include <QLineF>

namespace platform::ui {

void FixedTouchCountGestureRecognizer::noteStarts(const TouchList& touches)
{
    for (const auto& touch : touches)
        starts_.emplace_back(touch.get(), touch->windowLocation());
}

bool FixedTouchCountGestureRecognizer::movedBeyond(const TouchList& touches, double distance) const
{
    for (const auto& touch : touches) {
        for (const auto& [start, location] : starts_) {
            // Touches with no noted start are skipped.
            if (start == touch.get() && QLineF(location, touch->windowLocation()).length() > distance)
                return true;
        }
    }
    return false;
}

} // namespace platform::ui
