/*
 * Converts attribute values between the form callers pass, the normalized in-memory form and the
 * form bound to or read from SQLite, and orders normalized values. normalizeValue checks the value
 * and gives it its in-memory form. toSqlValue turns that form into a bind value, and fromSqlValue
 * rebuilds the same in-memory form from a query column, so a value survives the round trip
 * unchanged. sqlColumnType gives the column type that matches toSqlValue's output. The functions
 * share no state.
 */
#include "platform/data/AttributeValues.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace platform::data {

namespace {

// Bool counts as integral here, so integer attributes take true as 1 and Boolean attributes take
// any integer.
bool isIntegral(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QMetaType& type)
{
    return type.id() == QMetaType::Double || type.id() == QMetaType::Float;
}

// Any integer, or a floating value with no fraction, within [min, max].
bool toInteger(const QVariant& value, qint64 min, qint64 max, qint64* result)
{
    const QMetaType type = value.metaType();
    // Unsigned 64-bit values are checked against qint64's maximum before any signed conversion, so
    // a value such as 2^63 is refused instead of being converted.
    if (type.id() == QMetaType::ULongLong || type.id() == QMetaType::ULong) {
        const quint64 unsignedValue = value.toULongLong();
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *result = qint64(unsignedValue);
    } else if (isIntegral(type)) {
        *result = value.toLongLong();
    } else if (isFloating(type)) {
        // A float is taken only when it is finite, whole and inside qint64: 3.0 gives 3, while
        // 3.5, NaN and 1e19 are refused.
        const double number = value.toDouble();
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0
            || number >= 9223372036854775808.0)
            return false;
        *result = qint64(number);
    } else {
        return false;
    }
    // Each branch ends at this range check; for Integer16, 40000 fails because the maximum is
    // 32767, and -5 passes.
    return *result >= min && *result <= max;
}

} // namespace

bool isUnset(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool normalizeValue(AttributeType type, const QVariant& value, QVariant* normalized)
{
    // Unset input is accepted for every type and stays unset.
    if (isUnset(value)) {
        *normalized = QVariant();
        return true;
    }
    const QMetaType metaType = value.metaType();
    qint64 integer = 0;
    switch (type) {
    case AttributeType::Text:
        // Only a QString is accepted; numbers are not turned into text.
        if (metaType.id() != QMetaType::QString)
            return false;
        // A set text is never a null QString, so it is never stored as NULL.
        *normalized = value.toString().isNull() ? QString(QLatin1String("")) : value.toString();
        return true;
    case AttributeType::Integer16:
        // Integer16 and Integer32 both hold an int in memory; only the range differs. A double 2.0
        // becomes int 2.
        if (!toInteger(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), &integer))
            return false;
        *normalized = int(integer);
        return true;
    case AttributeType::Integer32:
        if (!toInteger(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &integer))
            return false;
        *normalized = int(integer);
        return true;
    case AttributeType::Integer64:
        if (!toInteger(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &integer))
            return false;
        *normalized = qlonglong(integer);
        return true;
    case AttributeType::Double:
        // Integral types, bool included, convert, so true becomes 1.0; text is refused.
        if (!isIntegral(metaType) && !isFloating(metaType))
            return false;
        *normalized = value.toDouble();
        return true;
    case AttributeType::Boolean:
        // Any integral value counts, with non-zero as true (2 gives true); doubles are refused
        // even when whole.
        if (!isIntegral(metaType))
            return false;
        *normalized = value.toLongLong() != 0;
        return true;
    case AttributeType::Date: {
        if (metaType.id() != QMetaType::QDateTime)
            return false;
        const QDateTime date = value.toDateTime();
        // An invalid date is accepted and becomes unset rather than being refused.
        if (!date.isValid())
            *normalized = QVariant();
        else
            *normalized = QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), Qt::UTC);
        return true;
    }
    case AttributeType::Binary:
        if (metaType.id() != QMetaType::QByteArray)
            return false;
        *normalized = value.toByteArray().isNull() ? QByteArray("") : value.toByteArray();
        return true;
    }
    return false;
}

QVariant toSqlValue(AttributeType type, const QVariant& normalized)
{
    if (isUnset(normalized))
        return QVariant();
    switch (type) {
    case AttributeType::Text:
    case AttributeType::Double:
    case AttributeType::Binary:
        return normalized;
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        // Every integer width is bound as qlonglong, matching the INTEGER column type.
        return qlonglong(normalized.toLongLong());
    case AttributeType::Boolean:
        return qlonglong(normalized.toBool() ? 1 : 0);
    case AttributeType::Date:
        // Stored as milliseconds since 1970; sub-millisecond precision was already dropped by
        // normalizeValue.
        return qlonglong(normalized.toDateTime().toMSecsSinceEpoch());
    }
    return QVariant();
}

QVariant fromSqlValue(AttributeType type, const QSqlQuery& query, int column)
{
    // SQL NULL reads as unset for every type, the counterpart of toSqlValue's unset-to-NULL.
    if (query.isNull(column))
        return QVariant();
    const QVariant stored = query.value(column);
    switch (type) {
    case AttributeType::Text: {
        const QString text = stored.toString();
        // Same rule as normalizeValue: stored text is never handed back as a null QString.
        return text.isNull() ? QString(QLatin1String("")) : text;
    }
    case AttributeType::Integer16:
    case AttributeType::Integer32:
        return int(stored.toLongLong());
    case AttributeType::Integer64:
        return qlonglong(stored.toLongLong());
    case AttributeType::Double:
        return stored.toDouble();
    case AttributeType::Boolean:
        return stored.toLongLong() != 0;
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
    case AttributeType::Binary: {
        // SQLite hands out an empty blob as a null QByteArray; it is still a set value.
        const QByteArray data = stored.toByteArray();
        return data.isNull() ? QByteArray("") : data;
    }
    }
    return QVariant();
}

QString sqlColumnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return QStringLiteral("TEXT");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return QStringLiteral("INTEGER");
    }
    return QStringLiteral("BLOB");
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aUnset = isUnset(a);
    const bool bUnset = isUnset(b);
    // Unset sorts first: a unset and b set gives 0 - 1 = -1, both unset gives 0.
    if (aUnset || bUnset)
        return int(bUnset) - int(aUnset);
    // Only a's type picks the comparison; b belongs to the same attribute, so its normalized type
    // is the same.
    switch (a.metaType().id()) {
    case QMetaType::QString:
        // QString::compare is case-sensitive by default, so "B" sorts before "a".
        return a.toString().compare(b.toString());
    case QMetaType::QByteArray:
        return a.toByteArray().compare(b.toByteArray());
    case QMetaType::QDateTime: {
        const qint64 x = a.toDateTime().toMSecsSinceEpoch();
        const qint64 y = b.toDateTime().toMSecsSinceEpoch();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        // Ints, qlonglongs and booleans land here; false (0) sorts before true (1).
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

} // namespace platform::data
