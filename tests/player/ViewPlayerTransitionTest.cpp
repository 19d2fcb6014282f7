/*
 * Checks the animation that ViewPlayerTransition runs when a plain screen presents or dismisses
 * another with it as transitioning delegate. On presenting, the tile's picture grows over 0.25 s
 * into a full-height 16:9 picture centred on the presenter. On closing, it zooms back onto the
 * tile, or it is sucked into the mini player over 0.5 s. Each test builds a window for the current
 * device with the presenter as root and hands the tile copy to the transition before presenting.
 * Time moves only when the test advances the loop. The shared mini player is reset around each
 * test so its visibility, rect and live flag start unset.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Device.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/screen/TransitionContext.h"
#include "platform/ui/window/Window.h"
#include "player/MinimizedPlayerView.h"
#include "player/ViewPlayerTransition.h"

using namespace platform::ui;

namespace {

// Its view is a bare ScreenView, so the presenter and the player differ only in their role in the
// presentation.
class PlainScreen : public Screen {
protected:
    void loadView() override { setView(std::make_shared<ScreenView>()); }
};

// The grown frame: the picture's bounds under its transform, about its centre.
QRectF shownFrame(const View& view)
{
    const QRectF bounds = view.bounds();
    const QPointF centre = view.center();
    // The transform applies about the view's centre, not its origin: the bounds are moved so their
    // middle sits at zero, transformed, then moved to the centre. With bounds 160 x 90, centre
    // (180, 245) and an identity transform, this gives (100, 200, 160, 90).
    const QTransform about = QTransform::fromTranslate(-bounds.width() / 2, -bounds.height() / 2) * view.transform()
                             * QTransform::fromTranslate(centre.x(), centre.y());
    return about.mapRect(QRectF(QPointF(0, 0), bounds.size()));
}

void expectNear(const QRectF& actual, const QRectF& expected)
{
    // Grown frames come out of floating-point scaling, for example 768 * 16 / 9 = 1365.33, so each
    // edge is compared within 0.01 instead of exactly.
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

class ViewPlayerTransitionTest : public ::testing::Test {
protected:
    void SetUp() override { MinimizedPlayerView::resetSharedInstanceForTests(); }
    void TearDown() override { MinimizedPlayerView::resetSharedInstanceForTests(); }

    // A window of the current device with the presenter as root and the tile copy handed over.
    void makeScreens(const QRectF& tile = QRectF(100, 200, 160, 90), bool withPicture = true)
    {
        // The window takes the current device's screen size, so a ScopedDevice set beforehand
        // decides the size the picture grows to.
        window = std::make_shared<Window>(platform::Device::current().screenSize());
        window->setRootScreen(presenter);
        // Lays the presenter's view out before the transition reads its centre.
        window->layoutIfNeeded();
        // The image view is not yet in any view; the presentation adds it to the presenter's view
        // under imageToAnimateTag.
        image = std::make_shared<ImageView>(tile);
        if (withPicture)
            image->setImage(Image::solidColor(Qt::red, tile.size()));
        // Set before presenting; the end of the animation clears it again, as the first test
        // checks.
        transition->setPresenting(true);
        transition->setImageToAnimate(image);
        // Without this delegate, presenting would not run the tile animation at all.
        player->setTransitioningDelegate(transition);
    }

    void present()
    {
        presenter->present(player, true, [this] { presented = true; });
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<PlainScreen> presenter = std::make_shared<PlainScreen>();
    std::shared_ptr<PlainScreen> player = std::make_shared<PlainScreen>();
    std::shared_ptr<ViewPlayerTransition> transition = std::make_shared<ViewPlayerTransition>();
    std::shared_ptr<ImageView> image;
    bool presented = false;
};

} // namespace

TEST_F(ViewPlayerTransitionTest, TheTileGrowsToAFullHeightSixteenByNinePictureCentredOnThePresenter)
{
    struct Case {
        const char* device;
        QRectF grown;
    };
    // On a 4:3 pad the picture is wider than the screen; on a 16:9 phone it fills it (667 x 375 is
    // 16:9 within a third of a point).
    for (const Case& c : {Case {"pad", QRectF((1024 - 768 * 16.0 / 9) / 2, 0, 768 * 16.0 / 9, 768)},
                          Case {"phone-667", QRectF((667 - 375 * 16.0 / 9) / 2, 0, 375 * 16.0 / 9, 375)}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        // Each case needs fresh screens, because the previous case's presenter still has the
        // player presented.
        presenter = std::make_shared<PlainScreen>();
        player = std::make_shared<PlainScreen>();
        presented = false;
        makeScreens();
        present();

        EXPECT_EQ(presenter->view()->viewWithTag(ViewPlayerTransition::imageToAnimateTag), image);
        EXPECT_EQ(transition->playerViewCenter(), presenter->view()->center());
        // Advancing 0.2 s and then 0.06 s brackets the 0.25 s growth, so the completion must fire
        // in the second step and not the first.
        loop.advance(0.2);
        EXPECT_FALSE(presented) << "the growth takes 0.25 s";
        // The presentation layer shows the in-flight frame, while the model frame may already hold
        // the end state.
        const QRectF midway = image->layer()->presentation()->frame();
        EXPECT_GT(midway.width(), 160);
        EXPECT_LT(midway.width(), c.grown.width());
        loop.advance(0.06);
        EXPECT_TRUE(presented);
        EXPECT_FALSE(transition->isPresenting()) << "animationEnded";
        expectNear(shownFrame(*image), c.grown);
        EXPECT_EQ(presenter->view()->viewWithTag(ViewPlayerTransition::imageToAnimateTag), image)
            << "the grown picture waits for the way back";
        EXPECT_EQ(presenter->presentedViewController(), player);
    }
}

TEST_F(ViewPlayerTransitionTest, ClosingZoomsBackOntoTheTileAndTakesThePictureAway)
{
    makeScreens();
    present();
    // At 0.3 s the 0.25 s growth has finished, so dismissing starts from the fully grown picture.
    loop.advance(0.3);

    bool dismissed = false;
    presenter->dismiss(true, [&] { dismissed = true; });
    loop.advance(0.2);
    EXPECT_FALSE(dismissed);
    loop.advance(0.06);
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(image->transform().isIdentity());
    EXPECT_EQ(image->superview(), nullptr);
    // Once the picture is taken away, the presenter's view is the front subview of the window
    // again.
    EXPECT_EQ(window->subviews().front(), presenter->view());
}

TEST_F(ViewPlayerTransitionTest, APictureWithoutImageOrSizeOpensAndClosesWithoutTheZoom)
{
    struct Case {
        const char* name;
        QRectF tile;
        bool withPicture;
    };
    // A zero width or height, or no image at all, makes both ways complete within one 0.26 s step
    // and leaves the transform at identity, so no zoom ran.
    for (const Case& c : {Case {"no image", QRectF(100, 200, 160, 90), false},
                          Case {"no width", QRectF(100, 200, 0, 90), true},
                          Case {"no height", QRectF(100, 200, 160, 0), true}}) {
        SCOPED_TRACE(c.name);
        presenter = std::make_shared<PlainScreen>();
        player = std::make_shared<PlainScreen>();
        presented = false;
        makeScreens(c.tile, c.withPicture);
        present();
        loop.advance(0.26);
        EXPECT_TRUE(presented);
        EXPECT_TRUE(image->transform().isIdentity());
        presenter->dismiss(true);
        loop.advance(0.26);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
}

TEST_F(ViewPlayerTransitionTest, AnInterruptedPresentationEndsNotFinishedAndLeavesNoPicture)
{
    makeScreens();
    present();
    loop.advance(0.1);
    // Stripping the animations at 0.1 s interrupts the growth before its end. The 1 s that follows
    // lets any late completion show itself.
    image->layer()->removeAllAnimations();
    loop.advance(1);

    EXPECT_FALSE(presented);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(image->superview(), nullptr);
    EXPECT_FALSE(transition->isPresenting());
}

TEST_F(ViewPlayerTransitionTest, ClosingOverTheExternalScreenSucksThePictureIntoTheMiniPlayer)
{
    struct Case {
        const char* name;
        bool visible;
        bool live;
        bool forced;
        QRectF miniPlayer;
        bool intoMiniPlayer;
        RectEdge edge;
    };
    // A mini player at x 880 on a 1024-point screen lies in the right half, so the picture enters
    // through its left edge. Forced goes in even though the mini player is hidden. Live or hidden
    // without forcing falls back to the zoom.
    for (const Case& c : {Case {"right half", true, false, false, QRectF(880, 620, 114, 114), true, RectEdge::Left},
                          Case {"left half", true, false, false, QRectF(30, 620, 114, 114), true, RectEdge::Right},
                          Case {"forced", false, false, true, QRectF(880, 620, 114, 114), true, RectEdge::Left},
                          Case {"live zooms back", true, true, false, QRectF(880, 620, 114, 114), false, RectEdge::Left},
                          Case {"hidden zooms back", false, false, false, QRectF(880, 620, 114, 114), false,
                                RectEdge::Left}}) {
        SCOPED_TRACE(c.name);
        MinimizedPlayerView::resetSharedInstanceForTests();
        presenter = std::make_shared<PlainScreen>();
        player = std::make_shared<PlainScreen>();
        makeScreens();
        present();
        loop.advance(0.3);

        auto miniPlayer = MinimizedPlayerView::sharedInstance();
        miniPlayer->setIsVisible(c.visible);
        miniPlayer->setIsLive(c.live);
        miniPlayer->setNewRect(c.miniPlayer);
        transition->setIsMinimizedPlayer(c.forced);
        bool dismissed = false;
        presenter->dismiss(true, [&] { dismissed = true; });

        if (!c.intoMiniPlayer) {
            loop.advance(0.26);
            EXPECT_TRUE(dismissed);
            EXPECT_TRUE(image->transform().isIdentity());
            continue;
        }
        // The effect starts from a picture filling the 1024 x 768 screen. Its corner radius of
        // 512, half the width, rounds it as it shrinks.
        EXPECT_EQ(player->view()->alpha(), 0);
        EXPECT_EQ(image->frame(), QRectF(0, 0, 1024, 768));
        EXPECT_EQ(image->layer()->cornerRadius(), 512);
        EXPECT_TRUE(image->clipsToBounds());
        EXPECT_EQ(image->image().size(), QSizeF(1024, 768)) << "filled and cropped to the screen";
        // The picture goes in through the edge of the mini player that faces the screen's middle.
        EXPECT_EQ(ViewPlayerTransition::suckInEdge(c.miniPlayer, 1024), c.edge);
        EXPECT_TRUE(presenter->view()->firstViewMatching([](const View& view) { return view.isHidden(); }) == image)
            << "the effect draws the picture instead of the image view";
        // Advancing 0.45 s and then 0.06 s brackets the 0.5 s suck-in.
        loop.advance(0.45);
        EXPECT_FALSE(dismissed) << "the suck-in takes 0.5 s";
        loop.advance(0.06);
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(image->superview(), nullptr);
    }
}

TEST_F(ViewPlayerTransitionTest, AfterAnEpisodeChangeTheZoomBackLandsOnTheNewTile)
{
    makeScreens();
    present();
    loop.advance(0.3);

    // The new tile is 200 x 112.5, also 16:9.
    auto next = std::make_shared<ImageView>(QRectF(600, 100, 200, 112.5));
    next->setImage(Image::solidColor(Qt::blue, next->frame().size()));
    next->setTag(ViewPlayerTransition::imageToAnimateTag);
    image->removeFromSuperview();
    presenter->view()->addSubview(next);
    transition->setImageToAnimate(next);
    // The notification alone makes the new tile take the grown pad frame at once, without an
    // animation step.
    transition->imageToAnimateChangeNotification();
    expectNear(shownFrame(*next), QRectF((1024 - 768 * 16.0 / 9) / 2, 0, 768 * 16.0 / 9, 768));

    presenter->dismiss(true);
    loop.advance(0.26);
    EXPECT_TRUE(next->transform().isIdentity());
    // Zooming back restores the new tile's own frame, not that of the first tile.
    EXPECT_EQ(next->frame(), QRectF(600, 100, 200, 112.5));
    EXPECT_EQ(next->superview(), nullptr);
}
