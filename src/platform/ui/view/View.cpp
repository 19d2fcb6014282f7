/*
 * Holds the view tree: each View owns its subviews and mirrors their order in its layer's
 * sublayers. It forwards geometry and looks to that layer. It propagates size changes through
 * autoresizing, inherited tint through notifyTintChanged, and window moves through
 * notifyMovedToWindow. Layout is marked with needsLayout_ and carried out top-down by
 * layoutIfNeeded.
 */
#include "platform/ui/view/View.h"

#include <optional>

#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/UiLog.h"
#include "platform/ui/window/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

// The system's tint: what templates are drawn in when no view sets a colour.
const QColor defaultTint(0, 122, 255);

// One axis of autoresizing: the flexible parts share the change in proportion to their sizes.
void resizeAxis(double& origin, double& length, double oldSuperLength, double delta, bool flexibleBefore,
                bool flexibleLength, bool flexibleAfter)
{
    const double before = origin;
    // The trailing margin is measured, not written: it takes whatever change remains once origin
    // and length have moved.
    const double after = oldSuperLength - origin - length;
    double total = 0;
    int flexibleCount = 0;
    if (flexibleBefore) { total += std::max(0.0, before); ++flexibleCount; }
    if (flexibleLength) { total += std::max(0.0, length); ++flexibleCount; }
    if (flexibleAfter) { total += std::max(0.0, after); ++flexibleCount; }
    // With no flexible part the subview keeps its place and size on this axis.
    if (flexibleCount == 0)
        return;
    auto share = [&](double part) {
        // The change is split in proportion to the flexible parts' sizes; if they are all zero it
        // is split equally. For example, a super width of 100 growing by 20, with x=10 and
        // width=50 both flexible, gives total 60: origin gains 3.33 and width gains 16.67, so the
        // right margin stays 40.
        return total > 0 ? delta * std::max(0.0, part) / total : delta / flexibleCount;
    };
    if (flexibleBefore)
        origin += share(before);
    if (flexibleLength)
        length += share(length);
}

} // namespace

View::View()
    : layer_(std::make_shared<Layer>())
{
    // The back pointer from layer to view is cleared in the destructor, since the layer can
    // outlive the view.
    layer_->view_ = this;
}

View::View(const QRectF& frame)
    : View()
{
    // A view made inside an animation block starts where it is put.
    AnimationTransaction::runWithoutAnimation([&] { layer_->setFrame(frame); });
}

View::~View()
{
    // Clears every back pointer into this view so that nothing that outlives it can reach it.
    for (auto& subview : subviews_)
        subview->superview_ = nullptr;
    for (auto& constraint : constraints_) {
        // Only constraints still owned by this view are released; another view may have taken one
        // over.
        if (constraint->owner_ == this)
            constraint->owner_ = nullptr;
    }
    for (auto& recognizer : gestureRecognizers_)
        recognizer->attachTo(nullptr);
    layer_->view_ = nullptr;
}

// Geometry

void View::setFrame(const QRectF& frame)
{
    // The size is read before and after, so sizeChanged and autoresizing run only on a real change
    // of size, not on a pure move.
    const QSizeF oldSize = bounds().size();
    layer_->setFrame(frame);
    if (bounds().size() != oldSize)
        sizeChanged(oldSize);
}

void View::setBounds(const QRectF& bounds)
{
    const QSizeF oldSize = this->bounds().size();
    layer_->setBounds(bounds);
    if (bounds.size() != oldSize)
        sizeChanged(oldSize);
}

void View::setCenter(const QPointF& center)
{
    layer_->setPosition(center);
}

void View::setTransform(const QTransform& transform)
{
    layer_->setTransform(transform);
}

QRectF View::presentationFrame() const
{
    return layer_->presentation()->frame();
}

