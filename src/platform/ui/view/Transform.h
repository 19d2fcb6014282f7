#pragma once

#include <QTransform>

namespace platform::ui {

// Transforms as the screens describe them. QTransform composes left to right: `a * b` applies a
// first, then b, so "a scale followed by a translation" is scaleTransform(...) * translationTransform(...).
// A layer's transform acts about its anchor point (its centre unless moved).

QTransform scaleTransform(double sx, double sy);
QTransform translationTransform(double tx, double ty);
// Turns by `radians` in the plane of the screen; positive angles turn clockwise (y points down).
QTransform rotationTransform(double radians);
// Turns by `radians` about the axis (x, y, z), seen in perspective from `eyeDistance` points in
// front of the layer (a card flip about y = (0, 1, 0)); an eye distance of 0 flattens the turn
// without perspective.
QTransform rotation3DTransform(double radians, double x, double y, double z, double eyeDistance = 500);

// The parts of a flat (affine) transform: scale, then shear, then rotation, then translation.
struct TransformParts {
    double scaleX = 1;
    double scaleY = 1;
    double shear = 0;
    double rotation = 0;  // radians
    double translateX = 0;
    double translateY = 0;
};

TransformParts decomposeTransform(const QTransform& transform);
QTransform composeTransform(const TransformParts& parts);

// The transform a fraction `t` of the way from `from` to `to`: flat transforms move part by part
// (so turns stay turns and do not shrink on the way), perspective ones entry by entry. `t` may lie
// outside 0..1 (springs overshoot).
QTransform interpolateTransform(const QTransform& from, const QTransform& to, double t);

} // namespace platform::ui
