#pragma once

#include "platform/core/MainLoop.h"
#include "platform/ui/collection/FlowLayout.h"

#include <QPointF>

#include <map>
#include <memory>

namespace platform::ui {

// A flow layout whose items hang on springs: when the content scrolls, each item on display
// lags behind by a share of the scroll step that grows with its distance from the finger
// (distance / scroll-resistance factor, at most the whole step), then springs back to its
// place on the main loop's clock. Items near the finger follow it; items further away trail and
// catch up, like a row of cards on rubber bands.
class SpringFlowLayout : public FlowLayout {
public:
    SpringFlowLayout();
    ~SpringFlowLayout() override;

    // Points of distance from the finger per whole step of lag; larger is stiffer.
    double scrollResistanceFactor() const { return scrollResistanceFactor_; }
    void setScrollResistanceFactor(double factor);

    // The springs: oscillations per second and damping ratio (1: no overshoot).
    static constexpr double springFrequency = 1.0;
    static constexpr double springDamping = 0.8;

    // How far the item now hangs from its place along the scroll direction.
    double displacementOfItem(const IndexPath& indexPath) const;
    bool isSettled() const { return springs_.empty(); }

    void prepareLayout() override;
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const override;
    // Scrolling pulls the springs; only a change of size lays the items out anew.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds) override;

private:
    struct Spring {
        double displacement = 0;
        double velocity = 0;
    };

    CollectionViewLayoutAttributes displaced(CollectionViewLayoutAttributes attributes) const;
    void tick();
    void stopTicking();

    double scrollResistanceFactor_ = 2500;
    std::map<IndexPath, Spring> springs_;
    double largestDisplacement_ = 0;
    QPointF lastTouch_;
    bool hasTouch_ = false;
    double lastTick_ = 0;
    std::shared_ptr<Timer> ticker_;
};

} // namespace platform::ui
