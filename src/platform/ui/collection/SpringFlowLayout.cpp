/*
 * Gives a flow layout's cells a spring-driven lag along the scroll direction. As the bounds move,
 * shouldInvalidateLayoutForBoundsChange adds a pull to one spring per cell near the visible area
 * and starts a 60 Hz timer. Each tick integrates every spring back toward zero, drops settled
 * springs and reports the change through attributesDidChange. The attribute queries shift each
 * cell's base frame by its spring's displacement, and prepareLayout discards all springs and stops
 * the timer, so a full relayout starts every item at rest.
 */
#include "platform/ui/collection/SpringFlowLayout.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/input/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

constexpr double kTickInterval = 1.0 / 60.0;
// tick splits the elapsed time into substeps no longer than this, which keeps the step-by-step
// integration stable when a tick comes late; one on-time tick of 1/60 s runs ceil(240/60) = 4
// substeps of 1/240 s.
constexpr double kLongestStep = 1.0 / 240.0;
// Items this far beyond the bounds are pulled as well, so none jumps in from the edge.
constexpr double kPulledMargin = 100;

} // namespace

SpringFlowLayout::SpringFlowLayout() = default;

SpringFlowLayout::~SpringFlowLayout()
{
    stopTicking();
}

void SpringFlowLayout::setScrollResistanceFactor(double factor)
{
    // The factor divides distances in shouldInvalidateLayoutForBoundsChange, so zero or a negative
    // value is replaced by 1.
    scrollResistanceFactor_ = factor > 0 ? factor : 1;
}

double SpringFlowLayout::displacementOfItem(const IndexPath& indexPath) const
{
    auto found = springs_.find(indexPath);
    // An item without a spring, never pulled or already settled and erased, hangs exactly at its
    // place.
    return found == springs_.end() ? 0 : found->second.displacement;
}

void SpringFlowLayout::prepareLayout()
{
    FlowLayout::prepareLayout();
    // A fresh layout drops every spring and the widening they caused, so items start at their new
    // places at rest.
    springs_.clear();
    largestDisplacement_ = 0;
    stopTicking();
}

CollectionViewLayoutAttributes SpringFlowLayout::displaced(CollectionViewLayoutAttributes attributes) const
{
    // Only cells hang on springs; supplementary and decoration views keep their flow-layout
    // frames.
    if (attributes.category != CollectionElementCategory::Cell)
        return attributes;
    const double displacement = displacementOfItem(attributes.indexPath);
    if (displacement != 0) {
        if (scrollDirection() == ScrollDirection::Horizontal)
            attributes.frame.translate(displacement, 0);
        else
            attributes.frame.translate(0, displacement);
    }
    return attributes;
}

std::vector<CollectionViewLayoutAttributes> SpringFlowLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    // A cell displaced by up to largestDisplacement_ can hang into rect from outside it, so the
    // base query is widened by that much along the scroll axis and the results are filtered by
    // their shown frames; rect y 0..500 with a reach of 30 queries y -30..530.
    const double reach = largestDisplacement_;
    const QRectF wider = scrollDirection() == ScrollDirection::Horizontal ? rect.adjusted(-reach, 0, reach, 0)
                                                                           : rect.adjusted(0, -reach, 0, reach);
    std::vector<CollectionViewLayoutAttributes> found;
    for (const auto& attributes : FlowLayout::layoutAttributesForElementsInRect(wider)) {
        auto shown = displaced(attributes);
        if (shown.frame.intersects(rect))
            found.push_back(std::move(shown));
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> SpringFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    auto attributes = FlowLayout::layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return attributes;
    return displaced(*attributes);
}

