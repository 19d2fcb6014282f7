/*
 * Converts "m:s" or "h:m:s" text to seconds: "1:02:03" gives 3723 and "5:30" gives 330, while text
 * with one part or more than three parts gives 0.
 */
#include "helpers/Tools.h"

#include <QStringList>

namespace {

// The whole number a text starts with (after blanks, with an optional sign); 0 for none.
int leadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    // Only ASCII digits end the scan, so " 12x" reads as 12; a lone sign, no digits or a value
    // beyond int makes toInt fail and gives 0.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

int Tools::secondsForTimeString(const QString& timeString)
{
    const QStringList parts = timeString.split(QLatin1Char(':'));
    if (parts.size() == 2)
        return leadingInteger(parts[0]) * 60 + leadingInteger(parts[1]);
    if (parts.size() == 3)
        return leadingInteger(parts[0]) * 3600 + leadingInteger(parts[1]) * 60 + leadingInteger(parts[2]);
    return 0;
}
