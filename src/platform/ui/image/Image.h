#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QSizeF>
#include <QString>

namespace platform::ui {

// A picture with its pixel scale: its size in points is its pixel size divided by the scale. An
// image can be a template: then only its alpha counts, and views draw it in their tint colour.
// A cheap value type (the pixels are shared); a null image draws nothing.
class Image {
public:
    enum class RenderingMode {
        Automatic,  // as drawn; image views and buttons treat it as original
        Original,
        Template,
    };

    Image() = default;
    explicit Image(QImage pixels, double scale = 1.0, RenderingMode mode = RenderingMode::Automatic);

    // A picture of the app bundle by name ("Confetti", "mysprite.png", "ExitButtonBackgroundImage"):
    // a PNG (with "@2x"/"@3x" forms preferred at those screen scales), a JPEG or an SVG drawn at the
    // current device's scale. Null, with a warning, when the bundle has no such picture or it is
    // damaged. Loaded pictures are kept for later calls.
    static Image named(const QString& name);
    // Decodes JPEG or PNG data; null when the data is not a picture.
    static Image fromData(const QByteArray& data, double scale = 1.0);
    static Image fromFile(const QString& path, double scale = 1.0);
    // A picture of one colour, 1 by 1 point unless given.
    static Image solidColor(const QColor& color, const QSizeF& size = QSizeF(1, 1), double scale = 1.0);

    bool isNull() const { return pixels_.isNull(); }
    QSizeF size() const;
    double scale() const { return scale_; }
    // A temporary picture gives its pixels as a copy (sharing them, so it costs nothing): a
    // reference kept from `someCall().pixels()` would point into a picture already gone.
    const QImage& pixels() const& { return pixels_; }
    QImage pixels() const&& { return pixels_; }
    RenderingMode renderingMode() const { return mode_; }
    bool isTemplate() const { return mode_ == RenderingMode::Template; }

    Image withRenderingMode(RenderingMode mode) const;
    Image templateImage() const { return withRenderingMode(RenderingMode::Template); }
    // The picture's shape filled with `color`, keeping its alpha; the result is an original image.
    Image tinted(const QColor& color) const;
    // Black laid over the picture's opaque parts at `amount` (0..1), as pressed buttons show their
    // pictures; clear parts stay clear. A template gives an original image (of its black shape).
    Image darkened(double amount) const;

    // Encodings: JPEG at quality 0..1, PNG. Empty for a null image.
    QByteArray jpegData(double quality = 0.9) const;
    QByteArray pngData() const;

    // Scaled to cover `size` (points) keeping its proportions, then the centre cut to `size`.
    Image aspectFilled(const QSizeF& size) const;
    // The centre part of `size` points, unscaled (the whole picture when it is smaller).
    Image centreCropped(const QSizeF& size) const;
    // The part inside `rect` (points, from the top left).
    Image cropped(const QRectF& rect) const;
    // Drawn anew at `size` points (proportions not kept).
    Image scaledTo(const QSizeF& size) const;

    bool operator==(const Image& other) const
    {
        return scale_ == other.scale_ && mode_ == other.mode_ && pixels_.cacheKey() == other.pixels_.cacheKey();
    }

private:
    QImage pixels_;
    double scale_ = 1.0;
    RenderingMode mode_ = RenderingMode::Automatic;
};

} // namespace platform::ui

Q_DECLARE_METATYPE(platform::ui::Image)
