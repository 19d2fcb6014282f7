/*
 * Redraws an image upright for its orientation. Mirrored cases are flipped left to right first,
 * then the pixels are turned 180, -90 or 90 degrees, and the result is converted back to the
 * source's pixel format.
 */
#include "helpers/ImageFixOrientation.h"

#include <QTransform>

platform::ui::Image fixOrientation(const platform::ui::Image& image, ImageOrientation orientation)
{
    if (orientation == ImageOrientation::Up || image.isNull())
        return image;

    const bool mirrored = orientation == ImageOrientation::UpMirrored || orientation == ImageOrientation::DownMirrored
                          || orientation == ImageOrientation::LeftMirrored
                          || orientation == ImageOrientation::RightMirrored;
    // The flip comes before the turn, so LeftMirrored becomes a flipped picture turned by -90
    // degrees.
    QImage pixels = mirrored ? image.pixels().mirrored(true, false) : image.pixels();

    // Qt turns clockwise for positive angles (y grows downwards).
    QTransform turn;
    switch (orientation) {
    case ImageOrientation::Down:
    case ImageOrientation::DownMirrored:
        turn.rotate(180);
        break;
    case ImageOrientation::Left:
    case ImageOrientation::LeftMirrored:
        turn.rotate(-90);
        break;
    case ImageOrientation::Right:
    case ImageOrientation::RightMirrored:
        turn.rotate(90);
        break;
    default:
        break;
    }
    if (!turn.isIdentity())
        pixels = pixels.transformed(turn);
    // The scale and rendering mode are carried over from the source.
    return platform::ui::Image(pixels.convertToFormat(image.pixels().format()), image.scale(), image.renderingMode());
}
