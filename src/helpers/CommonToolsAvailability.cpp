// Whether a programme may be shown and played, and the availability text of the player.

#include "helpers/CommonTools.h"

#include "helpers/ProgramValues.h"
#include "helpers/StringHelper.h"
#include "helpers/TextFormat.h"
#include "model/JsonValueReaders.h"
#include "model/ProgramSource.h"
#include "platform/core/Calendar.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/MainLoop.h"

#include <cmath>

using namespace ProgramValues;
using platform::localizedString;

namespace {

double nowSeconds()
{
    return platform::MainLoop::nowSeconds();
}

// Beyond these many seconds left the text no longer counts down.
constexpr double fourDays = (3 + 1) * 86400.0;
constexpr double fiveYears = 5 * 31536000.0;

// "Available at date" with the first day of the programme in the device's time zone.
QString availableAtDateText(double availableFromMillis)
{
    const auto date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(availableFromMillis)), Qt::UTC);
    const QString day = platform::Calendar::current().format(date, QStringLiteral("dd. MMM"));
    return TextFormat::fill(localizedString(QStringLiteral("Available at date")), { day });
}

} // namespace

bool CommonTools::isGeoblocked(const Program& program)
{
    const auto rights = usageRights(program);
    if (!rights)
        return false;
    if (hasSource(program, ProgramSource::live) || hasSource(program, ProgramSource::event))
        return true;
    return JsonValueReaders::toBoolean(rights->value(QStringLiteral("geoblocked")));
}

bool CommonTools::isProgramAvailable(const Program& program)
{
    if (hasSource(program, ProgramSource::live))
        return true;
    if (hasSource(program, ProgramSource::event))
        return isEventProgramInLiveBuffer(program);

    // A programme without a start of its rights (or with 0) has never started.
    const auto from = availableFrom(program);
    const bool started = from && *from != 0 && secondsFromMillis(*from) - nowSeconds() <= 0;
    return started && !isProgramExpired(program);
}

bool CommonTools::isEventProgramInLiveBuffer(const Program& program)
{
    if (!hasSource(program, ProgramSource::event))
        return false;
    const auto rights = usageRights(program);
    if (!rights)
        return false;
    const QJsonValue fromValue = rights->value(QStringLiteral("availableFrom"));
    const QJsonValue toValue = rights->value(QStringLiteral("availableTo"));
    if (!readNumber(fromValue) || !readNumber(toValue))
        return false;
    // The event window is kept in whole seconds.
    const double start = static_cast<double>(integerOrZero(fromValue) / 1000);
    const double end = static_cast<double>(integerOrZero(toValue) / 1000);
    const double now = nowSeconds();
    return now > start && now < end;
}

bool CommonTools::isProgramExpired(const Program& program)
{
    const auto to = availableTo(program);
    if (!to || *to == 0)
        return false;
    return secondsFromMillis(*to) < nowSeconds();
}

QString CommonTools::getAvailabilityText(const Program& program, bool useDaysLimit)
{
    const double from = availableFrom(program).value_or(0);
    if (secondsFromMillis(from) > nowSeconds())
        return availableAtDateText(from);

    // An "availableTo" of 0 means the same as none: such a programme plays, so the text must
    // not call its rights expired.
    const auto to = availableTo(program);
    if (to && *to != 0) {
        const double left = secondsFromMillis(*to) - nowSeconds();
        if (left < 0)
            return localizedString(QStringLiteral("Rights expired"));
        if ((useDaysLimit && left > fourDays) || left > fiveYears)
            return localizedString(QStringLiteral("Always available"));
        return QStringLiteral("%1 %2").arg(StringHelper::translateTimeIntoStrings(static_cast<std::int32_t>(left)),
                                           localizedString(QStringLiteral("Remaining")));
    }

    const bool available = JsonValueReaders::toBoolean(program.value(Program::Field::isAvailable));
    return localizedString(available ? QStringLiteral("Always available") : QStringLiteral("Not available"));
}

bool CommonTools::isProgramNotAvailableYet(const Program& program)
{
    if (hasSource(program, ProgramSource::live) || hasSource(program, ProgramSource::event))
        return false;
    if (program.mediaUrl())
        return false;
    const auto from = availableFrom(program);
    return from && secondsFromMillis(*from) > nowSeconds();
}

bool CommonTools::isProgramSeries(const Program& program)
{
    const auto seriesId = program.seriesId();
    return seriesId && !seriesId->isEmpty();
}

bool CommonTools::isProgramRatedA(const QString& legalAge)
{
    return legalAge.isEmpty() || legalAge.toUpper() == u"A";
}
