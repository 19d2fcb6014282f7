#include "platform/ui/view/LayerShadow.h"

#include "platform/ui/window/Blur.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Renderer.h"

#include <QCache>
#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

struct ShadowKey {
    size_t shape;  // what was blurred: the rounded rectangle's measures or the drawn pixels
    int width;
    int height;
    QRgb color;
    int sigmaThousandths;
    bool operator==(const ShadowKey& other) const = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.shape, key.width, key.height, key.color, key.sigmaThousandths);
}

// About 24 MB of blurred pictures.
QCache<ShadowKey, QImage>& shadowCache()
{
    static QCache<ShadowKey, QImage> cache(24 * 1024 * 1024);
    return cache;
}

int blurs = 0;

// The area the shadow's shape covers, in the layer's coordinates: its bounds, or with no
// background its bounds and its sublayers (which may stick out).
QRectF shapeArea(const Layer& model, const Layer& shown, bool fromBackground)
{
    QRectF area = shown.bounds();
    if (fromBackground)
        return area;
    for (const auto& sublayer : model.sublayers()) {
        if (!sublayer->isHidden())
            area |= sublayer->presentation()->frame();
    }
    return area;
}

} // namespace

bool LayerShadow::casts(const Layer& shown)
{
    const QColor color = shown.shadowColor();
    return shown.shadowOpacity() > 0 && color.isValid() && color.alpha() > 0 && !shown.masksToBounds()
        && !shown.bounds().isEmpty();
}

void LayerShadow::paint(QPainter& painter, const Layer& model, const Layer& shown, const BodyPainter& paintBody)
{
    if (!casts(shown))
        return;
    const QColor background = shown.backgroundColor();
    const bool fromBackground = background.isValid() && background.alpha() > 0;
    const QRectF area = shapeArea(model, shown, fromBackground);
    if (area.isEmpty())
        return;

    // Sized in device pixels, with room for the blur to spread; very large layers are blurred
    // at a coarser scale rather than in a huge picture.
    double scale = blurScaleOf(painter);
    double sigma = 0;
    int margin = 0;
    QSize size;
    for (;;) {
        sigma = shown.shadowRadius() / 2 * scale;
        margin = blurMargin(sigma);
        size = QSize(int(std::ceil(area.width() * scale)) + 2 * margin, int(std::ceil(area.height() * scale)) + 2 * margin);
        if (qint64(size.width()) * size.height() <= 4 * 1024 * 1024 || scale <= 0.25)
            break;
        scale /= 2;
    }
    const QRectF placed(area.x() - margin / scale, area.y() - margin / scale, size.width() / scale, size.height() / scale);
    const QColor color = shown.shadowColor();

    auto drawShape = [&](QImage& picture, const std::function<void(QPainter&)>& draw) {
        picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter shapePainter(&picture);
        Renderer::setUpPainter(shapePainter);
        shapePainter.translate(margin, margin);
        shapePainter.scale(scale, scale);
        shapePainter.translate(-area.topLeft());
        draw(shapePainter);
    };

    ShadowKey key {0, size.width(), size.height(), color.rgba(), int(std::lround(sigma * 1000))};
    QImage shape;
    if (fromBackground) {
        key.shape = qHashMulti(0, area.width(), area.height(), shown.cornerRadius(), scale);
    } else {
        // The shape is whatever the layer draws: painted (cheap next to the blur) and recognised
        // by its pixels.
        drawShape(shape, [&](QPainter& p) { paintBody(p); });
        {
            QPainter colour(&shape);
            colour.setCompositionMode(QPainter::CompositionMode_SourceIn);
            colour.fillRect(shape.rect(), color);
        }
        key.shape = qHashBits(shape.constBits(), size_t(shape.sizeInBytes()));
    }

    const QImage* cached = shadowCache().object(key);
    QImage picture;
    if (cached) {
        picture = *cached;
    } else {
        if (fromBackground)
            drawShape(shape, [&](QPainter& p) { p.fillPath(Renderer::roundedRectPath(shown.bounds(), shown.cornerRadius()), color); });
        picture = blurred(shape, sigma);
        ++blurs;
        shadowCache().insert(key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes()));
    }

    painter.save();
    painter.setOpacity(painter.opacity() * shown.shadowOpacity());
    painter.drawImage(placed.translated(shown.shadowOffset()), picture);
    painter.restore();
}

int LayerShadow::blurCount()
{
    return blurs;
}

void LayerShadow::clearCache()
{
    shadowCache().clear();
}

} // namespace platform::ui
