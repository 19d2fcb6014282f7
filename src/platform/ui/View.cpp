/*
 * Maintains a tree in which each parent holds shared pointers to its subviews in drawing order and
 * each child keeps a raw pointer back to its parent. Property setters return early on unchanged
 * values and otherwise ask the window to repaint. window() asks each superview in turn, and the
 * base version answers null at a root. Adding a view first checks for cycles with isDescendantOf.
 * Removing a view clears the window's first responder when that responder lies inside the removed
 * subtree, and every first-responder call goes through the window, which holds the current one.
 */
#include "platform/ui/View.h"

#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

View::~View()
{
    // Subviews can outlive this view through other shared pointers, so their back pointers are
    // cleared rather than left pointing at a destroyed parent.
    for (auto& subview : subviews_)
        subview->superview_ = nullptr;
}

void View::setFrame(const QRectF& frame)
{
    if (frame_ == frame)
        return;
    frame_ = frame;
    setNeedsDisplay();
}

void View::setHidden(bool hidden)
{
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void View::setBackgroundColor(const QColor& color)
{
    if (backgroundColor_ == color)
        return;
    backgroundColor_ = color;
    setNeedsDisplay();
}

bool View::isDescendantOf(const View* ancestor) const
{
    for (const View* view = this; view; view = view->superview_) {
        if (view == ancestor)
            return true;
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view)
{
    if (!view)
        return;
    // isDescendantOf is called on this view with the new view as the ancestor. For example, adding
    // A to its own child B finds A on B's superview chain, so the call is refused.
    if (isDescendantOf(view.get())) {
        qCWarning(lcUi) << "refused to add a view inside itself";
        return;
    }
    if (view->superview_ == this) {
        // Already here: only move it to the top.
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        // Rotating the range from found to the end by one moves that single element to the back,
        // which is the top of the drawing order, and keeps the others in their order.
        std::rotate(found, found + 1, subviews_.end());
        setNeedsDisplay();
        return;
    }
    // Detaching from any former superview first means a view is never listed by two parents.
    view->removeFromSuperview();
    view->superview_ = this;
    subviews_.push_back(std::move(view));
    setNeedsDisplay();
}

void View::removeFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return;
    if (Window* win = window()) {
        auto responder = win->firstResponder();
        // The responder is cleared when it is this view or any view inside it, because the whole
        // subtree is leaving the window.
        if (responder && responder->isDescendantOf(this))
            win->setFirstResponder(nullptr);
        win->setNeedsDisplay();
    }
    // Keeps this view alive until the end of this call, even when the superview held the only
    // reference.
    auto keepAlive = weak_from_this().lock();
    parent->detachSubview(this);
}

void View::detachSubview(View* view)
{
    auto found = std::find_if(subviews_.begin(), subviews_.end(),
                              [view](const std::shared_ptr<View>& subview) { return subview.get() == view; });
    if (found == subviews_.end())
        return;
    // The back pointer is cleared before the erase, because erasing can drop the last reference to
    // the view.
    view->superview_ = nullptr;
    subviews_.erase(found);
}

Window* View::window()
{
    return superview_ ? superview_->window() : nullptr;
}

bool View::isFirstResponder()
{
    Window* win = window();
    return win && win->firstResponder().get() == this;
}

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    Window* win = window();
    if (!win)
        return false;
    // weak_from_this is empty for a view that no shared_ptr owns, so such a view cannot become the
    // first responder.
    auto self = weak_from_this().lock();
    if (!self)
        return false;
    win->setFirstResponder(self);
    return true;
}

bool View::resignFirstResponder()
{
    // Always reports success. When this view is not the responder, the window is left unchanged.
    if (isFirstResponder())
        window()->setFirstResponder(nullptr);
    return true;
}

std::shared_ptr<View> View::viewWithAccessibilityLabel(const QString& label)
{
    // This view is checked before its subviews, and subviews are checked in drawing order, so the
    // first match in a preorder walk wins.
    if (accessibilityLabel_ == label)
        return shared_from_this();
    for (auto& subview : subviews_) {
        if (auto found = subview->viewWithAccessibilityLabel(label))
            return found;
    }
    return nullptr;
}

void View::setNeedsDisplay()
{
    // A view outside a window requests nothing and nothing is queued, but addSubview asks the new
    // parent to repaint.
    if (Window* win = window())
        win->requestDisplay();
}

} // namespace platform::ui
