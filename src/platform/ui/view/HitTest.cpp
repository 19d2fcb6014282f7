// Hit-testing and the default touch handling of views.

#include "platform/ui/view/Touchable.h"
#include "platform/ui/view/View.h"

namespace platform::ui {

bool isTouchable(const View& view)
{
    return !view.isHidden() && view.isUserInteractionEnabled() && view.alpha() >= 0.01;
}

bool View::pointInside(const QPointF& point) const
{
    const QRectF area = bounds();
    // The far edges belong to the next view.
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() && point.y() < area.bottom();
}

std::shared_ptr<View> View::hitTest(const QPointF& point)
{
    if (!isTouchable(*this))
        return nullptr;
    const bool inside = pointInside(point);
    // A clipping view shows nothing outside itself, so nothing there can be touched; subviews
    // that stick out of a view that does not clip can.
    if (!inside && clipsToBounds())
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& subview = *it;
        bool invertible = false;
        const QTransform toSubview = subview->layer()->transformToSuperlayer().inverted(&invertible);
        if (!invertible)
            continue;  // turned edge-on: nothing to touch
        if (auto hit = subview->hitTest(toSubview.map(point)))
            return hit;
    }
    return inside ? shared_from_this() : nullptr;
}

void View::touchesBegan(const TouchList& touches)
{
    if (superview_)
        superview_->touchesBegan(touches);
}

void View::touchesMoved(const TouchList& touches)
{
    if (superview_)
        superview_->touchesMoved(touches);
}

void View::touchesEnded(const TouchList& touches)
{
    if (superview_)
        superview_->touchesEnded(touches);
}

void View::touchesCancelled(const TouchList& touches)
{
    if (superview_)
        superview_->touchesCancelled(touches);
}

} // namespace platform::ui
