// The programme guide's rules: lengths, ended / now / later, the three-hour live buffer and
// Norwegian clock times.

#include "helpers/CommonTools.h"

#include "helpers/ProgramValues.h"
#include "platform/core/Calendar.h"
#include "platform/core/MainLoop.h"

#include <cmath>

using namespace ProgramValues;

namespace {

// Length of the live buffer in seconds: three hours.
constexpr double liveBufferSeconds = 3 * 3600.0;

double nowSeconds()
{
    return platform::MainLoop::nowSeconds();
}

// The start of the live buffer: three hours before now, by the device's calendar.
double liveBufferStartSeconds()
{
    const QDateTime now = platform::MainLoop::now();
    // Counted back from the main loop's current time with QDateTime::addSecs, then turned into
    // seconds since the epoch.
    return static_cast<double>(now.addSecs(-static_cast<qint64>(liveBufferSeconds)).toMSecsSinceEpoch()) / 1000.0;
}

double plannedStartMillis(const Program& program)
{
    return numberOrZero(program.value(Program::Field::plannedStart));
}

// Seconds from the buffer's start to `time`, when `time` lies inside the buffer.
std::int32_t secondsIntoLiveBuffer(double time)
{
    const double start = liveBufferStartSeconds();
    // With now at 12:00 the buffer starts at 09:00. A time of 10:30 gives 5400, and a time before
    // 09:00 or after now gives noValueInLiveBuffer.
    if (start <= time && time <= nowSeconds())
        return static_cast<std::int32_t>(time - start);
    return CommonTools::noValueInLiveBuffer;
}

} // namespace

std::int64_t CommonTools::getProgramDurationInMinutes(const Program& program)
{
    std::int64_t duration = integerOrZero(program.value(Program::Field::duration));
    // A zero or missing duration is taken from the epg entries instead: the last entry's planned
    // start plus its duration, minus this programme's planned start.
    if (duration == 0) {
        // A block of programmes spans to the end of its last entry.
        const auto entries = program.epgEntries();
        if (entries && !entries->isEmpty()) {
            const Program last(entries->last().toObject());
            duration = integerOrZero(last.value(Program::Field::plannedStart))
                + integerOrZero(last.value(Program::Field::duration))
                - integerOrZero(program.value(Program::Field::plannedStart));
        }
    }
    // Single precision, as the guide has always measured its slots.
    const float minutes = static_cast<float>(duration) / 1000.0f / 60.0f;
    // Milliseconds to minutes, rounded up: 5400000 gives 90, and 90001 gives 2.
    return static_cast<std::int64_t>(std::ceil(minutes));
}

std::int64_t CommonTools::getRoundedProgramDuration(const Program& program)
{
    std::int64_t minutes = getProgramDurationInMinutes(program);
    // Rounds up to a whole five minutes and returns milliseconds: 62 minutes becomes 65, so
    // 3900000, while 60 stays 60.
    if (minutes % 5 != 0)
        minutes = minutes - minutes % 5 + 5;
    return minutes * 60 * 1000;
}

bool CommonTools::isProgramEnded(const Program& program, const Program* nextProgram)
{
    // The end is the next programme's planned start when one is given. Otherwise it is the
    // programme's own planned start plus the rounded duration, so a 62-minute slot ends 65 minutes
    // after its start.
    const double endMillis = nextProgram
        ? plannedStartMillis(*nextProgram)
        : plannedStartMillis(program) + static_cast<double>(getRoundedProgramDuration(program));
    return secondsFromMillis(endMillis) <= nowSeconds();
}

bool CommonTools::isProgramNow(const Program& program, const Program* nextProgram)
{
    // Now means started and not ended, and later means neither, so each programme is exactly one
    // of ended, now or later.
    return !isProgramEnded(program, nextProgram) && secondsFromMillis(plannedStartMillis(program)) <= nowSeconds();
}

bool CommonTools::isProgramLater(const Program& program, const Program* nextProgram)
{
    return !isProgramEnded(program, nextProgram) && !isProgramNow(program, nextProgram);
}

bool CommonTools::isProgramNow(const Program& program, const Program* nextProgram, const QString& channelId)
{
    // For "event_alle" the next programme is not passed on, so the end comes from the programme's
    // own rounded duration.
    if (channelId == u"event_alle")
        return isProgramNow(program);
    return isProgramNow(program, nextProgram);
}

std::int32_t CommonTools::secondsPassedThreeHoursToNow(const Program* program)
{
    if (!program)
        return noValueInLiveBuffer;
    // Measured from the actual start, not the planned one. A null program gives
    // noValueInLiveBuffer.
    return secondsIntoLiveBuffer(secondsFromMillis(numberOrZero(program->value(Program::Field::actualStart))));
}

std::int32_t CommonTools::secondsRemainingInLiveBuffer(const Program* program)
{
    if (!program)
        return noValueInLiveBuffer;
    // The end is the actual start plus the duration. The result is that end's distance from the
    // buffer's start, so there is a value only when the end lies within the last three hours.
    const double end = secondsFromMillis(numberOrZero(program->value(Program::Field::actualStart)))
        + secondsFromMillis(numberOrZero(program->value(Program::Field::duration)));
    return secondsIntoLiveBuffer(end);
}

QString CommonTools::getLocalFormatedTimeFromTimeInMS(double timeInMS, const QString& format)
{
    // NaN or infinite input prints the epoch.
    if (!std::isfinite(timeInMS))
        timeInMS = 0;
    // Floor, not truncation, so −1.5 ms becomes −2.
    const auto time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(timeInMS)), Qt::UTC);
    return platform::Calendar::norway().format(time, format);
}

QString CommonTools::getLocalFormatedTimeFromTimeInMS(const QJsonValue& timeInMS, const QString& format)
{
    return getLocalFormatedTimeFromTimeInMS(numberOrZero(timeInMS), format);
}

QString CommonTools::getLocalFormatedTimeFromDate(const QDateTime& date, const QString& format)
{
    return getLocalFormatedTimeFromTimeInMS(static_cast<double>(date.toMSecsSinceEpoch()), format);
}

bool CommonTools::isPobboBroadcasting()
{
    // The fixed on-air hours, kept as seconds after midnight.
    constexpr int opens = 23400;  // 06:30
    // Both bounds are strict: at exactly 06:30:00 or 19:30:00 this gives false. Both dates are
    // today's, built from now's components with the hour and minute replaced.
    constexpr int closes = 70200; // 19:30
    const platform::Calendar calendar = platform::Calendar::current();
    const QDateTime now = platform::MainLoop::now();
    const auto at = [&](int secondsOfDay) {
        platform::DateComponents components = calendar.components(now);
        components.hour = secondsOfDay / 3600;
        components.minute = secondsOfDay % 3600 / 60;
        components.second = 0;
        return calendar.date(components);
    };
    return now > at(opens) && now < at(closes);
}
