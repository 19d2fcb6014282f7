/*
 * Blends and adds the property values that layers animate. `interpolateValues` chooses by type. An
 * invalid end yields the other end. Numbers of any width blend as doubles, and values of different
 * types switch over at the half-way mark. Points, sizes and rectangles blend per component.
 * Colours handle clear ends specially, transforms go to `interpolateTransform`, and lists blend
 * element by element, recursively. `addValues` applies the same number and geometry cases to sums.
 */
#include "platform/ui/animation/Interpolation.h"

#include "platform/ui/view/Transform.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <algorithm>

namespace platform::ui {

namespace {

// Booleans and numeric strings do not count as numbers here.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Extrapolates for t outside 0..1, e.g. lerp(0, 10, 1.2) = 12.
double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

} // namespace

QVariant interpolateValues(const QVariant& from, const QVariant& to, double t)
{
    // An invalid start gives `to` at every t, with no half-way switch.
    if (!from.isValid())
        return to;
    if (!to.isValid())
        return from;
    // Always a double, even from two ints: Int 1 to Int 4 at t = 0.5 gives 2.5.
    if (isNumber(from) && isNumber(to))
        return lerp(from.toDouble(), to.toDouble(), t);
    if (from.typeId() != to.typeId())
        return t < 0.5 ? from : to;

    switch (from.typeId()) {
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
    }
    case QMetaType::QSizeF: {
        const QSizeF a = from.toSizeF(), b = to.toSizeF();
        return QSizeF(lerp(a.width(), b.width(), t), lerp(a.height(), b.height(), t));
    }
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
                      lerp(a.height(), b.height(), t));
    }
    case QMetaType::QColor: {
        // A clear end keeps the other end's hue, so fading to clear does not pass through grey.
        QColor a = from.value<QColor>(), b = to.value<QColor>();
        // A missing or clear end becomes a clear copy of the other colour. Opaque red to invalid
        // at t = 0.5 gives red at alpha 0.5.
        if (!a.isValid())
            a = QColor(b.red(), b.green(), b.blue(), 0);
        if (!b.isValid())
            b = QColor(a.red(), a.green(), a.blue(), 0);
        if (a.alpha() == 0)
            a = QColor(b.red(), b.green(), b.blue(), 0);
        if (b.alpha() == 0)
            b = QColor(a.red(), a.green(), a.blue(), 0);
        // Clamped because spring overshoot would push channels outside 0..1.
        auto channel = [t](double x, double y) { return std::clamp(lerp(x, y, t), 0.0, 1.0); };
        return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                                float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
    }
    case QMetaType::QTransform:
        return interpolateTransform(from.value<QTransform>(), to.value<QTransform>(), t);
    case QMetaType::QVariantList: {
        const QVariantList a = from.toList(), b = to.toList();
        // Lists of unequal length switch over at the half-way mark instead of blending.
        if (a.size() != b.size())
            return t < 0.5 ? from : to;
        QVariantList mixed;
        mixed.reserve(a.size());
        for (qsizetype i = 0; i < a.size(); ++i)
            mixed << interpolateValues(a[i], b[i], t);
        return mixed;
    }
    default:
        return t < 0.5 ? from : to;
    }
}

QVariant addValues(const QVariant& base, const QVariant& delta)
{
    // A valid base with an invalid delta falls to the type check below and returns the base.
    if (!base.isValid())
        return delta;
    if (isNumber(base) && isNumber(delta))
        return base.toDouble() + delta.toDouble();
    if (base.typeId() != delta.typeId())
        return base;
    switch (base.typeId()) {
    case QMetaType::QPointF:
        return base.toPointF() + delta.toPointF();
    case QMetaType::QSizeF:
        return base.toSizeF() + delta.toSizeF();
    case QMetaType::QRectF: {
        const QRectF a = base.toRectF(), b = delta.toRectF();
        // Component by component, since the geometry type offers no sum of two rectangles.
        return QRectF(a.x() + b.x(), a.y() + b.y(), a.width() + b.width(), a.height() + b.height());
    }
    default:
        // Colours, transforms and other types are returned unchanged.
        return base;
    }
}

} // namespace platform::ui
