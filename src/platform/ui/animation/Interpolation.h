#pragma once

#include <QVariant>

namespace platform::ui {

// The value a fraction `t` of the way from `from` to `to`, for the kinds of values layers animate:
// numbers, points, sizes, rectangles, colours (clamped), transforms, and lists of those of equal
// length (gradient colours and locations). Anything else (text, images, paths, lists of different
// lengths) changes at once at the half-way mark. `t` may lie outside 0..1: springs overshoot.
QVariant interpolateValues(const QVariant& from, const QVariant& to, double t);

// `base` plus `delta`, for the "by" of basic animations; numbers, points, sizes and rectangles.
QVariant addValues(const QVariant& base, const QVariant& delta);

} // namespace platform::ui
