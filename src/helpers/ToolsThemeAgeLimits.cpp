// The age limits a profile can have and the test that hides programmes rated at or above it.

#include "helpers/Tools.h"

#include "store/DataHandler.h"

#include <limits>

QStringList Tools::getAgeLimitArray()
{
    return {QStringLiteral("Ingen begrensning"), QStringLiteral("Skjul programmer 6 år +"),
            QStringLiteral("Skjul programmer 9 år +")};
}

QList<int> Tools::getAgeLimitValuesArray()
{
    return {0, 6, 9};
}

int Tools::getCurrentUserProgramsBlockedAge()
{
    return DataHandler::sharedDataHandler().getBlockedProgramsAge();
}

int Tools::getProgramAgeRate(const std::optional<QString>& rating)
{
    if (!rating || rating->isEmpty() || rating->toUpper() == QStringLiteral("A"))
        return -1;

    // The number the text begins with, as a C integer read would take it: blanks skipped, an
    // optional sign, then digits; 0 when no digit follows. Far too large values stop at the
    // ends of the integer range.
    const QString& text = *rating;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    if (negative)
        return int(std::max<qint64>(-value, std::numeric_limits<int>::min()));
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

bool Tools::shouldBlockProgramFromUser(const std::optional<QString>& rating)
{
    const int limit = getCurrentUserProgramsBlockedAge();
    return limit > 0 && getProgramAgeRate(rating) >= limit;
}
