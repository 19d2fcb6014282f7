/*
 * Small value checks and conversions with no shared state: a float comparison with a tolerance,
 * string tests, a list copy without one value and a colour's hex code.
 */
#include "helpers/CommonTools.h"

#include <QRegularExpression>

#include <cmath>

bool CommonTools::isValue(float value, float almostEqualTo, int tolerance)
{
    // The equality test lets equal infinities match where their difference would be NaN. Otherwise
    // 10.4 against 10 with a tolerance of 1 is true.
    return value == almostEqualTo || std::fabs(value - almostEqualTo) <= float(tolerance);
}

bool CommonTools::isStringNilOrEmpty(const QString& text)
{
    return text.isEmpty();
}

bool CommonTools::isStringOnlyDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]*$"));
    // An empty text matches, and $ also matches before one final line break, so "12\n" passes.
    return digits.match(text).hasMatch();
}

QVariantList CommonTools::arrayByRemovingObject(const QVariant& object, const QVariantList& array)
{
    QVariantList result = array;
    result.removeAll(object);
    return result;
}

QString CommonTools::stringFromColor(const QColor& color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toRgb();
    // Red gives "FF0000", and an invalid colour gives an empty string.
    return QStringLiteral("%1%2%3")
        .arg(int(std::lround(rgb.redF() * 255)), 2, 16, QLatin1Char('0'))
        .arg(int(std::lround(rgb.greenF() * 255)), 2, 16, QLatin1Char('0'))
        .arg(int(std::lround(rgb.blueF() * 255)), 2, 16, QLatin1Char('0'))
        .toUpper();
}
