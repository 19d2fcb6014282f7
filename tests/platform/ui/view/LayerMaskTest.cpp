/*
 * Tests layer masks. A mask layer's alpha, as it is currently presented, cuts the masked layer
 * together with its sublayers, while the mask itself is never drawn. A GradientLayer that fades at
 * both ends is used for pixel checks at 2 pixels per point. Plain layers are used to check
 * opacity, hidden masks, running animations, ownership by one layer at a time and refused cycles.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// Clear at both ends of its frame, opaque over the middle half.
std::shared_ptr<GradientLayer> edgeFade(const QRectF& frame)
{
    // White at alpha 0, so only alpha ramps across the gradient; for a mask only alpha counts.
    QColor clear(Qt::white);
    clear.setAlpha(0);
    auto mask = GradientLayer::make();
    mask->setFrame(frame);
    mask->setColors({clear, Qt::white, Qt::white, clear});
    // Stops at 0, 0.25, 0.75 and 1 give a ramp up over the first quarter, opaque between, and a
    // ramp down over the last quarter.
    mask->setLocations({0, 0.25, 0.75, 1});
    // Start and end points at half height, from left to right, make the fade horizontal.
    mask->setStartPoint(QPointF(0, 0.5));
    mask->setEndPoint(QPointF(1, 0.5));
    return mask;
}

// A 100 x 20 red view with a red subview over its whole width (what the mask must cut as well),
// masked by a fade at (10, 0, 80, 20).
std::shared_ptr<View> fadedRedStrip()
{
    auto strip = std::make_shared<View>(QRectF(0, 0, 100, 20));
    strip->setBackgroundColor(Qt::red);
    // The band overhangs the strip by 20 points on each side and crosses both faded ends, so the
    // test sees whether the mask cuts sublayers too.
    auto band = std::make_shared<View>(QRectF(-20, 5, 140, 10));
    band->setBackgroundColor(Qt::red);
    strip->addSubview(band);
    strip->layer()->setMask(edgeFade(QRectF(10, 0, 80, 20)));
    return strip;
}

// Alpha of the pixel at a point of the view, at 2 pixels per point.
int alphaAt(const QImage& image, double x, double y)
{
    // Truncates to the pixel that contains the point, so (20, 10) at scale 2 reads pixel (40, 20).
    return image.pixelColor(int(x * 2), int(y * 2)).alpha();
}

} // namespace

TEST(LayerMask, AGradientMaskFadesTheEdgesOfTheLayerAndItsSublayers)
{
    auto strip = fadedRedStrip();
    const QImage image = Renderer::snapshot(*strip, 2.0);

    for (double y : {2.0, 10.0}) {  // the background alone, and the subview over it
        EXPECT_EQ(alphaAt(image, 5, y), 0) << "left of the mask's frame, y " << y;
        EXPECT_EQ(alphaAt(image, 95, y), 0) << "right of the mask's frame, y " << y;
        EXPECT_EQ(alphaAt(image, 50, y), 255) << "middle, y " << y;
        // Pixel 100 is point x 50, in the opaque middle, so the colour is full red.
        EXPECT_EQ(image.pixelColor(100, int(y * 2)).rgb(), QColor(Qt::red).rgb());
        // Rising over the first quarter of the frame (10..30), falling over the last (70..90).
        int previous = 0;
        for (double x : {12.0, 16.0, 20.0, 24.0, 28.0}) {
            const int alpha = alphaAt(image, x, y);
            EXPECT_GT(alpha, previous) << "x " << x << ", y " << y;
            EXPECT_LT(alpha, 255) << "x " << x << ", y " << y;
            previous = alpha;
        }
        // At x 20 the fade is halfway through its 10..30 ramp, so the alpha is about 128.
        EXPECT_NEAR(alphaAt(image, 20, y), 128, 12) << "halfway up";
        EXPECT_NEAR(alphaAt(image, 79.5, y), alphaAt(image, 20, y), 3) << "mirrored (pixel centres at 20.25 and 79.75)";
    }
}

TEST(LayerMask, OnlyTheMaskedLayerIsCutWithItsOpacityOnTop)
{
    View backdrop(QRectF(0, 0, 100, 20));
    backdrop.setBackgroundColor(Qt::blue);
    auto strip = fadedRedStrip();
    backdrop.addSubview(strip);

    QImage image = Renderer::snapshot(backdrop, 2.0);
    // Pixel (10, 20) is point (5, 10), left of the mask, where only the blue backdrop shows.
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue)) << "what lies behind stays";
    EXPECT_EQ(image.pixelColor(100, 20), QColor(Qt::red));
    const QColor blend = image.pixelColor(40, 20);  // x = 20: halfway up the fade
    EXPECT_EQ(blend.alpha(), 255);
    // Half-transparent red over opaque blue gives about 128 red and 127 blue, at full alpha.
    EXPECT_NEAR(blend.red(), 128, 12);
    EXPECT_NEAR(blend.blue(), 127, 12);

    strip->setAlpha(0.5);
    image = Renderer::snapshot(backdrop, 2.0);
    // At alpha 0.5 the middle gives about 128 red over the blue and the halfway point about 64, so
    // the view's opacity multiplies the masked alpha.
    EXPECT_NEAR(image.pixelColor(100, 20).red(), 128, 3) << "the opacity applies to the cut picture";
    EXPECT_NEAR(image.pixelColor(40, 20).red(), 64, 8);
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::blue));
}

TEST(LayerMask, TheMaskCutsByItsPresentationAndIsNeverPaintedItself)
{
    TestLoop loop;
    View strip(QRectF(0, 0, 100, 20));
    strip.setBackgroundColor(Qt::red);
    auto mask = Layer::make();
    mask->setFrame(QRectF(0, 0, 50, 20));
    mask->setBackgroundColor(QColor(0, 255, 0, 255));  // its colour never shows, only its alpha
    strip.layer()->setMask(mask);

    QImage image = Renderer::snapshot(strip, 1.0);
    EXPECT_EQ(image.pixelColor(25, 10), QColor(Qt::red));
    // Right of the 50-point mask, nothing is drawn.
    EXPECT_EQ(image.pixelColor(75, 10).alpha(), 0);

    mask->setOpacity(0.5);
    // The mask's own opacity scales what passes through, so 0.5 gives an alpha of about 128.
    EXPECT_NEAR(Renderer::snapshot(strip, 1.0).pixelColor(25, 10).alpha(), 128, 2);
    mask->setHidden(true);
    EXPECT_EQ(Renderer::snapshot(strip, 1.0).pixelColor(25, 10).alpha(), 0) << "a hidden mask lets nothing through";
    mask->setHidden(false);
    mask->setOpacity(1);

    // The mask's animations are shown as they run.
    auto slide = std::make_shared<BasicAnimation>(QStringLiteral("position.x"));
    slide->setFromValue(25.0);
    slide->setToValue(75.0);
    slide->setDuration(1);
    mask->addAnimation(slide);
    // Near the end of the 1 s slide, red shows at x 75 and not at 25. The cut therefore follows
    // the animated presentation, not the mask's unchanged frame of 0..50.
    loop.advance(1.0 - 1e-3);
    image = Renderer::snapshot(strip, 1.0);
    EXPECT_EQ(image.pixelColor(25, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(75, 10), QColor(Qt::red));

    strip.layer()->setMask(nullptr);
    // Removing the mask clears the old mask's back link to the layer it masked.
    EXPECT_EQ(mask->maskedLayer(), nullptr);
    EXPECT_EQ(Renderer::snapshot(strip, 1.0).pixelColor(99, 10), QColor(Qt::red)) << "hard edges again";
}

TEST(LayerMask, AMaskBelongsToOneLayerOutsideTheTree)
{
    auto window = std::make_shared<Window>(QSizeF(100, 100));
    int requests = 0;
    // Counts display requests, so the test can see that a change to the mask asks the window to
    // repaint.
    window->setDisplayHandler([&] { ++requests; });
    auto view = std::make_shared<View>(QRectF(0, 0, 50, 50));
    window->addSubview(view);
    auto other = Layer::make();
    auto mask = Layer::make();
    other->addSublayer(mask);

    // Setting a mask takes it out of its superlayer, and it does not become a sublayer of the
    // masked layer.
    view->layer()->setMask(mask);
    EXPECT_EQ(view->layer()->mask(), mask);
    EXPECT_EQ(mask->maskedLayer(), view->layer().get());
    EXPECT_EQ(mask->superlayer(), nullptr) << "taken out of its superlayer";
    EXPECT_TRUE(other->sublayers().empty());
    EXPECT_TRUE(view->layer()->sublayers().empty()) << "not a sublayer";

    requests = 0;
    mask->setOpacity(0.3);
    EXPECT_GT(requests, 0) << "changing the mask repaints the window";

    // Giving the mask to another layer takes it from the first, so a mask belongs to one layer at
    // a time.
    other->setMask(mask);
    EXPECT_EQ(view->layer()->mask(), nullptr) << "moved to the other layer";
    EXPECT_EQ(mask->maskedLayer(), other.get());

    // Cycles are refused.
    mask->setMask(other);
    // mask already masks other, so having other mask it back would form a cycle and is ignored.
    EXPECT_EQ(mask->mask(), nullptr);
    auto child = Layer::make();
    other->addSublayer(child);
    // child is a sublayer of other, so making other its mask is refused as well.
    child->setMask(other);
    EXPECT_EQ(child->mask(), nullptr);
    // A layer cannot mask itself; other keeps mask.
    other->setMask(other);
    EXPECT_EQ(other->mask(), mask);
}
