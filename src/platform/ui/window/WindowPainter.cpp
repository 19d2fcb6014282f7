#include "platform/ui/window/WindowPainter.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayerShadow.h"
#include "platform/ui/view/View.h"
#include "platform/ui/window/Window.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Antialiased edges and pictures drawn at whole pixels reach this far past an exact area.
constexpr int edgePixels = 2;
// Damage of more rectangles than this is painted as their bounding rectangle.
constexpr int mostRectanglesPainted = 8;

bool isProjective(const QTransform& transform)
{
    return transform.type() == QTransform::TxProject;
}

QRect deviceArea(const QTransform& device, const QRectF& area)
{
    return device.mapRect(area).toAlignedRect().adjusted(-edgePixels, -edgePixels, edgePixels, edgePixels);
}

// Whether a mask or anything in it changed (its changes show through the layer it masks).
bool maskChanged(const Layer& mask)
{
    auto& record = mask.paintRecord();
    bool changed = record.changed || mask.hasAnimations();
    record.changed = false;
    for (const auto& sublayer : mask.sublayers())
        changed = maskChanged(*sublayer) || changed;
    return changed;
}

} // namespace

struct WindowPainter::Visit {
    QRegion damage;
    QRect window;
};

// What a subtree covers, before the clips of its ancestors.
struct WindowPainter::Reach {
    bool changed = false;    // something in it looks different (ancestors' pictures are stale)
    bool bounded = true;     // false: something in it may draw anywhere
    bool changesOften = false;  // or animates: kept pictures would be made again every frame
    QRect area;              // device pixels
    QRectF local;            // the same in the layer's own coordinates, exactly
    QRectF inSuperlayer;     // and in its superlayer's
};

WindowPainter::~WindowPainter()
{
    for (const auto& weak : pictured_) {
        if (auto layer = weak.lock())
            layer->paintRecord().picture = QImage();
    }
}

QRegion WindowPainter::collectDamage(Window& window, double scale)
{
    MainLoop::HeldClock instant;
    window.layoutIfNeeded();
    ++frame_;
    const QSizeF points = window.bounds().size();
    const QSize size(std::max(1, int(std::ceil(points.width() * scale))), std::max(1, int(std::ceil(points.height() * scale))));
    Visit state;
    state.window = QRect(QPoint(0, 0), size);
    const QTransform device = QTransform::fromTranslate(-window.bounds().x(), -window.bounds().y()) * QTransform::fromScale(scale, scale);
    const bool everything = scale != scale_ || size != size_;
    scale_ = scale;
    size_ = size;
    visit(state, *window.layer(), device, state.window, everything, true);
    markPictures(*window.layer(), false);
    dropUnseenPictures();
    if (everything)
        return QRegion(state.window);
    return state.damage & state.window;
}

