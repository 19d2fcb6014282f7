// Image scaling and cropping on QImage; an image's scale is its device pixel ratio.

#include "helpers/CommonTools.h"

#include "platform/core/Device.h"

#include <QPainter>

#include <cmath>

namespace {

// A clear image of `size` points at `scale` pixels per point.
QImage clearImage(const QSizeF& size, double scale)
{
    // The 1e-9 keeps float noise from adding a pixel, so a product of 100.0000000001 gives 100
    // pixels, not 101. A true fraction still rounds up, so 10.2 points at scale 2 gives 21 pixels.
    const QSize pixels(int(std::ceil(size.width() * scale - 1e-9)), int(std::ceil(size.height() * scale - 1e-9)));
    // A zero or negative dimension gives a null image, which the callers return as it is.
    if (pixels.isEmpty())
        return QImage();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage CommonTools::imageByScalingAndCroppingForSize(const QSizeF& targetSize, const QImage& sourceImage)
{
    if (sourceImage.isNull() || targetSize.isEmpty())
        return QImage();
    const QSizeF imageSize = sourceImage.deviceIndependentSize();
    QRectF placed(QPointF(0, 0), imageSize);
    // Aspect fill: the larger factor makes the image cover the target on both axes. A 200×100
    // image in a 100×100 target has factors 0.5 and 1, so it is drawn 200×100 at x −50 and loses
    // 50 on each side.
    if (imageSize != targetSize) {
        const double widthFactor = targetSize.width() / imageSize.width();
        const double heightFactor = targetSize.height() / imageSize.height();
        const double scaleFactor = std::max(widthFactor, heightFactor);
        placed.setSize(imageSize * scaleFactor);
        // Centred on the axis that overflows.
        if (widthFactor > heightFactor)
            placed.moveTop((targetSize.height() - placed.height()) / 2);
        else if (widthFactor < heightFactor)
            placed.moveLeft((targetSize.width() - placed.width()) / 2);
    }
    // Drawn at scale 1, whatever the device's or the source's scale.
    QImage result = clearImage(targetSize, 1.0);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed, sourceImage);
    return result;
}

QImage CommonTools::resizeImageWithImage(const QImage& image, const QSizeF& size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // Unlike the crop above, this stretches the whole image to the size without keeping its
    // aspect, and it draws at the device's scale.
    QImage result = clearImage(size, platform::Device::current().scale());
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return result;
}
