/*
 * Paints layer trees with QPainter. paintLayer skips hidden or invisible layers, applies the
 * layer's transform to its superlayer and calls paintWithOpacity, which paints the body directly
 * or through an offscreen group image. paintBody draws the shadow, background, contents, the
 * model's own drawing, its sublayers (back through paintLayer) and the border, in that order.
 * Geometry and styling come from the presentation layer `shown`, while the sublayer list and
 * drawContents come from the model. renderWindow and snapshot make images of a whole window or one
 * view, and writePng saves them.
 */
#include "platform/ui/Renderer.h"

#include "platform/ui/Layer.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/Window.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

QPainterPath roundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    // The radius is clamped to half the shorter side: a 100x40 rectangle with radius 30 gets 20.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

// Where a picture of `size` goes in `bounds` for a gravity.
QRectF placeContents(const QSizeF& size, const QRectF& bounds, ContentsGravity gravity)
{
    // An empty picture gives a null rectangle, which also keeps the scales below from dividing by
    // zero.
    if (size.isEmpty())
        return {};
    switch (gravity) {
    case ContentsGravity::Resize:
        return bounds;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        const double sx = bounds.width() / size.width(), sy = bounds.height() / size.height();
        const double s = gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF scaled = size * s;
        return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    }
    default:
        break;
    }
    double x = bounds.center().x() - size.width() / 2;
    double y = bounds.center().y() - size.height() / 2;
    switch (gravity) {
    case ContentsGravity::Top: y = bounds.top(); break;
    case ContentsGravity::Bottom: y = bounds.bottom() - size.height(); break;
    case ContentsGravity::Left: x = bounds.left(); break;
    case ContentsGravity::Right: x = bounds.right() - size.width(); break;
    case ContentsGravity::TopLeft: x = bounds.left(); y = bounds.top(); break;
    case ContentsGravity::TopRight: x = bounds.right() - size.width(); y = bounds.top(); break;
    case ContentsGravity::BottomLeft: x = bounds.left(); y = bounds.bottom() - size.height(); break;
    case ContentsGravity::BottomRight: x = bounds.right() - size.width(); y = bounds.bottom() - size.height(); break;
    default: break;
    }
    return QRectF(QPointF(x, y), size);
}

void paintBody(QPainter& painter, const Layer& model, const Layer& shown);

// Paints the layer's body with its opacity; a faded layer with sublayers is painted into a
// picture first and that picture faded, so overlapping sublayers do not show through each other.
void paintWithOpacity(QPainter& painter, const Layer& model, const Layer& shown)
{
    const double opacity = shown.opacity();
    // A fully opaque layer, or one with no sublayers, needs no group image and just multiplies the
    // painter's opacity.
    if (opacity >= 1 || model.sublayers().empty()) {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        paintBody(painter, model, shown);
        painter.restore();
        return;
    }
    QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    // The group area is in device pixels, narrowed to the current clip so the offscreen image
    // covers only what can show.
    QRect area(0, 0, int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)));
    if (painter.hasClipping())
        area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    // A clip that misses the device entirely leaves nothing to paint.
    if (area.isEmpty())
        return;
    QImage group(area.size(), QImage::Format_ARGB32_Premultiplied);
    group.fill(Qt::transparent);
    {
        QPainter groupPainter(&group);
        Renderer::setUpPainter(groupPainter);
        // The group painter gets the full device transform shifted by the area origin, so the body
        // lands on the same pixels it would cover on the device.
        groupPainter.setTransform(painter.deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
        paintBody(groupPainter, model, shown);
    }
    // With the ratio set and the transform reset, the image is drawn at the area origin in logical
    // units: with ratio 2 and area x 40, at x 20.
    group.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    painter.drawImage(QPointF(area.topLeft()) / ratio, group);
    painter.restore();
}

void paintSublayers(QPainter& painter, const Layer& model)
{
    const auto& sublayers = model.sublayers();
    // When every z position is zero the sublayers are painted in list order without sorting.
    const bool layered = std::any_of(sublayers.begin(), sublayers.end(), [](const auto& l) { return l->zPosition() != 0; });
    if (!layered) {
        for (const auto& sublayer : sublayers)
            Renderer::paintLayer(painter, *sublayer);
        return;
    }
    std::vector<const Layer*> ordered;
    ordered.reserve(sublayers.size());
    for (const auto& sublayer : sublayers)
        ordered.push_back(sublayer.get());
    // stable_sort keeps list order among equal z positions; lower z is painted first and so lies
    // below.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    for (const Layer* sublayer : ordered)
        Renderer::paintLayer(painter, *sublayer);
}

