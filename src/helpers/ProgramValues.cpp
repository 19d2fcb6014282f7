/*
 * Turns loose catalogue values into numbers. readNumber sorts a value by its JSON type and sends
 * text through leadingNumber. The other readers build on readNumber and keep absence apart from 0
 * until numberOrZero folds it in.
 */
#include "helpers/ProgramValues.h"

#include "model/JsonValueReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ProgramValues {

namespace {

// The leading decimal number of a text (after blanks): sign, digits, fraction, exponent.
// Read with Qt's locale-independent conversion, so the process locale cannot change it.
double leadingNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    // The start includes the sign, so "-3" reads as -3.
    const qsizetype start = i;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        return i - from;
    };
    qsizetype mantissa = digits();
    if (i < n && text.at(i) == u'.') {
        ++i;
        mantissa += digits();
    }
    // Without a digit before or after the point, as in "abc", "+" or ".", the result is 0.
    if (mantissa == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        // The exponent counts only with at least one digit, so "2e" and "2e+" both read as 2.
        if (digits() > 0)
            end = i;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

std::optional<double> readNumber(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::String:
        return leadingNumber(value.toString());
    default:
        // Arrays and objects are present values, so they read as 0, not as absent.
        return 0.0;
    }
}

std::optional<double> readNumber(const QVariant& value)
{
    // Checked before conversion so an invalid or null variant is absent rather than 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return readNumber(QJsonValue::fromVariant(value));
}

double numberOrZero(const QJsonValue& value)
{
    return readNumber(value).value_or(0.0);
}

qint64 integerOrZero(const QJsonValue& value)
{
    const double number = numberOrZero(value);
    if (!std::isfinite(number))
        return 0;
    // Casting a double outside the qint64 range is undefined, so the value is clamped first: 1e20
    // becomes 9.2e18.
    constexpr double limit = 9.2e18; // inside the 64-bit range
    // Truncation goes toward zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<qint64>(std::clamp(std::trunc(number), -limit, limit));
}

std::optional<QJsonObject> usageRights(const Program& program)
{
    return JsonValueReaders::readDictionary(program.usageRights());
}

std::optional<double> availableFrom(const Program& program)
{
    const auto rights = usageRights(program);
    // A missing key gives an undefined value, which readNumber reads as absent.
    return rights ? readNumber(rights->value(QStringLiteral("availableFrom"))) : std::nullopt;
}

std::optional<double> availableTo(const Program& program)
{
    const auto rights = usageRights(program);
    return rights ? readNumber(rights->value(QStringLiteral("availableTo"))) : std::nullopt;
}

bool hasSource(const Program& program, const QString& source)
{
    return program.source() == source;
}

} // namespace ProgramValues
