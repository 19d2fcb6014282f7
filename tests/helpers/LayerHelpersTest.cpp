/*
 * Tests the layer helpers in Tools: a round view, a rounded-edge button, the progress arc's angles
 * and path, and a named progress-ring layer. Layer properties are read back directly. The ring is
 * also drawn with Renderer::snapshot, so its pixels show where the stroke falls. The device scale
 * is set with ScopedDevice where the rasterization scale is checked.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/View.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::Device;
using platform::ScopedDevice;
using platform::ui::MinificationFilter;
using platform::ui::View;

namespace {

std::shared_ptr<View> viewOfSize(double width, double height)
{
    // The origin (10, 10) is fixed; only the size matters for corner radii.
    return std::make_shared<View>(QRectF(10, 10, width, height));
}

Device deviceWithScale(double scale)
{
    Device device = Device::pad();
    device.setScale(scale);
    return device;
}

TEST(LayerHelpersTest, RoundViewIsACircleWhateverTheBorder)
{
    ScopedDevice device(deviceWithScale(3));
    const auto bordered = viewOfSize(80, 80);
    // The corner radius is half the smaller side, 80 / 2 = 40, and the rasterization scale follows
    // the device scale of 3.
    Tools::makeRoundedView(bordered, 2, Qt::white);
    const auto& layer = *bordered->layer();
    EXPECT_EQ(layer.borderWidth(), 2);
    EXPECT_EQ(layer.borderColor(), QColor(Qt::white));
    EXPECT_EQ(layer.cornerRadius(), 40);
    EXPECT_TRUE(layer.masksToBounds());
    EXPECT_TRUE(layer.shouldRasterize());
    EXPECT_EQ(layer.rasterizationScale(), 3);
    EXPECT_EQ(layer.minificationFilter(), MinificationFilter::Trilinear);

    // Width 0 leaves the border colour as it was.
    const auto plain = viewOfSize(50, 60);
    plain->layer()->setBorderColor(Qt::red);
    plain->layer()->setBorderWidth(4);
    // Width 0 clears the border width but leaves the earlier red colour. For 50 × 60 the radius is
    // 25, half the narrower width.
    Tools::makeRoundedView(plain, 0, Qt::white);
    EXPECT_EQ(plain->layer()->borderWidth(), 0);
    EXPECT_EQ(plain->layer()->borderColor(), QColor(Qt::red));
    EXPECT_EQ(plain->layer()->cornerRadius(), 25);
    EXPECT_TRUE(plain->clipsToBounds());

    // A null view is accepted and nothing happens.
    Tools::makeRoundedView(nullptr, 1, Qt::white);  // ignored
}

TEST(LayerHelpersTest, RoundedEdgeButton)
{
    ScopedDevice device(deviceWithScale(2));
    const auto button = viewOfSize(120, 40);
    // The radius is fixed at 5 with a 1-wide white border, whatever the button's size.
    Tools::makeRoundedEdgeButtonWithBorderFromButton(button);
    const auto& layer = *button->layer();
    EXPECT_EQ(layer.borderWidth(), 1);
    EXPECT_EQ(layer.borderColor(), QColor(Qt::white));
    EXPECT_EQ(layer.cornerRadius(), 5);
    EXPECT_TRUE(layer.masksToBounds());
    EXPECT_EQ(layer.rasterizationScale(), 2);
    EXPECT_EQ(layer.minificationFilter(), MinificationFilter::Trilinear);
}

TEST(LayerHelpersTest, ProgressArcRunsClockwiseFromTwelveOClockAndIsClamped)
{
    // One degree in radians.
    constexpr double degree = 0.017453292;
    struct Case {
        double progress;
        double end;
    };
    // The end angle is -π/2 + 2π × progress, with progress clamped to 0 to 1. So 0.25 gives 0 and
    // 0.5 gives 90°. 1.5 is clamped to 1 and gives 270°, and -0.2 is clamped to 0 and gives -90°.
    // The start is always -π/2, twelve o'clock with y pointing down.
    for (const Case& c : { Case { 0.25, 0.0 }, Case { 0.5, 90 * degree }, Case { 1.5, 270 * degree },
                           Case { -0.2, -90 * degree }, Case { 0, -90 * degree } }) {
        const auto [start, end] = Tools::progressArcAngles(c.progress);
        EXPECT_DOUBLE_EQ(start, -std::numbers::pi / 2) << c.progress;
        EXPECT_NEAR(end, c.end, 1e-9) << c.progress;
    }
    // A clamped zero progress leaves start equal to end, so the path is empty.
    EXPECT_TRUE(Tools::progressArcPath({ 50, 50 }, 40, -0.2).isEmpty()) << "start and end equal: nothing";

    // A quarter: from the top of the circle to its right-hand side.
    const QPainterPath quarter = Tools::progressArcPath({ 50, 50 }, 40, 0.25);
    // With centre (50, 50) and radius 40, the arc starts at the top (50, 10) and ends at the right
    // (90, 50). With y pointing down, its midpoint lies right of and above the centre.
    EXPECT_NEAR(quarter.pointAtPercent(0).x(), 50, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(0).y(), 10, 1e-6);
    EXPECT_NEAR(quarter.pointAtPercent(1).x(), 90, 1e-3);
    EXPECT_NEAR(quarter.pointAtPercent(1).y(), 50, 1e-3);
    EXPECT_GT(quarter.pointAtPercent(0.5).x(), 50) << "clockwise on screen";
    EXPECT_LT(quarter.pointAtPercent(0.5).y(), 50);
}

TEST(LayerHelpersTest, ProgressRingIsANamedLayerOnTopOfTheView)
{
    const auto photo = viewOfSize(100, 100);
    photo->addSubview(viewOfSize(10, 10));
    // Progress 1.5 is clamped to a full ring, and the line width is twice the given 2.
    const auto ring = Tools::addRoundedLayer(photo, { 50, 50 }, 45, 1.5, 2, Qt::red, QStringLiteral("progressRing"));
    ASSERT_TRUE(ring);
    EXPECT_EQ(photo->layer()->sublayerNamed(QStringLiteral("progressRing")).get(), ring.get());
    // As the last sublayer, the ring is drawn above the subview added before it.
    EXPECT_EQ(photo->layer()->sublayers().back().get(), ring.get());
    EXPECT_EQ(ring->strokeColor(), QColor(Qt::red));
    EXPECT_EQ(ring->fillColor().alpha(), 0);
    EXPECT_EQ(ring->lineWidth(), 4);

    // A full ring 4 points wide: painted at every compass point on the circle, not inside it.
    const QImage full = platform::ui::Renderer::snapshot(*photo, 1);
    // These are the points at radius 45 from the centre on the four compass directions.
    for (const QPoint p : { QPoint(50, 5), QPoint(95, 50), QPoint(50, 95), QPoint(5, 50) })
        EXPECT_EQ(full.pixelColor(p), QColor(Qt::red)) << p.x() << "," << p.y();
    EXPECT_EQ(full.pixelColor(50, 50).alpha(), 0);
    // The stroke of width 4 centred on y = 5 covers y 3 to 7, so y 9 stays clear.
    EXPECT_EQ(full.pixelColor(50, 9).alpha(), 0) << "line width is twice the given width, no more";

    // Removing the first ring first means the next snapshot shows only the new one.
    ring->removeFromSuperlayer();
    Tools::addRoundedLayer(photo, { 50, 50 }, 45, -0.2, 2, Qt::red, QStringLiteral("progressRing"));
    const QImage none = platform::ui::Renderer::snapshot(*photo, 1);
    EXPECT_EQ(none.pixelColor(50, 5).alpha(), 0) << "no progress draws nothing";
    // A null view gives no layer.
    EXPECT_EQ(Tools::addRoundedLayer(nullptr, { 0, 0 }, 1, 1, 1, Qt::red, "x"), nullptr);
}

} // namespace