void View::sizeChanged(const QSizeF& oldSize)
{
    setNeedsLayout();
    if (!autoresizesSubviews_)
        return;
    const QSizeF newSize = bounds().size();
    const double dx = newSize.width() - oldSize.width();
    const double dy = newSize.height() - oldSize.height();
    // Each subview gets a new frame through setFrame, so a subview whose own size changes
    // autoresizes its subviews in turn.
    for (auto& subview : subviews_) {
        const AutoresizingMask mask = subview->autoresizingMask_;
        if (mask == Autoresizing::None)
            continue;
        QRectF frame = subview->frame();
        double x = frame.x(), width = frame.width(), y = frame.y(), height = frame.height();
        resizeAxis(x, width, oldSize.width(), dx, mask & Autoresizing::FlexibleLeftMargin,
                   mask & Autoresizing::FlexibleWidth, mask & Autoresizing::FlexibleRightMargin);
        resizeAxis(y, height, oldSize.height(), dy, mask & Autoresizing::FlexibleTopMargin,
                   mask & Autoresizing::FlexibleHeight, mask & Autoresizing::FlexibleBottomMargin);
        subview->setFrame(QRectF(x, y, width, height));
    }
}

// Appearance

void View::setAlpha(double alpha)
{
    layer_->setOpacity(alpha);
}

void View::setHidden(bool hidden)
{
    layer_->setHidden(hidden);
}

void View::setBackgroundColor(const QColor& color)
{
    layer_->setBackgroundColor(color);
}

void View::setClipsToBounds(bool clips)
{
    layer_->setMasksToBounds(clips);
}

QColor View::tintColor() const
{
    if (tintColor_.isValid())
        return tintColor_;
    // The chain stops at the first view with a valid colour; the root falls back to the system
    // blue.
    return superview_ ? superview_->tintColor() : defaultTint;
}

void View::setTintColor(const QColor& color)
{
    if (tintColor_ == color)
        return;
    tintColor_ = color;
    notifyTintChanged();
}

void View::notifyTintChanged()
{
    tintColorDidChange();
    setNeedsDisplay();
    for (auto& subview : subviews_) {
        // A subview with its own tint ignores the change, and so does its whole subtree beneath
        // it.
        if (!subview->tintColor_.isValid())
            subview->notifyTintChanged();
    }
}

void View::setContentMode(ContentMode mode)
{
    if (contentMode_ == mode)
        return;
    contentMode_ = mode;
    setNeedsDisplay();
}

// Identification

