/*
 * Implements Image, a QImage of pixels paired with a scale in pixels per point and a rendering
 * mode. Sizes and rectangles passed in are in points and are turned into pixels through the scale.
 * Each transform returns a new Image and leaves this one as it was. Pictures decoded from files or
 * bytes are converted to premultiplied ARGB32.
 */
#include "platform/ui/image/Image.h"

#include "platform/ui/image/BundleImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

Image::Image(QImage pixels, double scale, RenderingMode mode)
    : pixels_(std::move(pixels)), scale_(scale > 0 ? scale : 1.0), mode_(mode)
{
    if (!pixels_.isNull())
        pixels_.setDevicePixelRatio(1.0);
}

Image Image::named(const QString& name)
{
    return BundleImages::named(name);
}

Image Image::fromData(const QByteArray& data, double scale)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the picture's metadata, such as EXIF, so the picture reads
    // upright.
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    return Image(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), scale);
}

Image Image::fromFile(const QString& path, double scale)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return {};
    return Image(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), scale);
}

Image Image::solidColor(const QColor& color, const QSizeF& size, double scale)
{
    // Each side is at least one pixel: 10.2 by 0 points at scale 2 give 20 by 1 pixels.
    const QSize pixels(std::max(1, int(std::lround(size.width() * scale))),
                       std::max(1, int(std::lround(size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // An invalid colour fills the image with transparent.
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return Image(image, scale);
}

QSizeF Image::size() const
{
    // 88 by 88 pixels at scale 2 measure 44 by 44 points.
    return QSizeF(pixels_.width() / scale_, pixels_.height() / scale_);
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image copy = *this;
    copy.mode_ = mode;
    return copy;
}

Image Image::tinted(const QColor& color) const
{
    if (isNull())
        return {};
    QImage result(pixels_.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter painter(&result);
    // DestinationIn keeps the fill colour only where the picture has alpha: each pixel takes the
    // colour, with its alpha multiplied by the picture's.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, pixels_);
    painter.end();
    // The result is Original, so it is not tinted again when drawn.
    return Image(result, scale_, RenderingMode::Original);
}

Image Image::darkened(double amount) const
{
    if (isNull() || amount <= 0)
        return *this;
    QImage result = pixels_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Forces a private copy, because convertToFormat may share the data when the format already
    // matches; painting then cannot reach this Image's pixels.
    result.detach();
    QPainter painter(&result);
    // SourceAtop paints black only over existing pixels and keeps their alpha, so clear areas stay
    // clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(result.rect(), QColor::fromRgbF(0, 0, 0, float(std::min(amount, 1.0))));
    painter.end();
    // A darkened template comes back Original; other modes are kept.
    return Image(result, scale_, mode_ == RenderingMode::Template ? RenderingMode::Original : mode_);
}

QByteArray Image::jpegData(double quality) const
{
    if (isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha: what is clear becomes white, as when a picture is flattened for saving.
    QImage flat(pixels_.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, pixels_);
    painter.end();
    // Quality runs from 0 to 1 and is mapped to 0 to 100: 0.85 gives 85, and values outside the
    // range are clamped.
    flat.save(&buffer, "JPEG", std::clamp(int(std::lround(quality * 100)), 0, 100));
    return data;
}

QByteArray Image::pngData() const
{
    if (isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the alpha channel, unlike jpegData.
    pixels_.save(&buffer, "PNG");
    return data;
}

Image Image::aspectFilled(const QSizeF& size) const
{
    if (isNull() || size.isEmpty())
        return {};
    const QSize target(std::max(1, int(std::lround(size.width() * scale_))),
                       std::max(1, int(std::lround(size.height() * scale_))));
    // Scaled to cover the target on both sides, then the middle is cut out. 400 by 200 pixels into
    // 100 by 100 points at scale 1 scale to 200 by 100 and are cut from x 50.
    const QImage scaled = pixels_.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect centre((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                       target.width(), target.height());
    return Image(scaled.copy(centre), scale_, mode_);
}

Image Image::centreCropped(const QSizeF& size) const
{
    if (isNull())
        return {};
    const QSizeF own = this->size();
    // No side is cut larger than the picture, so a larger request returns the whole picture;
    // nothing is scaled.
    const QSizeF cut(std::min(size.width(), own.width()), std::min(size.height(), own.height()));
    return cropped(QRectF(QPointF((own.width() - cut.width()) / 2, (own.height() - cut.height()) / 2), cut));
}

Image Image::cropped(const QRectF& rect) const
{
    if (isNull())
        return {};
    const QRect pixelsRect = QRectF(rect.x() * scale_, rect.y() * scale_, rect.width() * scale_,
                                    rect.height() * scale_).toAlignedRect().intersected(pixels_.rect());
    if (pixelsRect.isEmpty())
        return {};
    return Image(pixels_.copy(pixelsRect), scale_, mode_);
}

Image Image::scaledTo(const QSizeF& size) const
{
    if (isNull() || size.isEmpty())
        return {};
    const QSize target(std::max(1, int(std::lround(size.width() * scale_))),
                       std::max(1, int(std::lround(size.height() * scale_))));
    // Stretched to the target, ignoring the aspect ratio.
    return Image(pixels_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), scale_, mode_);
}

} // namespace platform::ui
