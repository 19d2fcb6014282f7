/*
 * Checks that fixOrientation redraws a 3 × 2 picture upright for each orientation other than Up.
 * It follows where the red, green and blue corners land, and checks that the size, pixel format
 * and scale are kept. Up returns the very same pixel buffer, and a null image stays null.
 */
#include <gtest/gtest.h>

#include "helpers/ImageFixOrientation.h"

using platform::ui::Image;

namespace {

// 3 x 2 pixels: red top left, green top right, blue bottom left, the rest black.
Image corners()
{
    QImage pixels(3, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::black);
    pixels.setPixelColor(0, 0, Qt::red);
    pixels.setPixelColor(2, 0, Qt::green);
    pixels.setPixelColor(0, 1, Qt::blue);
    // Scale 2.0 is set so the test can see it carried into every result.
    return Image(pixels, 2.0);
}

} // namespace

TEST(ImageFixOrientation, TurnsAndMirrorsStoredPixelsUpright)
{
    struct Case {
        ImageOrientation orientation;
        QSize size;
        QPoint red, green, blue;  // where each corner ends up
    };
    // Left and Right variants swap width and height to 2 × 3. Down is a half turn, so red at (0,
    // 0) ends at (2, 1). Right takes top-left to top-right, giving red at (1, 0).
    const Case cases[] {
        {ImageOrientation::Down, {3, 2}, {2, 1}, {0, 1}, {2, 0}},
        {ImageOrientation::Left, {2, 3}, {0, 2}, {0, 0}, {1, 2}},   // a quarter turn anticlockwise
        {ImageOrientation::Right, {2, 3}, {1, 0}, {1, 2}, {0, 0}},  // a quarter turn clockwise
        {ImageOrientation::UpMirrored, {3, 2}, {2, 0}, {0, 0}, {2, 1}},
        {ImageOrientation::DownMirrored, {3, 2}, {0, 1}, {2, 1}, {0, 0}},
        {ImageOrientation::LeftMirrored, {2, 3}, {0, 0}, {0, 2}, {1, 0}},
        {ImageOrientation::RightMirrored, {2, 3}, {1, 2}, {1, 0}, {0, 2}},
    };
    const Image source = corners();
    for (const Case& c : cases) {
        const Image upright = fixOrientation(source, c.orientation);
        // The orientation's number labels a failing case.
        const int at = int(c.orientation);
        ASSERT_EQ(upright.pixels().size(), c.size) << at;
        EXPECT_EQ(upright.pixels().pixelColor(c.red), QColor(Qt::red)) << at;
        EXPECT_EQ(upright.pixels().pixelColor(c.green), QColor(Qt::green)) << at;
        EXPECT_EQ(upright.pixels().pixelColor(c.blue), QColor(Qt::blue)) << at;
        EXPECT_EQ(upright.pixels().format(), source.pixels().format()) << at;
        EXPECT_EQ(upright.scale(), 2.0) << at;
    }
    // Equal constBits means Up returns the same pixel data, not a redrawn copy.
    EXPECT_EQ(fixOrientation(source, ImageOrientation::Up).pixels().constBits(), source.pixels().constBits())
        << "an upright picture comes back as it is";
    EXPECT_TRUE(fixOrientation(Image(), ImageOrientation::Left).isNull());
}
