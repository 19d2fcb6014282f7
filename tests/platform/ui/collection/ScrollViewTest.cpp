/*
 * Drives ScrollView with injected touches on a test clock. SetUp puts a 500 × 400 scroll view with
 * 2000 × 400 content in a window, so horizontal offsets run from 0 to 1500. It hooks the
 * TouchInjector to TestLoop, so time passes only when the injector or the test advances it.
 * RecordingScrollDelegate counts didScroll calls, tracks the lowest x offset seen, logs every
 * other callback in order, and can rewrite the resting offset when dragging ends. The tests cover
 * immediate and animated offset changes, flicks that decelerate, slow drags that stop,
 * rubber-banding past the edge, paging, and content narrower than the view.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/collection/ScrollView.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

class RecordingScrollDelegate : public ScrollViewDelegate {
public:
    QStringList calls;  // without the didScroll calls, which are counted
    int scrolls = 0;
    // Starts far above any offset so the first didScroll sets it; a test measuring a later drag
    // must reset it first.
    double lowestX = 1e9;
    // When set, it may overwrite the resting offset, which the view passes by reference.
    std::function<void(QPointF&)> retarget;

    void scrollViewDidScroll(ScrollView& view) override
    {
        ++scrolls;
        lowestX = std::min(lowestX, view.contentOffset().x());
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls << "willBeginDragging"; }
    void scrollViewWillEndDragging(ScrollView&, const QPointF&, QPointF& target) override
    {
        calls << "willEndDragging";
        if (retarget)
            retarget(target);
    }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override
    {
        // The bool goes through arg, giving "didEndDragging:1" or "didEndDragging:0" as the tests
        // expect.
        calls << QStringLiteral("didEndDragging:%1").arg(willDecelerate);
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls << "didEndScrollingAnimation"; }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QSizeF(1024, 768));
        scroll = std::make_shared<ScrollView>(QRectF(0, 0, 500, 400));
        scroll->setContentSize(QSizeF(2000, 400));
        scroll->setDelegate(delegate);
        window->addSubview(scroll);
        touches = std::make_unique<TouchInjector>(window);
        // Each injected step advances loop, so a drag's duration becomes elapsed test time that
        // animations and velocity see.
        touches->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    // A finger moves `distance` points to the left (negative: to the right) over `seconds`.
    void dragLeft(double distance, double seconds)
    {
        // The drag is symmetric about x 250: dragLeft(200, …) goes from 350 to 150, and
        // dragLeft(-200, …) from 150 to 350.
        touches->drag(QPointF(250 + distance / 2, 200), QPointF(250 - distance / 2, 200), seconds, 20);
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<RecordingScrollDelegate> delegate = std::make_shared<RecordingScrollDelegate>();
    std::unique_ptr<TouchInjector> touches;
};

} // namespace

TEST_F(ScrollViewTest, SettingTheOffsetMovesTheBoundsAtOnceOrOnTheClock)
{
    scroll->setContentOffset(QPointF(300, 0));
    EXPECT_EQ(scroll->bounds().topLeft(), QPointF(300, 0));
    // A plain change moves the bounds and fires didScroll exactly once.
    EXPECT_EQ(delegate->scrolls, 1);

    scroll->setContentOffset(QPointF(900, 0), true);
    // Animated, nothing moves until the loop runs.
    EXPECT_EQ(scroll->contentOffset(), QPointF(300, 0));
    loop.advance(ScrollView::scrollAnimationDuration / 2);
    const double halfway = scroll->contentOffset().x();
    EXPECT_GT(halfway, 300);
    EXPECT_LT(halfway, 900);
    loop.advance(ScrollView::scrollAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), QPointF(900, 0));
    EXPECT_GT(delegate->scrolls, 5) << "the delegate hears every step";
    // Only didEndScrollingAnimation reaches calls, because didScroll is counted separately.
    EXPECT_EQ(delegate->calls, QStringList {"didEndScrollingAnimation"});

    delegate->calls.clear();
    scroll->setContentOffset(QPointF(900, 0), true);
    loop.advance(1);
    EXPECT_TRUE(delegate->calls.isEmpty()) << "no move, no animation";

    scroll->scrollRectToVisible(QRectF(1500, 0, 100, 50), false);
    // The rectangle ends at 1600, and 1600 − 500 (view width) = 1100.
    EXPECT_EQ(scroll->contentOffset(), QPointF(1100, 0)) << "its right edge at the right edge of the view";
    scroll->scrollRectToVisible(QRectF(1200, 0, 100, 50), false);
    // 1200–1300 lies within the visible 1100–1600.
    EXPECT_EQ(scroll->contentOffset(), QPointF(1100, 0)) << "already visible";
    scroll->scrollRectToVisible(QRectF(1900, 0, 400, 50), false);
    // Showing the right edge would need 2300 − 500 = 1800, but 2000 − 500 = 1500 is the largest
    // offset.
    EXPECT_EQ(scroll->contentOffset(), QPointF(1500, 0)) << "never past the end of the content";
}

TEST_F(ScrollViewTest, AFlickGlidesOnAndSlowsDownOnTheClock)
{
    // 200 points in 0.1 s is a flick; compare the slow drag of 60 points in 4 s below.
    dragLeft(200, 0.1);
    EXPECT_EQ(delegate->calls,
              (QStringList {"willBeginDragging", "willEndDragging", "didEndDragging:1", "willBeginDecelerating"}));
    EXPECT_TRUE(scroll->isDecelerating());
    const double atLift = scroll->contentOffset().x();
    EXPECT_NEAR(atLift, 190, 15) << "the content followed the finger (less the pan's start distance)";

    loop.advance(0.5);
    const double gliding = scroll->contentOffset().x();
    // Half a second later it has glided more than 100 points further.
    EXPECT_GT(gliding, atLift + 100);
    loop.advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    const double rest = scroll->contentOffset().x();
    EXPECT_GT(rest, gliding);
    // 1500 is the largest offset.
    EXPECT_LE(rest, 1500);
    loop.advance(1);
    // Once deceleration has ended, another second of clock changes nothing.
    EXPECT_EQ(scroll->contentOffset().x(), rest);
}

TEST_F(ScrollViewTest, ASlowDragEndsWithoutDeceleration)
{
    // About 15 points a second: dragging ends with willDecelerate false and no deceleration calls.
    dragLeft(60, 4);
    EXPECT_EQ(delegate->calls, (QStringList {"willBeginDragging", "willEndDragging", "didEndDragging:0"}));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, PastTheEdgeTheContentPullsLessAndSpringsBack)
{
    dragLeft(-200, 4);  // to the right, past the start
    // Dragging right from offset 0 pulls the offset below 0, but by less than the finger's travel.
    EXPECT_LT(delegate->lowestX, -20);
    EXPECT_GT(delegate->lowestX, -190) << "a rubber band, not the finger's full way";
    EXPECT_EQ(delegate->calls.back(), "willBeginDecelerating") << "outside the edges it always springs back";
    loop.advance(2);
    // Two seconds of clock bring it back exactly to 0.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");

    scroll->setBounces(false);
    // Reset to 0, since the earlier drag left it below 0.
    delegate->lowestX = 0;
    dragLeft(-200, 4);
    EXPECT_EQ(delegate->lowestX, 0) << "without bounces the content stops at its edge";
}

TEST_F(ScrollViewTest, PagingSettlesOnAPageAndTheDelegateMayChooseTheRestingOffset)
{
    // A page is the view's 500-point width.
    scroll->setPagingEnabled(true);
    dragLeft(150, 0.1);  // a flick: on to the next page
    loop.advance(1);
    EXPECT_EQ(scroll->contentOffset(), QPointF(500, 0));
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");

    // Slow: 500 + 100 = 600 stays below the halfway point of 750, so it returns to 500.
    dragLeft(100, 4);  // slowly, less than half a page: back
    loop.advance(1);
    EXPECT_EQ(scroll->contentOffset(), QPointF(500, 0));
    // Slow: 500 + 320 = 820 passes 750, so it moves on to 1000.
    dragLeft(320, 6);  // slowly, more than half a page: on
    loop.advance(1);
    EXPECT_EQ(scroll->contentOffset(), QPointF(1000, 0));

    scroll->setPagingEnabled(false);
    // With paging off, the delegate's replacement target becomes the resting offset unchanged.
    delegate->retarget = [](QPointF& target) { target = QPointF(1234, 0); };
    dragLeft(100, 0.1);
    loop.advance(1);
    EXPECT_EQ(scroll->contentOffset(), QPointF(1234, 0));
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotScrollUnlessItAlwaysBounces)
{
    // Content 400 wide in a 500-wide view leaves 0 as the only offset.
    scroll->setContentSize(QSizeF(400, 400));
    dragLeft(200, 0.2);
    // Not even willBeginDragging is sent.
    EXPECT_TRUE(delegate->calls.isEmpty());
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));

    scroll->setAlwaysBounceHorizontal(true);
    dragLeft(200, 0.2);
    EXPECT_EQ(delegate->calls.front(), "willBeginDragging");
    loop.advance(2);
    // It springs back to 0.
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));
}
