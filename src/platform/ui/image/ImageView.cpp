#include "platform/ui/image/ImageView.h"

#include "platform/ui/view/ContentPlacement.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

void drawImage(QPainter& painter, const Image& image, const QRectF& rect, ContentMode mode, const QColor& tint)
{
    if (image.isNull())
        return;
    const Image shown = image.isTemplate() ? image.tinted(tint) : image;
    painter.drawImage(placeContent(mode, shown.size(), rect), shown.pixels());
}

void drawImageCached(QPainter& painter, const QImage& pixels, const QRectF& target, QImage& cache, qint64& cacheKey, bool moving)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        painter.drawImage(target, pixels);
        return;
    }
    const QRectF onDevice = device.mapRect(target);
    const QRect pixelsRect(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
                           QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
    if (pixelsRect.isEmpty())
        return;
    if (moving && !cache.isNull() && cacheKey == pixels.cacheKey() && cache.size() != pixelsRect.size()) {
        // While it moves it is not scaled anew each frame: a picture made at least as large is
        // drawn smaller. One made smaller (in a narrow frame of a card turning in) would be
        // smeared across the wider one: the picture itself is drawn instead.
        const bool largeEnough = cache.width() >= pixelsRect.width() && cache.height() >= pixelsRect.height();
        painter.drawImage(target, largeEnough ? cache : pixels);
        return;
    }
    if (pixelsRect.size() == pixels.size()) {
        cache = pixels;
    } else if (cacheKey != pixels.cacheKey() || cache.size() != pixelsRect.size()) {
        cache = pixels.scaled(pixelsRect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        cacheKey = pixels.cacheKey();
    }
    const double ratio = painter.device()->devicePixelRatioF();
    cache.setDevicePixelRatio(ratio);
    painter.save();
    painter.resetTransform();
    // Already at its size on whole pixels: smoothing would only send it down a much slower path.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(pixelsRect.topLeft()) / ratio, cache);
    painter.restore();
}

namespace {

// Whether the layer or one of its superlayers animates (so what it draws may change size).
bool isAnimatingWithin(const Layer& layer)
{
    for (const Layer* step = &layer; step; step = step->superlayer()) {
        if (step->hasAnimations())
            return true;
    }
    return false;
}

} // namespace

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QRectF& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Image& image)
    : ImageView(QRectF(QPointF(0, 0), image.size()))
{
    image_ = image;
}

void ImageView::setImage(const Image& image)
{
    if (isCrossDissolving())
        endCrossDissolve();
    if (image_ == image)
        return;
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image)
{
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void ImageView::setDarkening(double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    if (darkening_ == amount)
        return;
    darkening_ = amount;
    setNeedsDisplay();
}

void ImageView::setFading(double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    if (fading_ == amount)
        return;
    fading_ = amount;
    setNeedsDisplay();
}

Image ImageView::displayedImage() const
{
    const Image& source = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
    if ((!source.isTemplate() && darkening_ <= 0) || source.isNull())
        return source;
    // Tinting and darkening make a new picture: kept until the picture or the colour changes.
    const QColor tint = source.isTemplate() ? tintColor() : QColor();
    if (tintedKey_ != source.pixels().cacheKey() || tintedColor_ != tint || tintedDarkening_ != darkening_) {
        const Image tinted = source.isTemplate() ? source.tinted(tint) : source;
        tintedCache_ = tinted.darkened(darkening_);
        tintedKey_ = source.pixels().cacheKey();
        tintedColor_ = tint;
        tintedDarkening_ = darkening_;
    }
    return tintedCache_;
}

QSizeF ImageView::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size);
    return image_.size();
}

std::optional<QRectF> ImageView::drawnArea(const QRectF& bounds) const
{
    QRectF area = bounds;
    for (const Image& picture : {displayedImage(), dissolveFrom_}) {
        if (!picture.isNull())
            area |= placeContent(contentMode(), picture.size(), bounds);
    }
    return area;
}

void ImageView::draw(QPainter& painter, const QRectF& rect)
{
    const Image shown = displayedImage();
    const double before = painter.opacity();
    const double opacity = before * (1 - fading_);
    double shownShare = 1;
    if (dissolveRunning_ && (shownShare = crossDissolveProgress()) < 1 && !dissolveFrom_.isNull()) {
        // An opaque new picture covers the old one in proportion as it comes in; otherwise the
        // old one fades out beneath it.
        painter.setOpacity(opacity * (dissolveToOpaque_ ? 1 : 1 - shownShare));
        drawImage(painter, dissolveFrom_, rect, contentMode(), tintColor());
    }
    if (!shown.isNull()) {
        painter.setOpacity(opacity * shownShare);
        drawImageCached(painter, shown.pixels(), placeContent(contentMode(), shown.size(), rect), scaledCache_, scaledKey_,
                        isAnimatingWithin(*layer()));
    }
    painter.setOpacity(before);
}

void ImageView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (window())
        return;
    scaledCache_ = QImage();
    scaledKey_ = 0;
    tintedCache_ = Image();
    tintedKey_ = 0;
}

void ImageView::tintColorDidChange()
{
    setNeedsDisplay();
}

} // namespace platform::ui
