// The programme page's transition on plain screens: the picture's growth, its ways back, and
// that no way back (finished or not) leaves the picture in the presenter's view.

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "browse/ViewInfoPageTransition.h"
#include "platform/core/Device.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// A screen with only a bare ScreenView, so the transition runs with no page content around it.
class PlainScreen : public Screen {
protected:
    void loadView() override { setView(std::make_shared<ScreenView>()); }
};

// The picture as shown: its bounds under its transform, about its centre.
QRectF shownFrame(const View& view)
{
    const QRectF bounds = view.bounds();
    const QPointF centre = view.center();
    // Moves the bounds so their centre sits at the origin, applies the view's transform, then
    // moves them to the view's centre. For example, bounds of 200 x 150 centred at (140, 325) with
    // an identity transform give (40, 250, 200, 150).
    const QTransform about = QTransform::fromTranslate(-bounds.width() / 2, -bounds.height() / 2) * view.transform()
                             * QTransform::fromTranslate(centre.x(), centre.y());
    return about.mapRect(QRectF(QPointF(0, 0), bounds.size()));
}

void expectNear(const QRectF& actual, const QRectF& expected)
{
    // A tolerance of 0.05 points absorbs rounding in scaled frames, such as the pad's 788 * 16/9
    // width written as 1400.89.
    EXPECT_NEAR(actual.x(), expected.x(), 0.05);
    EXPECT_NEAR(actual.y(), expected.y(), 0.05);
    EXPECT_NEAR(actual.width(), expected.width(), 0.05);
    EXPECT_NEAR(actual.height(), expected.height(), 0.05);
}

constexpr int tag = ViewInfoPageTransition::imageToAnimateTag;

// Every test gets a window sized to the current device with a plain presenter as its root, plus
// one page and one transition that open() and handOver() reuse.
class ViewInfoPageTransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window takes the current device's screen size, so it fits whatever device is set
        // when the test starts.
        window = std::make_shared<Window>(platform::Device::current().screenSize());
        window->setRootScreen(presenter);
        window->layoutIfNeeded();
    }

    // A copy of a tile's picture handed to `transition`, as a presenter does before presenting.
    std::shared_ptr<ImageView> handOver(ViewInfoPageTransition& to, const QRectF& tile = QRectF(100, 200, 160, 90))
    {
        auto picture = std::make_shared<ImageView>(tile);
        picture->setImage(Image::solidColor(Qt::red, tile.size()));
        to.setPresenting(true);
        to.setImageToAnimate(picture);
        return picture;
    }

    // Opens the page over `over` through `through` and lets the growth end.
    void open(const std::shared_ptr<Screen>& over, const std::shared_ptr<Screen>& page,
              const std::shared_ptr<ViewInfoPageTransition>& through)
    {
        page->setTransitioningDelegate(through);
        over->present(page, true);
        // Advancing 0.3 s outlasts the 0.25 s growth, so the page is presented by the time the
        // assert runs.
        loop.advance(0.3);
        ASSERT_EQ(over->presentedViewController(), page);
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<PlainScreen> presenter = std::make_shared<PlainScreen>();
    std::shared_ptr<PlainScreen> page = std::make_shared<PlainScreen>();
    std::shared_ptr<ViewInfoPageTransition> transition = std::make_shared<ViewInfoPageTransition>();
};

} // namespace