bool SpringFlowLayout::shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds)
{
    CollectionView* view = collectionView();
    if (!view)
        return false;
    // The view's bounds are still the old ones here; a size change asks for a full relayout, which
    // clears the springs in prepareLayout.
    const QRectF old = view->bounds();
    if (old.size() != newBounds.size())
        return true;
    const bool horizontal = scrollDirection() == ScrollDirection::Horizontal;
    const double delta = horizontal ? newBounds.x() - old.x() : newBounds.y() - old.y();
    if (delta == 0)
        return false;

    // Where the finger is, or was last, on the visible part of the content.
    if (view->isTracking()) {
        // Kept relative to the visible area's top-left, so after the finger lifts the same point
        // on screen keeps being used as the content moves on; before any touch, the middle of the
        // bounds stands in.
        lastTouch_ = view->panGestureRecognizer()->locationInView(view) - old.topLeft();
        hasTouch_ = true;
    }
    const QPointF touch = (hasTouch_ ? lastTouch_ : QPointF(old.width() / 2, old.height() / 2)) + old.topLeft();
    const double touchAlong = horizontal ? touch.x() : touch.y();

    const QRectF pulled = horizontal ? old.adjusted(-kPulledMargin, 0, kPulledMargin, 0)
                                     : old.adjusted(0, -kPulledMargin, 0, kPulledMargin);
    for (const auto& attributes : FlowLayout::layoutAttributesForElementsInRect(pulled)) {
        if (attributes.category != CollectionElementCategory::Cell)
            continue;
        const double anchor = horizontal ? attributes.center().x() : attributes.center().y();
        // Lag grows with distance from the finger and is capped at the whole step: with factor
        // 2500, a cell 500 points away gets resistance 0.2, so a step of 10 pulls it 2; at 5000
        // points resistance is 2 and min(10, 20) pulls the whole 10. For negative steps max keeps
        // the same cap.
        const double resistance = std::abs(touchAlong - anchor) / scrollResistanceFactor_;
        const double pull = delta < 0 ? std::max(delta, delta * resistance) : std::min(delta, delta * resistance);
        // operator[] creates a resting spring for a cell pulled for the first time; pulls add up
        // over successive steps.
        Spring& spring = springs_[attributes.indexPath];
        spring.displacement += pull;
        largestDisplacement_ = std::max(largestDisplacement_, std::abs(spring.displacement));
    }
    // Only one timer runs; it starts with the first pulled spring and stops in tick once all have
    // settled.
    if (!springs_.empty() && !ticker_) {
        lastTick_ = MainLoop::nowSeconds();
        // The layout invalidates the timer when it goes, so the raw pointer never dangles.
        ticker_ = Timer::scheduled(kTickInterval, true, [this](Timer&) { tick(); });
    }
    // The base layout stays valid even after pulling; the display follows the springs through
    // attributesDidChange in tick.
    return false;
}

void SpringFlowLayout::tick()
{
    const double now = MainLoop::nowSeconds();
    const double elapsed = now - lastTick_;
    lastTick_ = now;
    // A clock that hasn't advanced would give zero-length substeps, so the tick does nothing.
    if (elapsed <= 0)
        return;
    const double omega = 2 * std::numbers::pi * springFrequency;
    const int steps = std::max(1, int(std::ceil(elapsed / kLongestStep)));
    const double dt = elapsed / steps;
    largestDisplacement_ = 0;
    for (auto it = springs_.begin(); it != springs_.end();) {
        Spring& spring = it->second;
        for (int i = 0; i < steps; ++i) {
            // Damped spring with omega = 2*pi*1 rad/s and damping ratio 0.8; velocity is updated
            // first and the new velocity moves the displacement.
            const double acceleration = -omega * omega * spring.displacement - 2 * springDamping * omega * spring.velocity;
            spring.velocity += acceleration * dt;
            spring.displacement += spring.velocity * dt;
        }
        // Within 0.05 points and slower than 0.5 points per second a spring counts as at rest, is
        // erased, and its item snaps to its place.
        if (std::abs(spring.displacement) < 0.05 && std::abs(spring.velocity) < 0.5) {
            it = springs_.erase(it);
            continue;
        }
        // Recomputed from the surviving springs only, so the query widening shrinks as they
        // settle.
        largestDisplacement_ = std::max(largestDisplacement_, std::abs(spring.displacement));
        ++it;
    }
    if (springs_.empty())
        stopTicking();
    // Called even after the last spring is erased, so the final snap to place is shown.
    attributesDidChange();
}

void SpringFlowLayout::stopTicking()
{
    if (ticker_) {
        // The timer's closure captures this, so it is invalidated before the layout lets go of it.
        ticker_->invalidate();
        ticker_.reset();
    }
}

} // namespace platform::ui