WindowPainter::Reach WindowPainter::visit(Visit& state, const Layer& layer, const QTransform& parent, const QRect& clip, bool ancestorChanged,
                                          bool inPlace)
{
    auto& record = layer.paintRecord();
    const bool wasChanged = record.changed;
    record.changed = false;
    std::shared_ptr<const Layer> shown;
    bool visible = !layer.isHidden();
    QTransform device = parent;
    if (visible) {
        shown = layer.presentation();
        visible = !shown->isHidden() && shown->opacity() > 0;
        if (visible && !inPlace) {
            device = shown->transformToSuperlayer() * parent;
            visible = std::abs(device.determinant()) >= 1e-12;
        }
    }
    if (!visible) {
        // Whatever it showed in the last frame is gone.
        Reach gone;
        gone.changed = record.known;
        if (record.known && !ancestorChanged)
            state.damage += record.area;
        record.known = false;
        record.keepsPicture = false;
        record.picture = QImage();
        return gone;
    }

    bool selfChanged = wasChanged || layer.hasAnimations() || layer.changesOften();
    if (const auto mask = layer.mask())
        selfChanged = maskChanged(*mask) || selfChanged;

    Reach reach;
    reach.changesOften = layer.changesOften() || layer.hasAnimations();
    const bool masks = shown->masksToBounds();
    const bool projective = isProjective(device);
    const QRect ownBounds = projective ? clip : deviceArea(device, shown->bounds());
    // Drawing that may go anywhere is held in by clipping to the bounds.
    const auto drawn = masks ? std::optional<QRectF>(shown->bounds()) : layer.drawnArea(*shown);
    if (drawn && !projective) {
        reach.area = deviceArea(device, *drawn);
        reach.local = *drawn;
    } else {
        reach.bounded = false;
    }

    const QRect sublayerClip = masks ? clip & ownBounds : clip;
    bool sublayerChanged = false;
    for (const auto& sublayer : layer.sublayers()) {
        const Reach below = visit(state, *sublayer, device, sublayerClip, ancestorChanged || selfChanged, false);
        sublayerChanged = sublayerChanged || below.changed;
        reach.changesOften = reach.changesOften || below.changesOften;
        if (!sublayer->paintRecord().known)
            continue;
        if (below.bounded) {
            reach.area |= below.area;
            reach.local |= below.inSuperlayer;
        } else if (!masks) {
            reach.bounded = false;
        }
    }
    if (masks) {
        reach.area &= ownBounds;
        reach.local &= shown->bounds();
    }

    const bool castsShadow = LayerShadow::casts(*shown);
    if (castsShadow && reach.bounded) {
        // The shadow is the shape moved and blurred; in device pixels at the layer's scale.
        const double pixelsPerPoint = std::sqrt(std::abs(device.determinant()));
        const QPointF offset = shown->shadowOffset();
        const double spreadPoints = std::abs(offset.x()) + std::abs(offset.y()) + 2 * shown->shadowRadius() + 2;
        const int spread = int(std::ceil(spreadPoints * pixelsPerPoint));
        reach.area.adjust(-spread, -spread, spread, spread);
        reach.local.adjust(-spreadPoints, -spreadPoints, spreadPoints, spreadPoints);
    }
    if (reach.bounded && !inPlace)
        reach.inSuperlayer = shown->transformToSuperlayer().mapRect(reach.local);

    const QRect area = reach.bounded ? reach.area & clip : clip;
    // A shadow cast by sublayers, or drawing that reads them, changes with them.
    const View* view = layer.view();
    const bool followsSublayers = castsShadow || (view && view->drawingFollowsSublayers());
    const bool changed = selfChanged || (followsSublayers && sublayerChanged);
    if (changed && !ancestorChanged) {
        if (record.known)
            state.damage += record.area;
        state.damage += area;
    }
    record.area = area;
    record.known = true;
    reach.changed = selfChanged || sublayerChanged;
    if (reach.changed)
        record.picture = QImage();

    // Kept as a picture: a group of layers at a plain scale, of a known reach no larger than half
    // the window, shown whole (a faded or masked layer is painted as one picture already).
    const QRect windowArea = state.window;
    const bool smallEnough = qint64(reach.area.width()) * reach.area.height() * 2 <= qint64(windowArea.width()) * windowArea.height();
    record.keepsPicture = keepsPictures_ && !inPlace && !layer.sublayers().empty() && reach.bounded && !reach.changesOften
        && !reach.area.isEmpty() && smallEnough && !layer.mask() && shown->opacity() >= 1 && device.type() <= QTransform::TxScale
        && device.m11() > 0 && device.m22() > 0;
    if (record.keepsPicture)
        record.localArea = reach.local;
    return reach;
}

void WindowPainter::markPictures(const Layer& layer, bool insideKept)
{
    auto& record = layer.paintRecord();
    if (!record.known)
        return;
    if (insideKept && record.keepsPicture) {
        record.keepsPicture = false;
        record.picture = QImage();
    }
    if (record.keepsPicture)
        record.seenInFrame = frame_;
    for (const auto& sublayer : layer.sublayers())
        markPictures(*sublayer, insideKept || record.keepsPicture);
}

void WindowPainter::dropUnseenPictures()
{
    pictured_.erase(std::remove_if(pictured_.begin(), pictured_.end(),
                                   [this](const std::weak_ptr<const Layer>& weak) {
                                       auto layer = weak.lock();
                                       if (!layer)
                                           return true;
                                       auto& record = layer->paintRecord();
                                       if (record.picture.isNull())
                                           return true;
                                       if (record.keepsPicture && record.seenInFrame == frame_)
                                           return false;
                                       record.picture = QImage();
                                       return true;
                                   }),
                    pictured_.end());
}

