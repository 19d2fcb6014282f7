/*
 * Blurs a premultiplied ARGB copy of an image in three rounds. Each round is a horizontal and then
 * a vertical box pass, with widths from boxWidthsForGaussian. The same widths also give the margin
 * the blur spreads into. A box pass keeps running channel sums over a sliding window, so its cost
 * per pixel does not depend on the radius.
 */
#include "platform/ui/window/Blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

// One box pass along a line of `length` pixels `stride` apart: each pixel becomes the mean of the
// `2r + 1` pixels around it, clear ones beyond the ends included.
void boxPass(quint32* line, int length, int stride, int r, std::vector<quint32>& scratch)
{
    // The line is copied first because the pass writes its results over pixels the sliding window
    // still has to read.
    scratch.resize(std::size_t(length));
    for (int i = 0; i < length; ++i)
        scratch[std::size_t(i)] = line[std::ptrdiff_t(i) * stride];
    const quint32 width = quint32(2 * r + 1);
    const quint32 half = width / 2;
    quint32 a = 0, red = 0, green = 0, blue = 0;
    auto add = [&](quint32 p) {
        a += p >> 24;
        red += (p >> 16) & 0xff;
        green += (p >> 8) & 0xff;
        blue += p & 0xff;
    };
    auto remove = [&](quint32 p) {
        a -= p >> 24;
        red -= (p >> 16) & 0xff;
        green -= (p >> 8) & 0xff;
        blue -= p & 0xff;
    };
    // The window for pixel 0 covers -r..r, but only 0..r exist. Then for each i, the pixel at
    // i+r+1 enters and the one at i-r leaves, so pixel i always sums i-r..i+r. Adding half before
    // dividing rounds to the nearest value.
    for (int j = 0; j <= std::min(r, length - 1); ++j)
        add(scratch[std::size_t(j)]);
    for (int i = 0; i < length; ++i) {
        line[std::ptrdiff_t(i) * stride] = (((a + half) / width) << 24) | (((red + half) / width) << 16)
            | (((green + half) / width) << 8) | ((blue + half) / width);
        if (i + r + 1 < length)
            add(scratch[std::size_t(i + r + 1)]);
        if (i - r >= 0)
            remove(scratch[std::size_t(i - r)]);
    }
}

} // namespace

std::array<int, 3> boxWidthsForGaussian(double sigma)
{
    // Three boxes whose variances add up to sigma²: the lower odd width for the first m passes and
    // the next odd width for the rest.
    constexpr int passes = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // Example: sigma 2 gives an ideal width of sqrt(17) ≈ 4.12, so lower is 3 and upper is 5.
    // mIdeal = (48 - 27 - 36 - 9) / -16 = 1.5, rounded to m = 2, so the widths are {3, 3, 5}.
    const double mIdeal = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    const int m = std::clamp(int(std::lround(mIdeal)), 0, passes);
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i)
        widths[std::size_t(i)] = i < m ? lower : upper;
    return widths;
}

int blurMargin(double sigma)
{
    if (sigma < 0.2)
        return 0;
    // For sigma 2, the half widths 1 + 1 + 2 add up to 4, and one more pixel makes a margin of 5.
    int spread = 0;
    for (int width : boxWidthsForGaussian(sigma))
        spread += width / 2;
    return spread + 1;
}

double blurScaleOf(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    // The scale is the longer of the two transformed unit vectors, divided by m33 under
    // projection. It is then clamped and kept to two decimals, so 1.234 becomes 1.23.
    double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    if (t.type() == QTransform::TxProject && std::abs(t.m33()) > 1e-9)
        scale /= std::abs(t.m33());
    return std::round(std::clamp(scale, 0.25, 8.0) * 100) / 100;
}

QImage blurred(const QImage& image, double sigma)
{
    // Written as !(sigma >= 0.2) so that a NaN sigma also returns the image unchanged.
    if (image.isNull() || !(sigma >= 0.2))
        return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.detach();
    const int width = result.width(), height = result.height();
    auto* pixels = reinterpret_cast<quint32*>(result.bits());
    const int stride = int(result.bytesPerLine() / 4);
    std::vector<quint32> scratch;
    for (int boxWidth : boxWidthsForGaussian(sigma)) {
        const int r = boxWidth / 2;
        // A width of 1 would leave every pixel as it is, so that pass is skipped.
        if (r == 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxPass(pixels + std::ptrdiff_t(y) * stride, width, 1, r, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, stride, r, scratch);
    }
    return result;
}

} // namespace platform::ui
