// Colours written as hexadecimal text in the bundle's colour sets, and the shade variants the
// views draw pressed and highlighted states with.

#include "helpers/Tools.h"

#include <algorithm>

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// One two-digit pair (upper case); a pair that is not two hexadecimal digits counts as 0.
int hexPair(QStringView pair)
{
    const int high = hexDigit(pair[0]);
    const int low = hexDigit(pair[1]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

// Each of red, green and blue moved by `step` and kept from going below 0 (only that bound: a
// lighter colour may leave the usual range, which QColor keeps as an extended colour).
QColor shifted(const QColor& color, float step)
{
    if (!color.isValid())
        return QColor(Qt::transparent);
    const QColor rgb = color.toRgb();
    const auto moved = [step](float component) { return std::max(0.0f, component + step); };
    return QColor::fromRgbF(moved(rgb.redF()), moved(rgb.greenF()), moved(rgb.blueF()), rgb.alphaF());
}

} // namespace

QColor Tools::colorWithHexString(const std::optional<QString>& hex)
{
    const QColor black(Qt::black);
    if (!hex)
        return black;
    QString digits = hex->trimmed().toUpper();
    if (digits.size() < 6)
        return black;
    if (digits.startsWith(QStringLiteral("0X")))
        digits.remove(0, 2);
    if (digits.size() != 6)
        return black;
    const QStringView view(digits);
    return QColor(hexPair(view.mid(0, 2)), hexPair(view.mid(2, 2)), hexPair(view.mid(4, 2)));
}

QColor Tools::getDarkerColor(const QColor& color)
{
    return shifted(color, -0.1f);
}

QColor Tools::getLighterColor(const QColor& color)
{
    return shifted(color, 0.1f);
}