std::shared_ptr<View> View::firstViewMatching(const std::function<bool(const View&)>& matches)
{
    // Pre-order depth first: this view is tested before its subviews, and the subviews are
    // searched front to back in vector order.
    if (matches(*this))
        return shared_from_this();
    for (auto& subview : subviews_) {
        if (auto found = subview->firstViewMatching(matches))
            return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    return firstViewMatching([tag](const View& view) { return view.tag_ == tag; });
}

std::shared_ptr<View> View::viewWithAccessibilityLabel(const QString& label)
{
    return firstViewMatching([&label](const View& view) { return view.accessibilityLabel_ == label; });
}

std::shared_ptr<View> View::viewWithAccessibilityIdentifier(const QString& identifier)
{
    return firstViewMatching([&identifier](const View& view) { return view.accessibilityIdentifier_ == identifier; });
}

// Hierarchy

bool View::isDescendantOf(const View* ancestor) const
{
    // The walk starts at this view, so a view counts as its own descendant.
    for (const View* view = this; view; view = view->superview_) {
        if (view == ancestor)
            return true;
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view)
{
    // One past the end, which the clamp in insertSubview turns into the top.
    insertSubview(std::move(view), subviews_.size() + 1);
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    if (!view)
        return;
    // Refuses the add if this view sits inside `view`, because adding it would make a cycle.
    if (view.get() == this || isDescendantOf(view.get())) {
        qCWarning(lcUi) << "refused to add a view inside itself";
        return;
    }
    // The window is recorded before any change so that window notifications fire only if it
    // differs afterwards.
    Window* windowBefore = view->window();
    const bool wasHere = view->superview_ == this;
    // Moving within the same superview: with [A,B,C] and A moved to index 2, the index drops to 1
    // after A is erased, giving [B,A,C], which is just below C as that index named.
    if (wasHere) {
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        const auto oldIndex = std::size_t(found - subviews_.begin());
        if (index > oldIndex)
            --index;  // counted with the view still in place
        subviews_.erase(found);
    } else if (view->superview_) {
        view->removeFromSuperview();
    }
    // An out-of-range index puts the view on top.
    index = std::min(index, subviews_.size());
    // The layer goes just below the layer of the view it now precedes, or on top.
    if (index < subviews_.size())
        layer_->insertSublayerBelow(view->layer_, subviews_[index]->layer_.get());
    else
        layer_->addSublayer(view->layer_);
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    view->superview_ = this;
    setNeedsDisplay();
    // A reorder inside the same superview changes only the stacking, so layout and the move
    // notifications are skipped.
    if (wasHere)
        return;
    setNeedsLayout();
    view->setNeedsLayout();
    view->didMoveToSuperview();
    view->notifyMovedToWindow(windowBefore);
    // A view that inherits its tint may now inherit a different one.
    if (!view->tintColor_.isValid())
        view->notifyTintChanged();
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling)
{
    if (!view)
        return;
    if (view.get() == sibling)
        return;
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
    if (found == subviews_.end()) {
        addSubview(std::move(view));
        return;
    }
    // Above means one slot past the sibling; insertSubview corrects the index when the view was
    // already below the sibling.
    insertSubview(std::move(view), std::size_t(found - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    if (!view)
        return;
    if (view.get() == sibling)
        return;
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [sibling](const auto& v) { return v.get() == sibling; });
    if (found == subviews_.end()) {
        addSubview(std::move(view));
        return;
    }
    insertSubview(std::move(view), std::size_t(found - subviews_.begin()));
}

void View::bringSubviewToFront(const View* view)
{
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (found == subviews_.end())
        return;
    // The rotation moves the found view to the end and keeps the others in order; the layer is
    // re-added so the drawing order follows.
    std::rotate(found, found + 1, subviews_.end());
    layer_->addSublayer(subviews_.back()->layer_);
    setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view)
{
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (found == subviews_.end())
        return;
    // The mirror of bringSubviewToFront: the view moves to index 0 and its layer to sublayer index
    // 0.
    std::rotate(subviews_.begin(), found, found + 1);
    layer_->insertSublayer(subviews_.front()->layer_, 0);
    setNeedsDisplay();
}

void View::removeFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return;
    Window* windowBefore = window();
    if (windowBefore) {
        auto responder = windowBefore->firstResponder();
        // Resigning is asked first; if the responder stays, the window's first responder is
        // cleared anyway, so a detached view never keeps the keyboard.
        if (responder && responder->isDescendantOf(this)) {
            responder->resignFirstResponder();
            if (windowBefore->firstResponder() == responder)
                windowBefore->setFirstResponder(nullptr);
        }
        parent->setNeedsDisplay();
    }
    // Keeps this view alive until the end of this call, even when the superview held the only
    // reference.
    auto keepAlive = weak_from_this().lock();
    // Detaching clears superview_, so window() after this returns null and notifyMovedToWindow
    // sees the change.
    parent->detachSubview(this);
    layer_->removeFromSuperlayer();
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyMovedToWindow(windowBefore);
    if (!tintColor_.isValid())
        notifyTintChanged();
}

void View::detachSubview(View* view)
{
    auto found = std::find_if(subviews_.begin(), subviews_.end(),
                              [view](const std::shared_ptr<View>& subview) { return subview.get() == view; });
    if (found == subviews_.end())
        return;
    view->superview_ = nullptr;
    subviews_.erase(found);
}

void View::notifyMovedToWindow(Window* before)
{
    Window* now = window();
    // Leaving the same window means the whole subtree is unaffected, so children are not visited.
    if (now == before)
        return;
    didMoveToWindow();
    // A view marked earlier, while outside any window, had no window to schedule on; it is
    // scheduled now.
    if (now && needsLayout_)
        now->scheduleLayout();
    // The callbacks may add or remove subviews, so the iteration runs over a copy.
    auto children = subviews_;
    for (auto& subview : children)
        subview->notifyMovedToWindow(before);
}

Window* View::window()
{
    // The base walks to the root; null means the root is not a window.
    return superview_ ? superview_->window() : nullptr;
}

// Conversion

QPointF View::convertPointToView(const QPointF& point, const View* view) const
{
    return layer_->convertPoint(point, view ? view->layer_.get() : nullptr);
}

// From window coordinates into this view's; nothing when the view is flattened to nothing.
static std::optional<QTransform> fromWindowTransform(const Layer& layer)
{
    bool invertible = false;
    // A transform that flattens the view (a scale of 0) has no inverse; callers then return the
    // input unchanged.
    const QTransform back = layer.transformToAncestor(nullptr).inverted(&invertible);
    return invertible ? std::optional<QTransform>(back) : std::nullopt;
}

QPointF View::convertPointFromView(const QPointF& point, const View* view) const
{
    // Converting from another view is that view's conversion to this one.
    if (view)
        return view->convertPointToView(point, this);
    const auto back = fromWindowTransform(*layer_);
    return back ? back->map(point) : point;
}

QRectF View::convertRectToView(const QRectF& rect, const View* view) const
{
    return layer_->convertRect(rect, view ? view->layer_.get() : nullptr);
}

QRectF View::convertRectFromView(const QRectF& rect, const View* view) const
{
    if (view)
        return view->convertRectToView(rect, this);
    const auto back = fromWindowTransform(*layer_);
    return back ? back->mapRect(rect) : rect;
}

// Layout

void View::setNeedsLayout()
{
    needsLayout_ = true;
    if (Window* win = window())
        win->scheduleLayout();
}

void View::layoutIfNeeded()
{
    auto keepAlive = weak_from_this().lock();
    // The flag is cleared before layoutSubviews, so a setNeedsLayout made during it survives for
    // the next pass.
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    // Subviews are laid out after their parent, because the parent's layout may resize them; a
    // copy guards against the tree changing.
    auto children = subviews_;
    for (auto& subview : children)
        subview->layoutIfNeeded();
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint)
{
    if (!constraint)
        return;
    // A duplicate is not added twice, but ownership is claimed either way, taking the constraint
    // from any earlier owner.
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end())
        constraints_.push_back(constraint);
    constraint->owner_ = this;
    setNeedsLayout();
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint)
{
    auto found = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (found == constraints_.end())
        return;
    if (constraint->owner_ == this)
        constraint->owner_ = nullptr;
    constraints_.erase(found);
    setNeedsLayout();
}

std::shared_ptr<LayoutConstraint> View::constraintNamed(const QString& identifier) const
{
    for (const auto& constraint : constraints_) {
        if (constraint->identifier() == identifier)
            return constraint;
    }
    return nullptr;
}

QSizeF View::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size);
    return bounds().size();
}

