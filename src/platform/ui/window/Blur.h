#pragma once

#include <QImage>

#include <array>

class QPainter;

namespace platform::ui {

// Softens a picture the way shadows are softened: an approximation of a Gaussian blur of
// standard deviation `sigma` pixels made of three box blurs across and three down. Each pass is a
// running sum, so the cost does not grow with the radius. Everything beyond the edges counts as
// clear, and the picture keeps its size: callers leave room around a shape for the blur to
// spread into (blurMargin). Works on premultiplied ARGB (other formats are converted first); a
// sigma below a fifth of a pixel returns the picture as it is. Deterministic: integer sums only.
QImage blurred(const QImage& image, double sigma);

// How far (pixels) a blur of `sigma` spreads a shape beyond its edge.
int blurMargin(double sigma);

// The widths (odd, pixels) of the three box passes that together come closest to a Gaussian of
// `sigma`.
std::array<int, 3> boxWidthsForGaussian(double sigma);

// Pixels per unit of the painter's current coordinates, in steps of 1/100 so that something
// moving about keeps the blurred picture made for it; between 0.25 and 8.
double blurScaleOf(const QPainter& painter);

} // namespace platform::ui
