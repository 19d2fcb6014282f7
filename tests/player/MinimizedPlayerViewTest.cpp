// The mini player: where it starts, how it shows on a screen, the drag, the tap and its picture.

#include <gtest/gtest.h>

#include "CatalogueServerFixture.h"
#include "TestLoop.h"
#include "catalogue/routes/ImageRoutes.h"
#include "helpers/Tools.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"
#include "player/MinimizedPlayerView.h"

#include "model/QtPrinters.h"  // readable Qt values in failure messages

using platform::Device;
using platform::ui::View;

namespace {

// Counts showPlayer calls, so a test can check that a tap reaches the delegate exactly once and
// that a drag never does.
class CountingDelegate : public MinimizedPlayerViewDelegate {
public:
    void showPlayer() override { ++calls; }
    int calls = 0;
};

// A landscape 568 x 320 phone with a window and two screens' worth of root views.
class MinimizedPlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mini player is a shared instance whose minimized frame outlives a test, as the drag
        // test shows. Resetting it here stops a frame dragged in an earlier test from moving the
        // default frame checked in a later one.
        MinimizedPlayerView::resetSharedInstanceForTests();
        window = std::make_shared<platform::ui::Window>(QSizeF(568, 320));
        // Only the first lies in the window, so touches reach it.
        first = std::make_shared<View>(QRectF(0, 0, 568, 320));
        second = std::make_shared<View>(QRectF(0, 0, 568, 320));
        window->addSubview(first);
        touches = std::make_unique<platform::ui::TouchInjector>(window);
        // The injector's timed steps advance the test loop's clock, so a tap or drag uses
        // simulated time and not wall time.
        touches->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }
    // Reset again so the instance shown in this fixture's views is not picked up by the plain TEST
    // below, which does not use the fixture.
    void TearDown() override { MinimizedPlayerView::resetSharedInstanceForTests(); }

    // showInView does nothing while the player is not visible (see the second test), so every
    // fixture test turns visibility on first.
    static std::shared_ptr<MinimizedPlayerView> visibleMiniPlayer()
    {
        auto mini = MinimizedPlayerView::sharedInstance();
        mini->setIsVisible(true);
        return mini;
    }

    TestLoop loop;
    // The 568 x 320 landscape device matches the window. It gives the default frame (454, 206, 94,
    // 94) that the tests check.
    platform::ScopedDevice device {*Device::fromName("phone-568")};
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<View> first;
    std::shared_ptr<View> second;
    std::unique_ptr<platform::ui::TouchInjector> touches;
};

} // namespace

// Each frame sits 20 points from the right and bottom edges. On phone-568: 568 − 94 − 20 = 454 and
// 320 − 94 − 20 = 206. On pad the circle is 114: 1024 − 114 − 20 = 890 and 768 − 114 − 20 = 634.
TEST(MinimizedPlayerViewPlace, StartsTwentyPointsFromTheRightAndBottomEdges)
{
    struct Case {
        const char* device;
        QRectF frame;
    };
    for (const Case& c : {Case{"phone-568", QRectF(454, 206, 94, 94)}, Case{"phone-480", QRectF(366, 206, 94, 94)},
                          Case{"phone-736", QRectF(622, 300, 94, 94)}, Case{"pad", QRectF(890, 634, 114, 114)}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*Device::fromName(c.device));
        // The instance is rebuilt after the device scope is set, so each case's frame comes from
        // that case's device and not from the previous one.
        MinimizedPlayerView::resetSharedInstanceForTests();
        const auto mini = MinimizedPlayerView::sharedInstance();
        EXPECT_EQ(mini->getDefaulViewRect(), c.frame);
        EXPECT_EQ(mini->getMinimizedViewRect(), c.frame);
        EXPECT_EQ(MinimizedPlayerView::sharedInstance(), mini) << "one shared instance";
    }
    // Leaves no instance built for the last case's device (pad) behind for later tests.
    MinimizedPlayerView::resetSharedInstanceForTests();
}