void paintBody(QPainter& painter, const Layer& model, const Layer& shown)
{
    const QRectF bounds = shown.bounds();
    const double radius = shown.cornerRadius();
    const QColor background = shown.backgroundColor();
    const bool hasBackground = background.isValid() && background.alpha() > 0;

    // The shadow follows the background's shape, so a layer without a visible background casts
    // none.
    if (shown.shadowOpacity() > 0 && hasBackground && shown.shadowColor().isValid()) {
        // A plain offset shadow of the background's shape, not blurred.
        QColor shadow = shown.shadowColor();
        // The shadow colour's alpha is scaled by the shadow opacity: 0.5 with opacity 0.4 gives
        // 0.2.
        shadow.setAlphaF(float(shadow.alphaF() * shown.shadowOpacity()));
        const QRectF moved = bounds.translated(shown.shadowOffset());
        painter.fillPath(roundedPath(moved, radius), shadow);
    }
    if (hasBackground) {
        if (radius > 0)
            painter.fillPath(roundedPath(bounds, radius), background);
        else
            painter.fillRect(bounds, background);
    }

    painter.save();
    // The clip is set inside save and restore, so the shadow and border drawn outside them are not
    // clipped.
    if (shown.masksToBounds()) {
        if (radius > 0)
            painter.setClipPath(roundedPath(bounds, radius), Qt::IntersectClip);
        else
            painter.setClipRect(bounds, Qt::IntersectClip);
    }
    const Image contents = shown.contents();
    if (!contents.isNull()) {
        const QRectF target = placeContents(contents.size(), bounds, shown.contentsGravity());
        painter.drawImage(target, contents.pixels());
    }
    // The model draws its own contents using the shown layer's state.
    model.drawContents(painter, shown);
    paintSublayers(painter, model);
    painter.restore();

    const double border = shown.borderWidth();
    const QColor borderColor = shown.borderColor();
    if (border > 0 && borderColor.isValid() && borderColor.alpha() > 0) {
        // The border lies inside the bounds, over the sublayers.
        const QRectF inner = bounds.adjusted(border / 2, border / 2, -border / 2, -border / 2);
        QPen pen(borderColor, border);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(roundedPath(inner, std::max(0.0, radius - border / 2)), pen);
    }
}

} // namespace

void Renderer::setUpPainter(QPainter& painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

void Renderer::paintLayer(QPainter& painter, const Layer& layer)
{
    if (layer.isHidden())
        return;
    const auto shown = layer.presentation();
    if (shown->isHidden() || shown->opacity() <= 0)
        return;
    const QTransform placement = shown->transformToSuperlayer();
    // A near-singular transform, such as a zero scale on one axis, flattens the layer to nothing.
    if (std::abs(placement.determinant()) < 1e-12)
        return;  // edge-on: nothing to see
    painter.save();
    // The layer's placement is combined with the painter's current transform.
    painter.setTransform(placement, true);
    paintWithOpacity(painter, layer, *shown);
    painter.restore();
}

// Unlike paintLayer, this skips the hidden check and the layer's own transform; the caller has
// already placed the painter.
void Renderer::paintLayerInPlace(QPainter& painter, const Layer& layer)
{
    const auto shown = layer.presentation();
    paintWithOpacity(painter, layer, *shown);
}

QImage Renderer::renderWindow(Window& window, double scale)
{
    window.layoutIfNeeded();
    const QSizeF points = window.bounds().size();
    // The pixel size rounds up, with at least one pixel per side: a 375-point width at scale 2
    // gives 750.
    QImage image(QSize(std::max(1, int(std::ceil(points.width() * scale))), std::max(1, int(std::ceil(points.height() * scale)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // The window image starts black; a snapshot starts transparent.
    image.fill(Qt::black);
    QPainter painter(&image);
    setUpPainter(painter);
    painter.translate(-window.bounds().topLeft());
    paintLayerInPlace(painter, *window.layer());
    return image;
}

QImage Renderer::snapshot(View& view, double scale)
{
    // A view in a window is laid out with the whole window; a lone view lays out itself.
    if (Window* window = view.window())
        window->layoutIfNeeded();
    else
        view.layoutIfNeeded();
    const QRectF bounds = view.bounds();
    // Subtracting 1e-9 before rounding up stops a product a hair above a whole number from adding
    // a pixel: 301.0000000001 gives 301, not 302.
    QImage image(QSize(std::max(1, int(std::ceil(bounds.width() * scale - 1e-9))), std::max(1, int(std::ceil(bounds.height() * scale - 1e-9)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    setUpPainter(painter);
    // Translating by the bounds origin puts the view's bounds at the image's top-left corner.
    painter.translate(-bounds.topLeft());
    paintLayerInPlace(painter, *view.layer());
    return image;
}

bool Renderer::writePng(const QImage& image, const QString& path)
{
    // A failed save is logged and reported as false.
    if (image.save(path, "PNG"))
        return true;
    qCWarning(lcUi).noquote() << QStringLiteral("could not write the picture \"%1\"").arg(path);
    return false;
}

} // namespace platform::ui
