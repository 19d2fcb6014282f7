// Layer settings for round views and the progress ring.

#include "helpers/Tools.h"

#include "platform/core/Device.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/View.h"

#include <algorithm>
#include <cmath>

using platform::ui::Layer;
using platform::ui::MinificationFilter;

namespace {

// Rasterizing at the screen's own scale keeps the rounded edge sharp.
void rasterizeAtScreenScale(Layer& layer)
{
    layer.setShouldRasterize(true);
    layer.setRasterizationScale(platform::Device::current().scale());
    layer.setMinificationFilter(MinificationFilter::Trilinear);
}

// Degrees to radians as the ring has always been drawn.
constexpr double radiansPerDegree = 0.017453292;
constexpr double pi = 3.14159265358979323846;

} // namespace

void Tools::makeRoundedView(const std::shared_ptr<platform::ui::View>& view, int borderWidth, const QColor& borderColor)
{
    if (!view)
        return;
    Layer& layer = *view->layer();
    layer.setBorderWidth(borderWidth);
    if (borderWidth > 0)
        layer.setBorderColor(borderColor);
    layer.setCornerRadius(view->frame().width() / 2);
    view->setClipsToBounds(true);
    rasterizeAtScreenScale(layer);
}

void Tools::makeRoundedEdgeButtonWithBorderFromButton(const std::shared_ptr<platform::ui::View>& button)
{
    if (!button)
        return;
    Layer& layer = *button->layer();
    layer.setBorderWidth(1.0);
    layer.setBorderColor(Qt::white);
    layer.setCornerRadius(5.0);
    layer.setMasksToBounds(true);
    rasterizeAtScreenScale(layer);
}

std::pair<double, double> Tools::progressArcAngles(double progress)
{
    const double clamped = std::clamp(std::isnan(progress) ? 0.0 : progress, 0.0, 1.0);
    return { -pi / 2, (clamped * 360 - 90) * radiansPerDegree };
}

QPainterPath Tools::progressArcPath(const QPointF& arcCenter, double radius, double progress)
{
    const auto [start, end] = progressArcAngles(progress);
    QPainterPath path;
    // The rounded degree constant leaves a sliver of 1e-7 radians at no progress: nothing to draw.
    if (!(end - start > 1e-6) || !(radius > 0))
        return path;
    // Screen angles grow clockwise (y points down); QPainterPath's grow counter-clockwise.
    const QRectF circle(arcCenter.x() - radius, arcCenter.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(circle, -start * 180 / pi);
    path.arcTo(circle, -start * 180 / pi, -(end - start) * 180 / pi);
    return path;
}

std::shared_ptr<platform::ui::ShapeLayer> Tools::addRoundedLayer(const std::shared_ptr<platform::ui::View>& view,
                                                                 const QPointF& arcCenter, double radius,
                                                                 double progress, double lineWidth,
                                                                 const QColor& color, const QString& name)
{
    if (!view)
        return nullptr;
    auto ring = platform::ui::ShapeLayer::make();
    // The ring shares the view's coordinate space, so the centre is given in the view's terms.
    ring->setBounds(view->bounds());
    ring->setPosition(view->bounds().center());
    ring->setPath(progressArcPath(arcCenter, radius, progress));
    ring->setFillColor(Qt::transparent);
    ring->setStrokeColor(color);
    ring->setLineWidth(lineWidth * 2);
    ring->setName(name);
    view->layer()->addSublayer(ring);
    return ring;
}
