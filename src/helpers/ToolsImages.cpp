/*
 * Builds images for the UI: a one-pixel colour swatch, a centre crop of the current profile's
 * photo, and a snapshot of a view. getZoomedProfileImage decodes the photo and hands it to
 * zoomedImage, which checks the resulting size before allocating.
 */
#include "helpers/Tools.h"

#include "platform/core/Device.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/View.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <QLoggingCategory>
#include <QPainter>

#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcToolsImages, "pobbo.helpers.images")

// Larger images than this many pixels a side are not made (QImage's own limit is near).
constexpr double maxImageSide = 16384;

} // namespace

QImage Tools::imageWithColor(const QColor& color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

QImage Tools::imageByScalingAndCroppingForSize(const QSizeF& targetSize, const QImage& sourceImage)
{
    return CommonTools::imageByScalingAndCroppingForSize(targetSize, sourceImage);
}

QImage Tools::zoomedImage(const QImage& photo, float zoomFactor)
{
    if (photo.isNull())
        return QImage();
    // Zooming by 0 or less (or by no number at all) means no zoom.
    if (!(zoomFactor > 0))
        return photo;
    const double zoom = zoomFactor;
    const double scale = platform::Device::current().scale();
    const QSizeF photoSize = photo.deviceIndependentSize();
    const QSizeF size = photoSize / zoom;
    // The limit is checked in device pixels, so a zoom below 1 can pass it: a 2000-point photo at
    // zoom 0.25 and scale 3 needs 24000 pixels.
    if (size.width() * scale > maxImageSide || size.height() * scale > maxImageSide) {
        qCWarning(lcToolsImages) << "zoom" << zoomFactor << "would make a picture too large";
        return QImage();
    }
    // Subtracting a tiny amount stops float noise from adding a pixel: 300.0000000001 rounds up to
    // 300, not 301.
    const QSize pixels(int(std::ceil(size.width() * scale - 1e-9)), int(std::ceil(size.height() * scale - 1e-9)));
    if (pixels.isEmpty())
        return QImage();
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return result;
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the photo's alpha as it is instead of blending it over the fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The full photo is shifted up and left by half its cut-off part: a 300-point photo at zoom
    // 1.5 gives a 200-point image drawn from -50.
    const QPointF offset(-(photoSize.width() * (1 - 1 / zoom) / 2), -(photoSize.height() * (1 - 1 / zoom) / 2));
    painter.drawImage(QRectF(offset, photoSize), photo);
    return result;
}

QImage Tools::getZoomedProfileImage(float zoomFactor)
{
    const DataHandler::UserProfilePtr profile = DataHandler::sharedDataHandler().currentUserProfile();
    if (!profile)
        return QImage();
    const std::optional<QByteArray> data = profile->image();
    // An empty photo counts as none without a warning; only a photo that fails to decode is
    // logged.
    if (!data || data->isEmpty())
        return QImage();
    const QImage photo = QImage::fromData(*data);
    if (photo.isNull()) {
        qCWarning(lcToolsImages) << "the current profile's photo cannot be read";
        return QImage();
    }
    return zoomedImage(photo, zoomFactor);
}

QImage Tools::imageFromView(const std::shared_ptr<platform::ui::View>& view)
{
    if (!view)
        return QImage();
    return platform::ui::Renderer::snapshot(*view, platform::Device::current().scale());
}
