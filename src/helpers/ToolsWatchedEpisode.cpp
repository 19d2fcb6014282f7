// Whether an episode the child watched earlier can still be played, judged from the
// availability window stored with it.

#include "helpers/Tools.h"

#include "helpers/ProgramValues.h"

#include <QJsonObject>

bool Tools::checkIfWatchedEpisodeIsAvailable(const QVariant& availableFrom, const QVariant& availableTo)
{
    const auto from = ProgramValues::readNumber(availableFrom);
    const auto to = ProgramValues::readNumber(availableTo);
    const auto asInteger = [](const std::optional<double>& value) {
        return value ? ProgramValues::integerOrZero(*value) : qint64(0);
    };
    // A window negative at both ends stands for "always available".
    if (asInteger(from) < 0 && asInteger(to) < 0)
        return true;

    QJsonObject rights;
    if (from)
        rights.insert(QStringLiteral("availableFrom"), *from);
    if (to)
        rights.insert(QStringLiteral("availableTo"), *to);
    Program program;
    program.setIsAvailable(true);
    program.setUsageRights(rights);
    return isProgramAvailable(program);
}
