#pragma once

#include "model/Program.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <optional>

// How the rules read the loosely typed values of the catalogue: a number may come as a JSON
// number, a boolean or a numeric text, and anything else that is present reads as 0. Missing
// and null values are "absent", which the rules tell apart from 0.
namespace ProgramValues {

// The value read as a number: absent for a missing or null value; a number as it is; true 1
// and false 0; text by its leading number ("12abc" is 12, "abc" is 0); lists and
// dictionaries 0.
std::optional<double> readNumber(const QJsonValue& value);
// The same for a stored attribute (an invalid QVariant is absent).
std::optional<double> readNumber(const QVariant& value);
// The number, 0 when absent.
double numberOrZero(const QJsonValue& value);
// The number truncated toward zero to a 64-bit integer, 0 when absent.
qint64 integerOrZero(const QJsonValue& value);

// The programme's "usageRights" when it is a dictionary; absent otherwise.
std::optional<QJsonObject> usageRights(const Program& program);
// "availableFrom" / "availableTo" of the programme's usage rights, absent when either the
// rights or the key are missing.
std::optional<double> availableFrom(const Program& program);
std::optional<double> availableTo(const Program& program);

// Whether the programme's source is exactly `source`.
bool hasSource(const Program& program, const QString& source);

// Milliseconds since 1970 as seconds since 1970, divided as floating point.
inline double secondsFromMillis(double milliseconds) { return milliseconds / 1000.0; }

} // namespace ProgramValues
