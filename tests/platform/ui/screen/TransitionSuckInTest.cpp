/*
 * Tests the suck-in effect, which cuts a view's picture into strips and bends them from the full
 * view into a target rectangle toward one of its edges. The geometry is checked through
 * SuckInEffect::strips at progress 0, 1, 0.6 and bendShare. run() is then driven on a TestLoop
 * clock and checked by rendering snapshots and boxing the red pixels. These checks also confirm
 * that the completion runs exactly once and that the effect layer is removed.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/window/Renderer.h"
#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/view/View.h"

#include <QImage>

using namespace platform::ui;

namespace {

// Unites the bounding boxes of every strip's destination quad; an empty vector gives an empty
// rect.
QRectF boundsOf(const std::vector<SuckInEffect::Strip>& strips)
{
    QRectF all;
    for (const auto& strip : strips)
        all = all.united(strip.destination.boundingRect());
    return all;
}

// The box around the pixels of `image` that are mostly red.
QRect redArea(const QImage& image)
{
    // Starts empty. QRect::united with an empty rect returns the other rect, so the first red
    // pixel found sets the box.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha above 128 skips the clear pixels. Green below 100 rules out the white
            // background, whose red is also above 128.
            if (pixel.alpha() > 128 && pixel.red() > 128 && pixel.green() < 100)
                area = area.united(QRect(x, y, 1, 1));
        }
    }
    return area;
}

} // namespace

TEST(SuckInEffect, ThePictureStartsInPlaceBendsAndEndsInsideTheTarget)
{
    const QRectF screen(0, 0, 1024, 768);
    const QRectF miniPlayer(700, 500, 240, 135);
    struct Case {
        const char* name;
        RectEdge edge;
    };
    for (const Case& c : {Case {"left", RectEdge::Left}, Case {"right", RectEdge::Right}, Case {"top", RectEdge::Top},
                          Case {"bottom", RectEdge::Bottom}}) {
        SCOPED_TRACE(c.name);
        const auto start = SuckInEffect::strips(screen, miniPlayer, c.edge, 0);
        ASSERT_EQ(start.size(), std::size_t(SuckInEffect::stripCount));
        EXPECT_EQ(boundsOf(start), screen);
        // Each strip shows its own slice of the picture, together the whole picture.
        QRectF pictureCovered;
        // Source rects are in unit coordinates of the picture, so at progress 0 their union must
        // be exactly (0,0,1,1).
        for (const auto& strip : start)
            pictureCovered = pictureCovered.united(strip.source.boundingRect());
        EXPECT_EQ(pictureCovered, QRectF(0, 0, 1, 1));

        const auto end = SuckInEffect::strips(screen, miniPlayer, c.edge, 1);
        const QRectF last = boundsOf(end);
        // At progress 1 the outline of all strips matches the mini player to within rounding.
        EXPECT_NEAR(last.left(), miniPlayer.left(), 1e-9);
        EXPECT_NEAR(last.top(), miniPlayer.top(), 1e-9);
        EXPECT_NEAR(last.right(), miniPlayer.right(), 1e-9);
        EXPECT_NEAR(last.bottom(), miniPlayer.bottom(), 1e-9);

        // At 0.6 the area lies between the two: below 1024 × 768 = 786432 and above 240 × 135 =
        // 32400.
        const QRectF middle = boundsOf(SuckInEffect::strips(screen, miniPlayer, c.edge, 0.6));
        EXPECT_LT(middle.width() * middle.height(), screen.width() * screen.height());
        EXPECT_GT(middle.width() * middle.height(), miniPlayer.width() * miniPlayer.height());
    }

    // Towards the left edge, the sides have bent in near the target and not at the far end.
    const auto bent = SuckInEffect::strips(screen, miniPlayer, RectEdge::Left, SuckInEffect::bendShare);
    // With the Left edge, front is the strip farthest from the target and back the nearest. At
    // bendShare the far strip still spans the full 768 points, while the near one is already
    // squeezed to the target's top and bottom.
    const QRectF farEnd = bent.front().destination.boundingRect();
    const QRectF nearEnd = bent.back().destination.boundingRect();
    EXPECT_EQ(farEnd.height(), 768);
    EXPECT_NEAR(nearEnd.top(), miniPlayer.top(), 1e-9);
    EXPECT_NEAR(nearEnd.bottom(), miniPlayer.bottom(), 1e-9);
}

TEST(SuckInEffect, RunsOnTheClockDrawsTheViewIntoTheTargetAndCompletesOnce)
{
    TestLoop loop;
    auto container = std::make_shared<View>(QRectF(0, 0, 400, 300));
    container->setBackgroundColor(Qt::white);
    auto picture = std::make_shared<View>(QRectF(0, 0, 400, 300));
    picture->setBackgroundColor(Qt::red);
    container->addSubview(picture);
    const QRectF target(300, 200, 80, 45);

    int completions = 0;
    SuckInEffect::run(picture, 0.5, target, RectEdge::Left, [&] { ++completions; });
    EXPECT_TRUE(picture->isHidden()) << "its bent picture stands in for it";
    // The effect layer is added to the container's layer, not to the hidden picture's.
    ASSERT_TRUE(container->layer()->sublayerNamed(SuckInEffect::layerName));

    // After 0.01 s of the 0.5 s run, the red still covers nearly the whole 400 × 300 view.
    loop.advance(0.01);
    const QRect early = redArea(Renderer::snapshot(*container, 1));
    EXPECT_GT(early.width(), 390);
    EXPECT_GT(early.height(), 290);

    // At 0.49 s, just before the end, nothing has completed yet. The red box lies within the
    // target, with 15 points of slack on the left and 5 above and below.
    loop.advance(0.48);
    EXPECT_EQ(completions, 0);
    const QRect late = redArea(Renderer::snapshot(*container, 1));
    EXPECT_TRUE(QRectF(target).adjusted(-15, -5, 2, 5).contains(QRectF(late))) << "nearly all in: " << late.x() << ","
                                                                                 << late.y() << " " << late.width()
                                                                                 << "x" << late.height();

    // At 0.59 s the run is over: the completion has run once, the layer is gone and nothing red is
    // drawn.
    loop.advance(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(container->layer()->sublayerNamed(SuckInEffect::layerName), nullptr) << "no layer stays behind";
    EXPECT_TRUE(redArea(Renderer::snapshot(*container, 1)).isEmpty());
    // A further second on the clock must not call the completion again.
    loop.advance(1);
    EXPECT_EQ(completions, 1);
}

TEST(SuckInEffect, AViewOutsideAnyTreeStillCompletes)
{
    TestLoop loop;
    auto loose = std::make_shared<View>(QRectF(0, 0, 100, 100));
    bool done = false;
    // A view with no superview still gets its completion once the 0.5 s duration has passed.
    SuckInEffect::run(loose, 0.5, QRectF(10, 10, 10, 10), RectEdge::Right, [&] { done = true; });
    loop.advance(0.6);
    EXPECT_TRUE(done);
}
