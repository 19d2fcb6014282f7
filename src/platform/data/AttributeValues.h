#pragma once

#include "platform/data/ModelDescription.h"

#include <QVariant>

class QSqlQuery;

namespace platform::data {

// Conversions of attribute values between what callers pass, what objects hold in memory and
// what the database stores. In memory every value has the one C++ type of its attribute type
// (see AttributeType), or is unset.

// True for a value that means "unset": an empty QVariant or one holding a null pointer.
bool isUnset(const QVariant& value);

// Converts `value` to the in-memory form of `type`. Unset stays unset; an invalid QDateTime
// counts as unset. Refuses (returns false) values of another kind and integers out of range.
bool normalizeValue(AttributeType type, const QVariant& value, QVariant* normalized);

// The value to bind for a normalized value: unset becomes SQL NULL, dates milliseconds since
// 1970, booleans 0 or 1; empty text and empty data stay non-NULL.
QVariant toSqlValue(AttributeType type, const QVariant& normalized);

// The normalized value of column `column` of the current row of `query`.
QVariant fromSqlValue(AttributeType type, const QSqlQuery& query, int column);

// The column type that gives SQLite's matching storage class.
QString sqlColumnType(AttributeType type);

// Orders two normalized values of one attribute: unset first, then by value. Text compares by
// code points. Returns <0, 0 or >0.
int compareValues(const QVariant& a, const QVariant& b);

} // namespace platform::data
