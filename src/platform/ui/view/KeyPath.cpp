/*
 * Reads and replaces one named part of a composite QVariant (a point, size, rectangle or
 * transform) by a dotted sub-path such as "origin.x" or "scale.y". subValue and withSubValue take
 * the first segment with splitFirst and either answer it or hand the rest to the nested value, a
 * rectangle's origin or size. Transforms instead take the whole path and go through
 * decomposeTransform and composeTransform. Any path or part that does not fit gives an invalid
 * QVariant.
 */
#include "platform/ui/view/KeyPath.h"

#include "platform/ui/view/Transform.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace platform::ui {

namespace {

// Strings are refused even when their text would convert, so a string holding "3" is not a number
// here.
bool isNumber(const QVariant& value)
{
    bool ok = false;
    value.toDouble(&ok);
    return ok && value.typeId() != QMetaType::QString;
}

// "origin.x" splits into "origin" and "x", and "scale.x.y" into "scale" and "x.y"; with no dot,
// the rest is empty.
std::pair<QString, QString> splitFirst(const QString& path)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {path, QString()};
    return {path.left(dot), path.mid(dot + 1)};
}

QVariant transformPart(const QTransform& transform, const QString& path)
{
    const TransformParts parts = decomposeTransform(transform);
    if (path == QLatin1String("scale"))
        return (parts.scaleX + parts.scaleY) / 2;
    if (path == QLatin1String("scale.x"))
        return parts.scaleX;
    if (path == QLatin1String("scale.y"))
        return parts.scaleY;
    if (path == QLatin1String("rotation") || path == QLatin1String("rotation.z"))
        return parts.rotation;
    // Rotations about x and y always read 0.
    if (path == QLatin1String("rotation.x") || path == QLatin1String("rotation.y"))
        return 0.0;
    if (path == QLatin1String("translation"))
        return QPointF(parts.translateX, parts.translateY);
    if (path == QLatin1String("translation.x"))
        return parts.translateX;
    if (path == QLatin1String("translation.y"))
        return parts.translateY;
    // An unknown name gives an invalid value.
    return {};
}

QVariant transformWithPart(const QTransform& transform, const QString& path, const QVariant& part)
{
    // Translation replaces only the offset entries m31 and m32 and keeps the rest of the matrix,
    // perspective included; a size is taken as an offset of its width by its height.
    if (path == QLatin1String("translation")) {
        if (part.typeId() != QMetaType::QPointF && part.typeId() != QMetaType::QSizeF)
            return {};
        const QPointF offset = part.typeId() == QMetaType::QPointF
            ? part.toPointF() : QPointF(part.toSizeF().width(), part.toSizeF().height());
        QTransform result = transform;
        result.setMatrix(result.m11(), result.m12(), result.m13(), result.m21(), result.m22(), result.m23(),
                         offset.x(), offset.y(), result.m33());
        return result;
    }
    if (!isNumber(part))
        return {};
    const double value = part.toDouble();
    // Rotations about x and y replace nothing: a rotation by the given angle is put in front of
    // the existing transform, so setting rotation.x twice turns it twice.
    if (path == QLatin1String("rotation.x"))
        return rotation3DTransform(value, 1, 0, 0) * transform;
    if (path == QLatin1String("rotation.y"))
        return rotation3DTransform(value, 0, 1, 0) * transform;
    if (!transform.isAffine()) {
        // Parts of a perspective transform cannot be replaced: the change goes in front.
        if (path == QLatin1String("scale"))
            return scaleTransform(value, value) * transform;
        if (path == QLatin1String("rotation") || path == QLatin1String("rotation.z"))
            return rotationTransform(value) * transform;
        // Other parts of a perspective transform, such as translation.x, are refused.
        return {};
    }
    // For an affine transform, the one named part is replaced and the transform is rebuilt from
    // its parts: setting "scale" to 3 on a transform scaled 2 across and 4 down makes it 3 both
    // ways.
    TransformParts parts = decomposeTransform(transform);
    if (path == QLatin1String("scale"))
        parts.scaleX = parts.scaleY = value;
    else if (path == QLatin1String("scale.x"))
        parts.scaleX = value;
    else if (path == QLatin1String("scale.y"))
        parts.scaleY = value;
    else if (path == QLatin1String("rotation") || path == QLatin1String("rotation.z"))
        parts.rotation = value;
    else if (path == QLatin1String("translation.x"))
        parts.translateX = value;
    else if (path == QLatin1String("translation.y"))
        parts.translateY = value;
    else
        return {};
    return composeTransform(parts);
}

} // namespace

