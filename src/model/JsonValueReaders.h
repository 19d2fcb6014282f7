#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Typed views of a JSON value as the catalogue API delivered it. The model stores every value
// untouched; these readers answer "absent" for a value that is missing, null or of another
// JSON type, so a number where text was expected never turns into made-up text.
namespace JsonValueReaders {

// The stand-in for "not set": a QJsonValue constructed without arguments is null, not unset.
inline QJsonValue unset() { return QJsonValue(QJsonValue::Undefined); }

std::optional<QString> readText(const QJsonValue& value);
std::optional<double> readNumber(const QJsonValue& value);
// A JSON boolean, or a number read as a flag (non-zero is true): the API sends both forms.
std::optional<bool> readFlag(const QJsonValue& value);
std::optional<QJsonObject> readDictionary(const QJsonValue& value);
std::optional<QJsonArray> readList(const QJsonValue& value);

// A value read "as a boolean" whatever its type: true for true, a non-zero number, or text
// whose first significant character (after spaces, a sign and leading zeros) is Y, y, T, t
// or a digit 1-9; false for everything else, including a missing value.
bool toBoolean(const QJsonValue& value);

// Wraps an optional typed value back into a JSON value; nothing becomes unset.
template <typename T>
QJsonValue fromOptional(const std::optional<T>& value)
{
    return value ? QJsonValue(*value) : unset();
}

} // namespace JsonValueReaders
