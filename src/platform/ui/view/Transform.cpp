#include "platform/ui/view/Transform.h"

#include <QMatrix4x4>

#include <cmath>

namespace platform::ui {

QTransform scaleTransform(double sx, double sy)
{
    return QTransform::fromScale(sx, sy);
}

QTransform translationTransform(double tx, double ty)
{
    return QTransform::fromTranslate(tx, ty);
}

QTransform rotationTransform(double radians)
{
    QTransform transform;
    transform.rotateRadians(radians);
    return transform;
}

QTransform rotation3DTransform(double radians, double x, double y, double z, double eyeDistance)
{
    QMatrix4x4 matrix;
    matrix.rotate(float(radians * 180.0 / M_PI), float(x), float(y), float(z));
    QTransform projected = matrix.toTransform(float(std::max(0.0, eyeDistance)));
    // Round away float noise so that a full turn is exactly the identity again.
    auto clean = [](double value) { return std::abs(value) < 1e-6 ? 0.0 : value; };
    return QTransform(clean(projected.m11()), clean(projected.m12()), clean(projected.m13()),
                      clean(projected.m21()), clean(projected.m22()), clean(projected.m23()),
                      clean(projected.m31()), clean(projected.m32()), clean(projected.m33()));
}

TransformParts decomposeTransform(const QTransform& transform)
{
    TransformParts parts;
    parts.translateX = transform.dx();
    parts.translateY = transform.dy();
    parts.scaleX = std::hypot(transform.m11(), transform.m12());
    if (parts.scaleX == 0) {
        parts.scaleY = transform.m22();
        parts.shear = transform.m21();
        return parts;
    }
    parts.rotation = std::atan2(transform.m12(), transform.m11());
    const double c = std::cos(parts.rotation);
    const double s = std::sin(parts.rotation);
    // The second row in the turned frame: its part along the first axis is the shear.
    parts.shear = transform.m21() * c + transform.m22() * s;
    parts.scaleY = -transform.m21() * s + transform.m22() * c;
    return parts;
}

QTransform composeTransform(const TransformParts& parts)
{
    const double c = std::cos(parts.rotation);
    const double s = std::sin(parts.rotation);
    return QTransform(parts.scaleX * c, parts.scaleX * s,
                      parts.shear * c - parts.scaleY * s, parts.shear * s + parts.scaleY * c,
                      parts.translateX, parts.translateY);
}

QTransform interpolateTransform(const QTransform& from, const QTransform& to, double t)
{
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    // A mirrored end (a card half-way round its flip) would turn the flat way round; entry by
    // entry it narrows and widens like the flip it is.
    if (from.isAffine() && to.isAffine() && from.determinant() > 0 && to.determinant() > 0) {
        const TransformParts a = decomposeTransform(from);
        const TransformParts b = decomposeTransform(to);
        TransformParts mid;
        mid.scaleX = lerp(a.scaleX, b.scaleX);
        mid.scaleY = lerp(a.scaleY, b.scaleY);
        mid.shear = lerp(a.shear, b.shear);
        // The short way round: a quarter turn from 180 to 270 degrees reads as 180 to -90.
        double turn = b.rotation - a.rotation;
        if (turn > M_PI)
            turn -= 2 * M_PI;
        else if (turn < -M_PI)
            turn += 2 * M_PI;
        mid.rotation = a.rotation + turn * t;
        mid.translateX = lerp(a.translateX, b.translateX);
        mid.translateY = lerp(a.translateY, b.translateY);
        return composeTransform(mid);
    }
    return QTransform(lerp(from.m11(), to.m11()), lerp(from.m12(), to.m12()), lerp(from.m13(), to.m13()),
                      lerp(from.m21(), to.m21()), lerp(from.m22(), to.m22()), lerp(from.m23(), to.m23()),
                      lerp(from.m31(), to.m31()), lerp(from.m32(), to.m32()), lerp(from.m33(), to.m33()));
}

} // namespace platform::ui