TEST_F(MinimizedPlayerViewTest, ShowsAsARingedCircleOnTopOfTheViewAboveLoaderAndDialogs)
{
    auto mini = visibleMiniPlayer();
    auto loader = std::make_shared<View>(QRectF(0, 0, 80, 80));
    // Stands in for a loader at z 500. The mini player's z of 1000 must stay above it.
    loader->layer()->setZPosition(500);
    first->addSubview(loader);

    mini->showInView(first);
    ASSERT_EQ(mini->superview(), first.get());
    EXPECT_EQ(first->subviews().back(), mini);
    EXPECT_EQ(mini->frame(), QRectF(454, 206, 94, 94));
    const auto& circle = *mini->layer();
    EXPECT_EQ(circle.zPosition(), 1000);
    EXPECT_GT(circle.zPosition(), loader->layer()->zPosition());
    EXPECT_EQ(circle.borderWidth(), 6);
    EXPECT_EQ(circle.borderColor(), QColor(Qt::white));
    // 47 is half the 94-point side. Together with masksToBounds, this cuts the square frame to a
    // circle.
    EXPECT_EQ(circle.cornerRadius(), 47);
    EXPECT_TRUE(circle.masksToBounds());

    // Picture at the bottom, the darkened icon over it, the button that takes the tap on top; all
    // fill the circle.
    const std::vector<std::shared_ptr<View>> order {mini->imageView(), mini->airplayIcon(), mini->button()};
    EXPECT_EQ(mini->subviews(), order);
    for (const auto& subview : order)
        EXPECT_EQ(subview->frame(), QRectF(0, 0, 94, 94));
    // The icon takes no touches, and the button on top of it receives the tap.
    EXPECT_FALSE(mini->airplayIcon()->isUserInteractionEnabled());
    // 40% black darkens the picture underneath, so the white icon reads over it.
    EXPECT_EQ(mini->airplayIcon()->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.4));
    EXPECT_FALSE(mini->airplayIcon()->image().isNull()) << "the bundle's \"airplay\" picture";
}

TEST_F(MinimizedPlayerViewTest, NotVisibleItIsInNoViewAndShowingElsewhereLeavesTheFormerView)
{
    auto mini = visibleMiniPlayer();
    mini->showInView(first);
    mini->showInView(second);
    EXPECT_EQ(mini->superview(), second.get());
    // Counting zero in the former view shows the circle was moved, not added a second time.
    EXPECT_EQ(std::count(first->subviews().begin(), first->subviews().end(), mini), 0);

    // Not visible, showInView leaves it out of every view.
    mini->setIsVisible(false);
    mini->showInView(first);
    EXPECT_EQ(mini->superview(), nullptr);

    mini->setIsVisible(true);
    mini->showInView(first);
    // hide removes it from the view it was shown in.
    mini->hide();
    EXPECT_EQ(mini->superview(), nullptr);
}

TEST_F(MinimizedPlayerViewTest, DraggedPastAnEdgeItStopsAtThatEdgeAndTheNextViewShowsItWhereItWasLeft)
{
    auto mini = visibleMiniPlayer();
    mini->showInView(first);
    // The drags are traced from here. Each drag moves the frame by the finger's offset, then
    // clamps it to the view.
    const QPointF start = mini->center();  // (501, 253)

    // A move of +300, +300 from (454, 206) clamps to 568 − 94 = 474 and 320 − 94 = 226.
    touches->drag(start, start + QPointF(300, 300));
    EXPECT_EQ(mini->frame(), QRectF(474, 226, 94, 94)) << "right and bottom edges";
    // The center is now (521, 273). The finger goes to (-200, 100), so x clamps to 0 and y moves
    // by 100 − 273 = −173: 226 − 173 = 53.
    touches->drag(mini->center(), QPointF(-200, 100));
    EXPECT_EQ(mini->frame(), QRectF(0, 53, 94, 94)) << "left edge; up by the finger's 173 points";
    // Moving by +40 takes x from 0 to 40, while the −500 clamps y to 0.
    touches->drag(mini->center(), mini->center() + QPointF(40, -500));
    const QRectF left = QRectF(40, 0, 94, 94);
    EXPECT_EQ(mini->frame(), left) << "top edge";
    // The dragged frame is stored as the minimized frame.
    EXPECT_EQ(mini->getMinimizedViewRect(), left);

    mini->showInView(second);
    // Showing the player in another view reuses the stored frame, not the default one.
    EXPECT_EQ(mini->frame(), left);
}