std::size_t WindowPainter::pictureBytes() const
{
    std::size_t bytes = 0;
    for (const auto& weak : pictured_) {
        if (auto layer = weak.lock())
            bytes += std::size_t(layer->paintRecord().picture.sizeInBytes());
    }
    return bytes;
}

int WindowPainter::pictureCount() const
{
    return int(std::count_if(pictured_.begin(), pictured_.end(), [](const std::weak_ptr<const Layer>& weak) {
        auto layer = weak.lock();
        return layer && !layer->paintRecord().picture.isNull();
    }));
}

void WindowPainter::paint(QPainter& painter, Window& window, const QRegion& area)
{
    if (area.isEmpty())
        return;
    MainLoop::HeldClock instant;
    const double ratio = painter.device()->devicePixelRatioF();
    std::vector<QRect> rectangles;
    if (area.rectCount() <= mostRectanglesPainted)
        rectangles.assign(area.begin(), area.end());
    else
        rectangles.push_back(area.boundingRect());
    LayerPaintFilter* const before = Renderer::paintFilter();
    Renderer::setPaintFilter(this);
    for (const QRect& rectangle : rectangles) {
        painting_ = rectangle;
        painter.save();
        painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.setClipRect(rectangle);
        painter.fillRect(rectangle, Qt::black);
        painter.setTransform(QTransform::fromTranslate(-window.bounds().x(), -window.bounds().y()));
        Renderer::paintLayerInPlace(painter, *window.layer());
        painter.restore();
    }
    Renderer::setPaintFilter(before);
}

QRegion WindowPainter::paintFrame(QPainter& painter, Window& window, const QRegion& alsoPaint)
{
    // Painting takes time; animations that moved on meanwhile would be drawn outside the damage
    // collected for them, cut off there and left behind where nothing paints again.
    MainLoop::HeldClock instant;
    const QRegion damage = collectDamage(window, painter.device()->devicePixelRatioF());
    paint(painter, window, damage | alsoPaint);
    return damage;
}

bool WindowPainter::paintInstead(QPainter& painter, const Layer& model, const Layer& shown)
{
    Q_UNUSED(shown);
    if (building_)
        return false;
    const auto& record = model.paintRecord();
    if (!record.known)
        return false;  // not looked over (added since): painted as it is
    if (!record.area.intersects(painting_))
        return true;
    return record.keepsPicture && drawPicture(painter, model);
}

bool WindowPainter::drawPicture(QPainter& painter, const Layer& model)
{
    auto& record = model.paintRecord();
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0)
        return false;
    // Drawn at whole device pixels, so that a picture moved by scrolling is drawn, not made again.
    const QPoint origin(qRound(device.dx()), qRound(device.dy()));
    const QTransform snapped(device.m11(), 0, 0, device.m22(), origin.x(), origin.y());
    const QRect pixels = snapped.mapRect(record.localArea).toAlignedRect().adjusted(-edgePixels, -edgePixels, edgePixels, edgePixels);
    if (pixels.isEmpty())
        return true;
    const QPointF scale(device.m11(), device.m22());
    const QPoint offset = pixels.topLeft() - origin;
    if (record.picture.isNull() || record.pictureScale != scale || record.picture.size() != pixels.size() || record.pictureOrigin != offset) {
        const bool listed = !record.picture.isNull();
        QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter picturePainter(&picture);
            Renderer::setUpPainter(picturePainter);
            picturePainter.setTransform(snapped * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
            building_ = true;
            Renderer::paintLayerInPlace(picturePainter, model);
            building_ = false;
        }
        record.picture = std::move(picture);
        record.pictureScale = scale;
        record.pictureOrigin = offset;
        if (!listed)
            pictured_.push_back(model.weak_from_this());
    }
    const double ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // One to one on whole pixels: smoothing would only send it down a much slower path.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(origin + offset, record.picture);
    painter.restore();
    return true;
}

} // namespace platform::ui
