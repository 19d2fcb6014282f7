#include "platform/ui/window/Renderer.h"

#include "platform/core/Device.h"
#include "platform/ui/view/ContentPlacement.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayerShadow.h"
#include "platform/ui/window/UiLog.h"
#include "platform/ui/window/Window.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>

namespace platform::ui {

namespace {

void paintBody(QPainter& painter, const Layer& model, const Layer& shown);

LayerPaintFilter* activeFilter = nullptr;

// Leaves the filter out while a shadow's shape is painted.
class FilterPause {
public:
    FilterPause() : saved_(activeFilter) { activeFilter = nullptr; }
    ~FilterPause() { activeFilter = saved_; }
    FilterPause(const FilterPause&) = delete;
    FilterPause& operator=(const FilterPause&) = delete;

private:
    LayerPaintFilter* saved_;
};

// Pictures for faded and masked groups, one per depth of nesting, kept between frames:
// allocating a screen-sized picture every frame costs more than painting into it. A deque, as
// pictures further down stay in use (and must not move) while deeper ones are added.
class GroupBuffers {
public:
    QImage& acquire(const QSize& size)
    {
        if (depth_ >= buffers_.size())
            buffers_.emplace_back();
        QImage& buffer = buffers_[depth_++];
        if (buffer.width() < size.width() || buffer.height() < size.height())
            buffer = QImage(size.expandedTo(buffer.size()), QImage::Format_ARGB32_Premultiplied);
        buffer.setDevicePixelRatio(1);
        return buffer;
    }
    void release() { --depth_; }

private:
    std::deque<QImage> buffers_;
    std::size_t depth_ = 0;
};

GroupBuffers& groupBuffers()
{
    static GroupBuffers buffers;
    return buffers;
}

// The device pixels a group picture has to cover: the painter's device, cut by its clip.
QRect groupArea(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    QRect area(0, 0, int(std::ceil(device->width() * ratio)), int(std::ceil(device->height() * ratio)));
    if (painter.hasClipping())
        area &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area;
}

// Clears the top left `area.size()` of `picture` and paints into it as `painter` would paint
// into `area` of its device.
template <typename Paint>
void paintIntoGroup(QImage& picture, const QRect& area, const QPainter& painter, Paint&& paint)
{
    const QRect used(QPoint(0, 0), area.size());
    QPainter groupPainter(&picture);
    groupPainter.setCompositionMode(QPainter::CompositionMode_Source);
    groupPainter.fillRect(used, Qt::transparent);
    groupPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    groupPainter.setClipRect(used);
    Renderer::setUpPainter(groupPainter);
    groupPainter.setTransform(painter.deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    paint(groupPainter);
}

// Draws the group picture into `area` of the painter's device at the given opacity.
void drawGroup(QPainter& painter, const QImage& picture, const QRect& area, double opacity)
{
    const double ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * opacity);
    // Drawn in device pixels, one to one (unsmoothed: smoothing sends it down a much slower path).
    painter.scale(1 / ratio, 1 / ratio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area.topLeft(), picture, QRect(QPoint(0, 0), area.size()));
    painter.restore();
}

// The layer's body painted as one picture, its alpha multiplied by the mask's (painted in the
// same coordinates, so placed by its frame in the layer's), then drawn with the layer's opacity.
void paintMasked(QPainter& painter, const Layer& model, const Layer& shown, const Layer& mask)
{
    const QRect area = groupArea(painter);
    if (area.isEmpty())
        return;
    QImage& body = groupBuffers().acquire(area.size());
    paintIntoGroup(body, area, painter, [&](QPainter& p) { paintBody(p, model, shown); });
    QImage& cut = groupBuffers().acquire(area.size());
    paintIntoGroup(cut, area, painter, [&](QPainter& p) { Renderer::paintLayer(p, mask); });
    {
        QPainter bodyPainter(&body);
        bodyPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRect used(QPoint(0, 0), area.size());
        bodyPainter.drawImage(used, cut, used);
    }
    groupBuffers().release();
    drawGroup(painter, body, area, shown.opacity());
    groupBuffers().release();
}

// Paints the layer's body with its opacity; a faded layer with sublayers is painted into a
// picture first and that picture faded, so overlapping sublayers do not show through each other.
void paintWithOpacity(QPainter& painter, const Layer& model, const Layer& shown)
{
    if (const auto mask = model.mask()) {
        paintMasked(painter, model, shown, *mask);
        return;
    }
    const double opacity = shown.opacity();
    if (opacity >= 1 || model.sublayers().empty()) {
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        paintBody(painter, model, shown);
        painter.restore();
        return;
    }
    const QRect area = groupArea(painter);
    if (area.isEmpty())
        return;
    QImage& group = groupBuffers().acquire(area.size());
    paintIntoGroup(group, area, painter, [&](QPainter& p) { paintBody(p, model, shown); });
    drawGroup(painter, group, area, opacity);
    groupBuffers().release();
}

void paintSublayers(QPainter& painter, const Layer& model)
{
    const auto& sublayers = model.sublayers();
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
    std::stable_sort(ordered.begin(), ordered.end(), [](const Layer* a, const Layer* b) { return a->zPosition() < b->zPosition(); });
    for (const Layer* sublayer : ordered)
        Renderer::paintLayer(painter, *sublayer);
}

// Background, contents, own drawing, sublayers and border: everything but the shadow.
void paintBodyWithoutShadow(QPainter& painter, const Layer& model, const Layer& shown)
{
    const QRectF bounds = shown.bounds();
    const double radius = shown.cornerRadius();
    const QColor background = shown.backgroundColor();
    const bool hasBackground = background.isValid() && background.alpha() > 0;

    if (hasBackground) {
        if (radius > 0)
            painter.fillPath(Renderer::roundedRectPath(bounds, radius), background);
        else
            painter.fillRect(bounds, background);
    }

    painter.save();
    if (shown.masksToBounds()) {
        if (radius > 0)
            painter.setClipPath(Renderer::roundedRectPath(bounds, radius), Qt::IntersectClip);
        else
            painter.setClipRect(bounds, Qt::IntersectClip);
    }
    const Image contents = shown.contents();
    if (!contents.isNull()) {
        const QRectF target = placeContent(shown.contentsGravity(), contents.size(), bounds);
        painter.drawImage(target, contents.pixels());
    }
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
        painter.strokePath(Renderer::roundedRectPath(inner, std::max(0.0, radius - border / 2)), pen);
    }
}

void paintBody(QPainter& painter, const Layer& model, const Layer& shown)
{
    if (LayerShadow::casts(shown)) {
        const FilterPause pause;
        LayerShadow::paint(painter, model, shown, [&](QPainter& p) { paintBodyWithoutShadow(p, model, shown); });
    }
    paintBodyWithoutShadow(painter, model, shown);
}

} // namespace