TEST(ViewInfoPageTransitionGeometry, TheGrownPictureIsTheScreenHeightAndTwentyPointsMoreOnAPad)
{
    struct Case {
        const char* device;
        QRectF grown;
    };
    // Each grown frame is 16:9 at its target height and centred across the screen width. On the
    // pad the height is 768 + 20 = 788 starting at y -10, which gives a width of 1400.89 and x =
    // (1024 - 1400.89) / 2 ≈ -188.4. On the phones the height is the screen's short side, so on
    // phone-480 the height is 320, the width is 568.9 and x ≈ -44.4, with y at 0.
    for (const Case& c : {Case {"pad", QRectF((1024 - 788 * 16.0 / 9) / 2, -10, 1400.89, 788)},
                          Case {"phone-480", QRectF((480 - 320 * 16.0 / 9) / 2, 0, 320 * 16.0 / 9, 320)},
                          Case {"phone-736", QRectF((736 - 414 * 16.0 / 9) / 2, 0, 414 * 16.0 / 9, 414)}}) {
        SCOPED_TRACE(c.device);
        // The device is set before the window is built, because the window takes its size from the
        // current device.
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        TestLoop loop;
        auto window = std::make_shared<Window>(platform::Device::current().screenSize());
        auto presenter = std::make_shared<PlainScreen>();
        auto page = std::make_shared<PlainScreen>();
        auto transition = std::make_shared<ViewInfoPageTransition>();
        window->setRootScreen(presenter);
        auto picture = std::make_shared<ImageView>(QRectF(40, 250, 200, 150));
        picture->setImage(Image::solidColor(Qt::red, QSizeF(200, 150)));
        transition->setImageToAnimate(picture);
        page->setTransitioningDelegate(transition);
        bool presented = false;
        // The completion flag records when the presentation reports itself done, which the checks
        // below place after the growth ends.
        presenter->present(page, true, [&] { presented = true; });

        EXPECT_EQ(presenter->view()->viewWithTag(tag), picture) << "on top of the presenter's tiles";
        EXPECT_EQ(presenter->view()->subviews().back(), picture);
        EXPECT_EQ(window->subviews().front(), page->view()) << "the page lies below the presenter";
        loop.advance(0.2);
        // Together these two steps bracket the duration: the growth has not finished at 0.2 s and
        // has finished at 0.26 s.
        EXPECT_FALSE(presented) << "the growth takes 0.25 s";
        loop.advance(0.06);
        EXPECT_TRUE(presented);
        expectNear(shownFrame(*picture), c.grown);
        EXPECT_EQ(presenter->view()->viewWithTag(tag), picture) << "the grown picture waits for the way back";
        EXPECT_FALSE(transition->isPresenting());
    }
}

TEST_F(ViewInfoPageTransitionTest, ClosingFliesThePictureBackOntoItsTileOrSucksItIntoTheTargetGivenMeanwhile)
{
    struct Case {
        const char* name;
        // An empty QRectF means fly back onto the tile; any other rect switches the dismissal to
        // the 0.5 s suck-in.
        QRectF target;  // set while the page is open; zero: fly back
        double takes;
    };
    for (const Case& c : {Case {"fly back", QRectF(), 0.25}, Case {"suck in", QRectF(700, 80, 200, 112), 0.5}}) {
        SCOPED_TRACE(c.name);
        // A target left over from an earlier page does not outlive the next presentation.
        transition->setImageFrameChange(QRectF(1, 2, 3, 4));
        const auto picture = handOver(*transition);
        // Each case needs a fresh page, because the previous case dismissed the old one.
        page = std::make_shared<PlainScreen>();
        open(presenter, page, transition);
        EXPECT_EQ(transition->newFrame(), QRectF());
        transition->setImageFrameChange(c.target);

        bool dismissed = false;
        presenter->dismiss(true, [&] { dismissed = true; });
        EXPECT_EQ(window->subviews().back(), presenter->view()) << "the presenter comes back over the page";
        // The hard-coded 1024 x 768 is a pad-sized screen, so this case assumes that the current
        // device has that screen size.
        if (c.target != QRectF()) {
            EXPECT_TRUE(picture->transform().isIdentity());
            EXPECT_EQ(picture->frame(), QRectF(0, 0, 1024, 768)) << "the whole screen goes in";
        }
        // Each case is checked just before and just after its duration: at 0.21 s and 0.27 s for
        // the fly-back, and at 0.46 s and 0.52 s for the suck-in.
        loop.advance(c.takes - 0.04);
        EXPECT_FALSE(dismissed);
        loop.advance(0.06);
        EXPECT_TRUE(dismissed);
        EXPECT_TRUE(picture->transform().isIdentity());
        if (c.target == QRectF())
            EXPECT_EQ(picture->frame(), QRectF(100, 200, 160, 90)) << "exactly onto its tile";
        // However the dismissal ends, the picture leaves the presenter's view, so viewWithTag
        // below finds nothing.
        EXPECT_EQ(picture->superview(), nullptr);
        EXPECT_EQ(presenter->view()->viewWithTag(tag), nullptr);
    }
}