void View::sizeToFit()
{
    const QRectF current = frame();
    // The current size is offered as the available size; the default sizeThatFits returns it,
    // which leaves the frame unchanged.
    setFrame(QRectF(current.topLeft(), sizeThatFits(bounds().size())));
}

// Drawing

void View::draw(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
}

void View::setNeedsDisplay()
{
    layer_->setNeedsDisplay();
}

// First responder

bool View::isFirstResponder()
{
    Window* win = window();
    return win && win->firstResponder().get() == this;
}

bool View::becomeFirstResponder()
{
    // A view that cannot take input, or that is outside a window, is refused before the current
    // responder is disturbed.
    if (!canBecomeFirstResponder())
        return false;
    Window* win = window();
    if (!win)
        return false;
    // Null when the view is not held by a shared_ptr, which leaves nothing to store as the
    // responder.
    auto self = weak_from_this().lock();
    if (!self)
        return false;
    const auto previous = win->firstResponder();
    if (previous == self)
        return true;
    // The change is refused if the current responder declines to resign, and that responder keeps
    // its place.
    if (previous && !previous->resignFirstResponder())
        return false;
    win->setFirstResponder(self);
    return true;
}

bool View::resignFirstResponder()
{
    // Always reports success; it clears the responder only when it is this view.
    if (isFirstResponder())
        window()->setFirstResponder(nullptr);
    return true;
}

bool View::endEditing(bool force)
{
    Q_UNUSED(force);
    Window* win = window();
    if (!win)
        return true;
    const auto responder = win->firstResponder();
    if (!responder || !responder->isDescendantOf(this))
        return true;
    responder->resignFirstResponder();
    const auto left = win->firstResponder();
    // The result reports whether the responder's resignation actually left the tree, whatever
    // `force` says.
    return !left || !left->isDescendantOf(this);
}

} // namespace platform::ui
