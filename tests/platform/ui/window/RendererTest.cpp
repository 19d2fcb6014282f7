/*
 * Renders small view trees offscreen with Renderer::snapshot and checks single pixels. The tests
 * cover clipping to rounded bounds with the border painted over sublayers, group opacity and
 * zPosition ordering. They also cover presentation values mid-animation, 3D rotations about the
 * vertical axis, and identical output for identical trees.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// Channel-wise comparison for pixels produced by blending, where rounding can shift each channel
// by a step or two.
bool close(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::shared_ptr<View> square(const QRectF& frame, const QColor& color)
{
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

} // namespace

TEST(Renderer, ClipsToRoundedBoundsAndDrawsTheBorderOnTop)
{
    View card(QRectF(0, 0, 100, 100));
    card.setBackgroundColor(Qt::white);
    card.layer()->setCornerRadius(20);
    card.setClipsToBounds(true);
    card.layer()->setBorderWidth(4);
    card.layer()->setBorderColor(Qt::black);
    // The bar spans x −50 to 150 and y 40 to 60. Only the clip keeps it inside the 100-point card.
    card.addSubview(square(QRectF(-50, 40, 200, 20), Qt::red));  // sticks out on both sides

    const QImage image = Renderer::snapshot(card, 1.0);
    // Pixel (1,1) lies outside the 20-point corner arc, so clipping leaves it transparent.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0) << "outside the rounded corner";
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
    // x 1 is inside the 4-point border. The border is painted after the sublayers, so black wins
    // over the red bar.
    EXPECT_EQ(image.pixelColor(1, 50), QColor(Qt::black)) << "the border covers the sublayer";
    EXPECT_EQ(image.size(), QSize(100, 100));

    card.setClipsToBounds(false);
    View holder(QRectF(0, 0, 300, 100));
    auto cardCopy = square(QRectF(100, 0, 100, 100), Qt::white);
    // A plain copy sits at x 100 in a wider holder. Its bar reaches from holder x 50 to 250, so x
    // 60 lies left of the copy yet still shows red.
    cardCopy->addSubview(square(QRectF(-50, 40, 200, 20), Qt::red));
    holder.addSubview(cardCopy);
    EXPECT_EQ(Renderer::snapshot(holder, 1.0).pixelColor(60, 50), QColor(Qt::red)) << "no clipping: it shows outside";
}

TEST(Renderer, AFadedViewFadesAsOnePictureAndZPositionOrdersSiblings)
{
    View root(QRectF(0, 0, 100, 50));
    root.setBackgroundColor(Qt::white);
    auto group = std::make_shared<View>(QRectF(0, 0, 100, 50));
    group->addSubview(square(QRectF(0, 0, 60, 50), Qt::black));
    group->addSubview(square(QRectF(40, 0, 60, 50), Qt::black));
    group->setAlpha(0.5);
    root.addSubview(group);
    const QImage faded = Renderer::snapshot(root, 1.0);
    // The squares overlap from x 40 to 60. Faded one by one, the overlap would be darker than x
    // 20. Faded as one picture, both read 50% black, about grey 128.
    EXPECT_TRUE(close(faded.pixelColor(20, 25), faded.pixelColor(50, 25))) << "the overlap is not darker";
    EXPECT_TRUE(close(faded.pixelColor(50, 25), QColor(128, 128, 128), 3));

    View stack(QRectF(0, 0, 50, 50));
    auto lower = square(QRectF(0, 0, 50, 50), Qt::red);
    auto upper = square(QRectF(0, 0, 50, 50), Qt::blue);
    stack.addSubview(lower);
    stack.addSubview(upper);
    EXPECT_EQ(Renderer::snapshot(stack, 1.0).pixelColor(25, 25), QColor(Qt::blue));
    // A higher zPosition draws the first-added sibling above the later one.
    lower->layer()->setZPosition(1);
    EXPECT_EQ(Renderer::snapshot(stack, 1.0).pixelColor(25, 25), QColor(Qt::red));
}

TEST(Renderer, PaintsPresentationValuesAndPerspectiveTurns)
{
    TestLoop loop;
    View root(QRectF(0, 0, 100, 100));
    auto mover = square(QRectF(0, 0, 20, 20), Qt::green);
    root.addSubview(mover);
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { mover->setFrame(QRectF(80, 0, 20, 20)); });
    // Linear over one second from x 0 to 80: at 0.5 s the square sits at x 40 to 60. x 50 is
    // green, and its starting spot at x 5 is empty.
    loop.advance(0.5);
    const QImage midway = Renderer::snapshot(root, 1.0);
    EXPECT_EQ(midway.pixelColor(50, 10), QColor(Qt::green));
    EXPECT_EQ(midway.pixelColor(5, 10).alpha(), 0);

    // Edge-on half-way round a flip: nothing shows; a quarter of the way: narrower, still there.
    auto card = square(QRectF(20, 20, 60, 60), Qt::blue);
    View holder(QRectF(0, 0, 100, 100));
    holder.addSubview(card);
    // A quarter turn about the vertical axis leaves the card edge-on, with no width to cover the
    // centre.
    card->setTransform(rotation3DTransform(M_PI / 2, 0, 1, 0));
    EXPECT_EQ(Renderer::snapshot(holder, 1.0).pixelColor(50, 50).alpha(), 0);
    // cos(π/3) is 0.5, so the 60-point card narrows to about 30 points around its centre at x 50.
    // The card's left edge was at x 20, so x 25, inside it before, now falls outside.
    card->setTransform(rotation3DTransform(M_PI / 3, 0, 1, 0));
    const QImage turned = Renderer::snapshot(holder, 1.0);
    EXPECT_EQ(turned.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(turned.pixelColor(25, 50).alpha(), 0) << "narrower than before";
}

TEST(Renderer, RendersTheSameTreeIdenticallyTwice)
{
    View root(QRectF(0, 0, 64, 64));
    root.setBackgroundColor(QColor(10, 20, 30));
    auto child = square(QRectF(5, 5, 40, 30), QColor(200, 100, 50, 180));
    child->layer()->setCornerRadius(7);
    child->setTransform(rotationTransform(0.3));
    root.addSubview(child);
    // Translucency, rounding and a rotation together exercise antialiasing, which still has to
    // come out the same on both runs.
    EXPECT_EQ(Renderer::snapshot(root, 2.0), Renderer::snapshot(root, 2.0));
}
