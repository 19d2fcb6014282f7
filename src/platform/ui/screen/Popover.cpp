/*
 * Shows a screen's view in a floating panel placed beside an anchor rectangle, over a tinted
 * backdrop covering the window; a tap on the backdrop closes the panel. make creates every popover
 * under a shared pointer, which presentFromRect needs for weak_from_this and close needs for
 * shared_from_this. presentFromRect converts the anchor to window coordinates, adds the backdrop
 * and then the panel to the window, records the popover in a process-wide list that containing
 * searches, and calls the content's appear hooks. close removes both views, after a fade when
 * animated, and calls the disappear hooks; only a backdrop tap tells the delegate.
 */
#include "platform/ui/screen/Popover.h"

#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/window/Window.h"

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// The list holds weak references, so it never keeps a popover alive; expired entries are pruned
// only when containing runs.
std::vector<std::weak_ptr<Popover>>& openPopovers()
{
    static std::vector<std::weak_ptr<Popover>> popovers;  // main thread only
    return popovers;
}

// Where a panel of `size` goes next to `anchor` inside `bounds`.
QRectF placeBeside(const QRectF& anchor, const QSizeF& size, const QRectF& bounds, double margin)
{
    // Both clamps keep the panel at least `margin` inside the bounds on each side.
    const auto clampX = [&](double x) { return std::clamp(x, bounds.left() + margin, bounds.right() - margin - size.width()); };
    const auto clampY = [&](double y) { return std::clamp(y, bounds.top() + margin, bounds.bottom() - margin - size.height()); };
    const double centredX = clampX(anchor.center().x() - size.width() / 2);
    // Placements are tried in order: below, above, right, then left. Example: anchor bottom 100,
    // margin 10, panel height 480, bounds bottom 800 gives 100 + 10 + 480 = 590 ≤ 790, so the
    // panel goes below at y = 110, centred on the anchor and clamped horizontally.
    if (anchor.bottom() + margin + size.height() <= bounds.bottom() - margin)
        return QRectF(QPointF(centredX, anchor.bottom() + margin), size);
    if (anchor.top() - margin - size.height() >= bounds.top() + margin)
        return QRectF(QPointF(centredX, anchor.top() - margin - size.height()), size);
    const double centredY = clampY(anchor.center().y() - size.height() / 2);
    if (anchor.right() + margin + size.width() <= bounds.right() - margin)
        return QRectF(QPointF(anchor.right() + margin, centredY), size);
    // The last resort, to the left, is clamped into the bounds even if the panel then overlaps the
    // anchor.
    return QRectF(QPointF(clampX(anchor.left() - margin - size.width()), centredY), size);
}

} // namespace

std::shared_ptr<Popover> Popover::make(std::shared_ptr<Screen> content)
{
    return std::shared_ptr<Popover>(new Popover(std::move(content)));
}

Popover::~Popover()
{
    if (backdrop_)
        backdrop_->removeFromSuperview();
    if (container_)
        container_->removeFromSuperview();
}

// A popover that is closed but still alive stays in the list; the isPopoverVisible test skips it.
std::shared_ptr<Popover> Popover::containing(const Screen& screen)
{
    auto& popovers = openPopovers();
    popovers.erase(std::remove_if(popovers.begin(), popovers.end(), [](const auto& p) { return p.expired(); }),
                   popovers.end());
    for (const auto& weak : popovers)
        if (auto popover = weak.lock(); popover && popover->content_.get() == &screen && popover->isPopoverVisible())
            return popover;
    return nullptr;
}

void Popover::presentFromRect(const QRectF& rect, View& view, bool animated)
{
    Window* window = view.window();
    // Returns without effect when the view is in no window, the panel is already open, or there is
    // no content.
    if (!window || container_ || !content_)
        return;
    const QRectF anchor = view.convertRectToView(rect, window);

    // A clear cover over the window catches taps outside the panel.
    backdrop_ = std::make_shared<View>(window->bounds());
    backdrop_->setBackgroundColor(QColor(0, 0, 0, 40));
    backdrop_->setAccessibilityIdentifier(QStringLiteral("popoverBackdrop"));
    // The tap handler holds only a weak reference, so the backdrop, which the popover owns, cannot
    // keep the popover alive.
    std::weak_ptr<Popover> weak = weak_from_this();
    backdrop_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& tap) {
        if (tap.state() != GestureState::Ended)
            return;
        if (auto popover = weak.lock())
            popover->close(true, true);
    }));

    container_ = std::make_shared<View>(placeBeside(anchor, contentSize_, window->bounds(), margin));
    container_->setClipsToBounds(true);
    container_->layer()->setCornerRadius(8);
    container_->setBackgroundColor(Qt::white);
    const auto contentView = content_->view();
    contentView->setFrame(container_->bounds());
    container_->addSubview(contentView);

    // viewWillAppear runs before the views enter the window. When animated, viewDidAppear runs as
    // soon as the fade starts, not when it ends.
    content_->viewWillAppear(animated);
    window->addSubview(backdrop_);
    window->addSubview(container_);
    // Each present adds another entry to the list, so a popover opened twice is listed twice.
    openPopovers().push_back(weak);
    if (animated) {
        backdrop_->setAlpha(0);
        container_->setAlpha(0);
        const auto backdrop = backdrop_;
        const auto container = container_;
        View::animate(fadeDuration, [backdrop, container] {
            backdrop->setAlpha(1);
            container->setAlpha(1);
        });
    }
    content_->viewDidAppear(animated);
}

void Popover::dismiss(bool animated)
{
    close(animated, false);
}

void Popover::close(bool animated, bool tellDelegate)
{
    if (!container_)
        return;
    // Holds the popover alive until close returns, even if the delegate call or the finish block
    // drops the last outside owner.
    auto keep = shared_from_this();
    // Moving the views out clears the members at once, so isPopoverVisible turns false and
    // presentFromRect may run again before the fade ends.
    const auto backdrop = std::move(backdrop_);
    const auto container = std::move(container_);
    content_->viewWillDisappear(animated);
    // The finish block captures its own references, so it can run when the fade ends even if the
    // popover is gone by then.
    const auto finish = [backdrop, container, content = content_, animated] {
        backdrop->removeFromSuperview();
        container->removeFromSuperview();
        content->viewDidDisappear(animated);
    };
    if (animated) {
        View::animate(fadeDuration, [backdrop, container] {
            backdrop->setAlpha(0);
            container->setAlpha(0);
        }, [finish](bool) { finish(); });
    } else {
        finish();
    }
    // The delegate is told straight away, before an animated fade has finished.
    if (tellDelegate)
        if (auto listener = delegate())
            listener->popoverControllerDidDismissPopover(*this);
}

} // namespace platform::ui