TEST_F(MinimizedPlayerViewTest, ATapReachesTheDelegateOnceAndADragIsNoTap)
{
    auto mini = visibleMiniPlayer();
    mini->showInView(first);
    // The button is found by its accessibility identifier, so the tap goes through the window's
    // hit testing as a finger would.
    const auto button = first->viewWithAccessibilityIdentifier(MinimizedPlayerView::accessibilityIdentifierOfButton());
    ASSERT_TRUE(button);

    touches->tap(*button);  // no delegate: nothing happens
    auto delegate = std::make_shared<CountingDelegate>();
    mini->setDelegate(delegate);
    touches->tap(*button);
    EXPECT_EQ(delegate->calls, 1);

    // A drag that starts on the button moves the circle but must not count as a tap.
    touches->drag(mini->center(), mini->center() - QPointF(100, 60));
    EXPECT_EQ(delegate->calls, 1);

    delegate.reset();  // held weakly
    EXPECT_EQ(mini->delegate(), nullptr);
    // This tap, with the delegate released, must complete without calling it.
    touches->tap(*button);
}

namespace {

// Serves pictures from the loopback catalogue. SetUp points the image service at its /images route
// and empties the image cache. TearDown restores the setting.
class MinimizedPlayerImageTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        MinimizedPlayerView::resetSharedInstanceForTests();
        server.routes().add(std::make_unique<catalogue::ImageRoutes>());
        // The global setting is saved here, so TearDown can put it back for other tests.
        previousBaseURL = platform::Settings::instance().imageServiceBaseURL();
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        // Both "cached" and "late" start uncached, so "late" must be downloaded.
        ImageFetcher::sharedFetcher().invalidateImageCache();
    }
    void TearDown() override
    {
        // The order matters. Background work finishes and its posted callbacks run before the
        // cache is cleared and the instance reset, so no download lands in a reset instance.
        platform::BackgroundQueue::waitForIdle();
        loop.drainPosted();
        ImageFetcher::sharedFetcher().invalidateImageCache();
        platform::Settings::instance().setValue("imageServiceBaseURL", previousBaseURL);
        MinimizedPlayerView::resetSharedInstanceForTests();
        CatalogueServerTest::TearDown();
    }

    // The width the mini player asks for: the landscape screen's width in pixels.
    static int optimumWidth()
    {
        // The width the mini player requests is part of the cache key (isImageCached takes it).
        // The prefetch must ask for the same width, or "cached" would not be served from the
        // cache.
        return int(Tools::screenSizeOrientationIndependent().width() * Device::current().scale());
    }

    TestLoop loop;
    platform::ScopedDevice device {*Device::fromName("phone-568")};
    QString previousBaseURL;
};

} // namespace

TEST_F(MinimizedPlayerImageTest, OnlyThePictureAskedForLastLandsCutToTheCircle)
{
    auto mini = MinimizedPlayerView::sharedInstance();
    ImageFetcher& fetcher = ImageFetcher::sharedFetcher();

    // "late" is downloaded; "cached" comes from the cache at once, before "late" arrives.
    bool cachedReady = false;
    fetcher.fetchImageWithId("cached", optimumWidth(), [&](const QImage&) { cachedReady = true; });
    // runUntil returns false if the predicate never holds. In that case the assertion ends the
    // test before the ordering checks.
    ASSERT_TRUE(loop.runUntil([&] { return cachedReady; }));

    // The request for "late" starts a download and empties the image view at once.
    mini->setPlayerImage("late");
    EXPECT_TRUE(mini->imageView()->image().isNull()) << "cleared at once";
    // This second request is served synchronously from the cache, so it replaces the first request
    // while "late" is still downloading.
    mini->setPlayerImage("cached");
    const platform::ui::Image cachedPicture = mini->imageView()->image();
    ASSERT_FALSE(cachedPicture.isNull());
    // The picture is cut to the 94 x 94 circle, not shown at the fetched width.
    EXPECT_EQ(cachedPicture.size(), QSizeF(94, 94));

    ASSERT_TRUE(loop.runUntil([&] { return fetcher.isImageCached("late", optimumWidth()); }));
    // Once "late" is cached, its completion callback is posted. Draining runs it, so the check
    // below sees whether it was ignored.
    loop.drainPosted();
    EXPECT_EQ(mini->imageView()->image(), cachedPicture) << "the late picture of the earlier programme is dropped";

    // Alone, a downloaded picture lands; a failure leaves the circle without one.
    mini->setPlayerImage("late");
    // Now "late" is cached and is the only request, so it shows at once.
    EXPECT_FALSE(mini->imageView()->image().isNull());
    mini->setPlayerImage("");
    // The predicate never holds, so the loop runs for the whole 0.3 seconds and any failed request
    // has time to finish.
    loop.runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(mini->imageView()->image().isNull());
}