TEST_F(ViewInfoPageTransitionTest, AnUnfinishedGrowthOrFlyBackLeavesNoPictureBehind)
{
    // The growth interrupted: the page does not open.
    auto picture = handOver(*transition);
    page->setTransitioningDelegate(transition);
    presenter->present(page, true);
    loop.advance(0.1);
    // Removing the animations at 0.1 s stops the growth before it ends; the further 0.2 s runs
    // past the point where it would have finished, so nothing completes late.
    picture->layer()->removeAllAnimations();
    loop.advance(0.2);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(presenter->view()->viewWithTag(tag), nullptr);
    EXPECT_FALSE(transition->isPresenting());

    // The fly-back interrupted: the page stays, without a picture over the presenter.
    picture = handOver(*transition);
    open(presenter, page, transition);
    presenter->dismiss(true);
    loop.advance(0.1);
    picture->layer()->removeAllAnimations();
    loop.advance(0.2);
    // The cut-short dismissal leaves the page presented, yet the picture is removed all the same.
    EXPECT_EQ(presenter->presentedViewController(), page);
    EXPECT_EQ(presenter->view()->viewWithTag(tag), nullptr);
    EXPECT_EQ(picture->superview(), nullptr);
}

TEST_F(ViewInfoPageTransitionTest, AnAnimatorThatNeverEndsIsCalledOffWithoutItsPicture)
{
    // The machinery calls the transition off when no completion comes: the same clean-up.
    const auto picture = handOver(*transition);
    page->setTransitioningDelegate(transition);
    presenter->present(page, true);
    // This is called right after present, before any loop time passes, so the transition is told
    // it ended unsuccessfully while the growth is still running.
    transition->animationEnded(false);
    EXPECT_EQ(picture->superview(), nullptr);
}

TEST_F(ViewInfoPageTransitionTest, ClosingAStackOfPagesFliesTheFirstPagesPictureBackAndLeavesNone)
{
    const auto first = handOver(*transition);
    open(presenter, page, transition);
    // The first page opens a second one with its own transition.
    auto nested = std::make_shared<PlainScreen>();
    auto pageTransition = std::make_shared<ViewInfoPageTransition>();
    // The nested picture gets its own tile rect, so it can be told apart from the first page's
    // picture.
    const auto second = handOver(*pageTransition, QRectF(300, 500, 160, 90));
    open(page, nested, pageTransition);
    // The nested transition places its picture in the view of its own presenter, which is the
    // first page.
    ASSERT_EQ(page->view()->viewWithTag(tag), second);

    // Everything closes at once; the top page's transition animates it.
    presenter->dismiss(true);
    EXPECT_EQ(second->superview(), nullptr) << "the closing page's own picture goes at once";
    loop.advance(0.1);
    // A presentation-layer width between the tile's 160 and the grown width of about 1400 shows
    // that the first picture is mid-flight.
    const double shownWidth = first->layer()->presentation()->frame().width();
    EXPECT_GT(shownWidth, 160) << "the presenter's picture is on its way back";
    EXPECT_LT(shownWidth, 1400);
    loop.advance(0.2);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(presenter->view()->viewWithTag(tag), nullptr);
    // Once both pages are gone, only the presenter's view remains in the window.
    EXPECT_EQ(window->subviews().size(), 1u);
}