QVariant KeyPath::subValue(const QVariant& whole, const QString& path)
{
    // An empty path means the whole value.
    if (path.isEmpty())
        return whole;
    const auto [first, rest] = splitFirst(path);
    switch (whole.typeId()) {
    case QMetaType::QPointF: {
        const QPointF point = whole.toPointF();
        // Points and sizes have no deeper parts, so any remaining path fails.
        if (!rest.isEmpty())
            return {};
        if (first == QLatin1String("x"))
            return point.x();
        if (first == QLatin1String("y"))
            return point.y();
        return {};
    }
    case QMetaType::QSizeF: {
        const QSizeF size = whole.toSizeF();
        if (!rest.isEmpty())
            return {};
        if (first == QLatin1String("width"))
            return size.width();
        if (first == QLatin1String("height"))
            return size.height();
        return {};
    }
    case QMetaType::QRectF: {
        const QRectF rect = whole.toRectF();
        // "origin" alone gives the top-left point; "origin.x" goes one level further, through the
        // point.
        if (first == QLatin1String("origin"))
            return subValue(rect.topLeft(), rest);
        if (first == QLatin1String("size"))
            return subValue(rect.size(), rest);
        return {};
    }
    case QMetaType::QTransform:
        // Transforms take the whole path, since names like "scale.x" contain dots of their own.
        return transformPart(whole.value<QTransform>(), path);
    default:
        return {};
    }
}

QVariant KeyPath::withSubValue(const QVariant& whole, const QString& path, const QVariant& part)
{
    // An empty path replaces the whole value with part, whatever its type.
    if (path.isEmpty())
        return part;
    const auto [first, rest] = splitFirst(path);
    switch (whole.typeId()) {
    case QMetaType::QPointF: {
        // The part must be a number, and nothing may follow "x", "y", "width" or "height".
        if (!rest.isEmpty() || !isNumber(part))
            return {};
        QPointF point = whole.toPointF();
        if (first == QLatin1String("x"))
            point.setX(part.toDouble());
        else if (first == QLatin1String("y"))
            point.setY(part.toDouble());
        else
            return {};
        return point;
    }
    case QMetaType::QSizeF: {
        if (!rest.isEmpty() || !isNumber(part))
            return {};
        QSizeF size = whole.toSizeF();
        if (first == QLatin1String("width"))
            size.setWidth(part.toDouble());
        else if (first == QLatin1String("height"))
            size.setHeight(part.toDouble());
        else
            return {};
        return size;
    }
    case QMetaType::QRectF: {
        QRectF rect = whole.toRectF();
        if (first == QLatin1String("origin")) {
            // The nested result is checked by type so that a failure inside gives an invalid
            // result here. For rect (10, 20, 30, 40), setting "origin.x" to 5 moves it to (5, 20)
            // and keeps the size 30 × 40.
            const QVariant origin = withSubValue(rect.topLeft(), rest, part);
            if (origin.typeId() != QMetaType::QPointF)
                return {};
            rect.moveTopLeft(origin.toPointF());
            return rect;
        }
        if (first == QLatin1String("size")) {
            // Setting "size.width" to 50 on (10, 20, 30, 40) gives (10, 20, 50, 40), keeping the
            // origin.
            const QVariant size = withSubValue(rect.size(), rest, part);
            if (size.typeId() != QMetaType::QSizeF)
                return {};
            rect.setSize(size.toSizeF());
            return rect;
        }
        return {};
    }
    case QMetaType::QTransform:
        return transformWithPart(whole.value<QTransform>(), path, part);
    default:
        return {};
    }
}

} // namespace platform::ui