QPainterPath Renderer::roundedRectPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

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
    if (std::abs(placement.determinant()) < 1e-12)
        return;  // edge-on: nothing to see
    painter.save();
    painter.setTransform(placement, true);
    if (!activeFilter || !activeFilter->paintInstead(painter, layer, *shown))
        paintWithOpacity(painter, layer, *shown);
    painter.restore();
}

void Renderer::setPaintFilter(LayerPaintFilter* filter)
{
    activeFilter = filter;
}

LayerPaintFilter* Renderer::paintFilter()
{
    return activeFilter;
}

void Renderer::paintLayerInPlace(QPainter& painter, const Layer& layer)
{
    const auto shown = layer.presentation();
    paintWithOpacity(painter, layer, *shown);
}

QImage Renderer::renderWindow(Window& window, double scale)
{
    window.layoutIfNeeded();
    const QSizeF points = window.bounds().size();
    QImage image(QSize(std::max(1, int(std::ceil(points.width() * scale))), std::max(1, int(std::ceil(points.height() * scale)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    QPainter painter(&image);
    setUpPainter(painter);
    painter.translate(-window.bounds().topLeft());
    paintLayerInPlace(painter, *window.layer());
    return image;
}

QImage Renderer::snapshot(View& view, double scale)
{
    if (scale <= 0)
        scale = Device::current().scale();
    if (Window* window = view.window())
        window->layoutIfNeeded();
    else
        view.layoutIfNeeded();
    const QRectF bounds = view.bounds();
    QImage image(QSize(std::max(1, int(std::ceil(bounds.width() * scale - 1e-9))), std::max(1, int(std::ceil(bounds.height() * scale - 1e-9)))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    setUpPainter(painter);
    painter.translate(-bounds.topLeft());
    paintLayerInPlace(painter, *view.layer());
    return image;
}

bool Renderer::writePng(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    qCWarning(lcUi).noquote() << QStringLiteral("could not write the picture \"%1\"").arg(path);
    return false;
}

} // namespace platform::ui
