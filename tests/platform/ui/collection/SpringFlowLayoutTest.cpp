/*
 * Checks SpringFlowLayout, a horizontal flow layout whose items lag behind a scroll by an amount
 * that grows with their distance from an anchor, then ease back on the clock. SpringFixture lays
 * out 50 items of 100 × 100, 10 apart, in a 1000 × 100 view, so item n rests at x = 110 × n, and
 * its TestLoop drives the easing. The expected lag is the scroll step × the item centre's distance
 * from the anchor ÷ scrollResistanceFactor. The tests also check the cap at the scroll step and
 * the reset on reload, and use the finger as the anchor while dragging.
 */
#include <gtest/gtest.h>

#include "CollectionViewTestSupport.h"
#include "TestLoop.h"

#include "platform/ui/collection/SpringFlowLayout.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

#include <cmath>

using namespace platform::ui;

namespace {

struct SpringFixture {
    TestLoop loop;
    std::shared_ptr<TileSource> source = std::make_shared<TileSource>();
    std::shared_ptr<SpringFlowLayout> layout = std::make_shared<SpringFlowLayout>();
    std::shared_ptr<CollectionView> view;

    SpringFixture()
    {
        layout->setScrollDirection(ScrollDirection::Horizontal);
        layout->setItemSize(QSizeF(100, 100));
        layout->setMinimumLineSpacing(10);
        source->counts = {50};
        view = makeCollectionView(QRectF(0, 0, 1000, 100), layout, source);
        // Laid out before any scroll, so the springs start at rest from offset 0.
        view->layoutIfNeeded();
    }

    // 100 width plus 10 line spacing per item, as the expectations assume.
    double restingX(int item) { return item * 110.0; }
};

} // namespace

TEST(SpringFlowLayout, ItemsLagBehindTheScrollByTheirDistanceFromTheFingerAndSpringBack)
{
    SpringFixture spring;
    EXPECT_EQ(spring.layout->scrollResistanceFactor(), 2500);
    // No finger on it: the pull is measured from the middle of what was shown (x = 500).
    spring.view->setContentOffset(QPointF(100, 0));
    struct Expected {
        int item;
        double lag;
    };
    // The step is 100 and the anchor is 500, so the lag is 100 × |centre − 500| ÷ 2500. For item
    // 9: 100 × 540 ÷ 2500 = 21.6.
    const Expected expected[] = {
        {4, 100 * 10 / 2500.0},   // centre 490: right under the middle, it follows
        {0, 100 * 450 / 2500.0},  // centre 50
        {9, 100 * 540 / 2500.0},  // centre 1040
    };
    for (const Expected& e : expected) {
        EXPECT_NEAR(spring.layout->displacementOfItem(IndexPath(0, e.item)), e.lag, 1e-9) << e.item;
        auto cell = spring.view->cellForItemAtIndexPath(IndexPath(0, e.item));
        ASSERT_TRUE(cell) << e.item;
        // The displacement is added to the cell's resting x.
        EXPECT_NEAR(cell->frame().x(), spring.restingX(e.item) + e.lag, 1e-9) << "the cell shows the lag";
    }
    EXPECT_EQ(spring.layout->displacementOfItem(IndexPath(0, 30)), 0) << "items far off screen hang still";

    spring.loop.advance(0.1);
    const double easing = spring.layout->displacementOfItem(IndexPath(0, 9));
    EXPECT_GT(easing, 0);
    // After 0.1 s item 9 has eased from 21.6 toward 0 without reaching it.
    EXPECT_LT(easing, 100 * 540 / 2500.0);
    spring.loop.advance(5);
    EXPECT_TRUE(spring.layout->isSettled());
    for (const auto& path : spring.view->indexPathsForVisibleItems())
        EXPECT_EQ(spring.view->cellForItemAtIndexPath(path)->frame().x(), spring.restingX(path.item)) << path.item;
}

TEST(SpringFlowLayout, AnItemNeverLagsMoreThanTheScrollStep)
{
    SpringFixture spring;
    spring.layout->setScrollResistanceFactor(100);  // soft: far items would lag many times the step
    spring.view->setContentOffset(QPointF(-30, 0));
    // Item 0 would lag −30 × 450 / 100 = −135, but the lag is capped at the −30 step; item 4's −30
    // × 10 / 100 = −3 stays under the cap.
    EXPECT_NEAR(spring.layout->displacementOfItem(IndexPath(0, 0)), -30, 1e-9);
    EXPECT_NEAR(spring.layout->displacementOfItem(IndexPath(0, 4)), -30 * 10 / 100.0, 1e-9);

    // A new layout pass (new data) starts from rest.
    spring.view->reloadData();
    // reloadData followed by a layout pass.
    spring.view->layoutIfNeeded();
    EXPECT_TRUE(spring.layout->isSettled());
}

TEST(SpringFlowLayout, WhileDraggingTheLagGrowsWithTheDistanceFromTheFinger)
{
    SpringFixture spring;
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    window->addSubview(spring.view);
    TouchInjector touches(window);
    touches.setClockAdvance([&](double seconds) { spring.loop.advance(seconds); });
    // The finger moves left from 100 to 40, so the content offset grows.
    touches.down(1, QPointF(100, 50));
    for (int x = 90; x >= 40; x -= 10) {
        touches.move(1, QPointF(x, 50));  // no time passes: the springs only pull
    }
    ASSERT_GT(spring.view->contentOffset().x(), 0);
    const double nearFinger = spring.layout->displacementOfItem(IndexPath(0, 0));
    const double farAway = spring.layout->displacementOfItem(IndexPath(0, 8));
    EXPECT_GT(nearFinger, 0);
    // Item 8's centre (930) is far from the finger, item 0's (50) close to it.
    EXPECT_GT(farAway, 5 * nearFinger) << "the tiles far from the finger trail behind";
    touches.up(1);
    spring.loop.advance(5);
    // After release, five seconds of clock let every spring come to rest.
    EXPECT_TRUE(spring.layout->isSettled());
}
