/*
 * Checks the CommonTools guide rules: programme length in whole and five-minute-rounded minutes,
 * the ended, now and later states, positions in the three-hour live buffer, guide times shown in
 * Oslo time, and the broadcasting hours. Times are set against the TestLoop clock with msFromNow,
 * which takes seconds, so each test makes a TestLoop before building programmes. scheduled sets
 * the planned start used by the state rules; onAir sets the actual start used by the buffer rules.
 */
#include "helpers/Tools.h"

#include "HelpersTestSupport.h"

#include "platform/core/Calendar.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace helperstest;

namespace {

constexpr double minuteMs = 60 * 1000.0;

Program scheduled(std::optional<double> plannedStart, std::optional<double> duration)
{
    Program program;
    program.setPlannedStart(plannedStart);
    program.setDuration(duration);
    return program;
}

Program onAir(std::optional<double> actualStart, std::optional<double> duration)
{
    Program program;
    program.setActualStart(actualStart);
    program.setDuration(duration);
    return program;
}

} // namespace

TEST(ProgrammeGuideRuleTest, LengthInMinutesRoundedUpAndToFiveMinutes)
{
    // The entries run from the block's start to 50 + 12 = 62 minutes after it. With no duration of
    // its own the block lasts 62 minutes, which rounds up to 65.
    const QJsonObject lastEntry { { "plannedStart", 1000000.0 + 50 * minuteMs }, { "duration", 12 * minuteMs } };
    Program block = scheduled(1000000, std::nullopt);
    block.setEpgEntries(QJsonArray { QJsonObject { { "plannedStart", 1000000 }, { "duration", 50 * minuteMs } }, lastEntry });
    Program blockWithDuration = block;
    blockWithDuration.setDuration(10 * minuteMs);
    Program emptyBlock = scheduled(1000000, 0);
    emptyBlock.setEpgEntries(QJsonArray());

    struct Case {
        const char* what;
        Program program;
        std::int64_t minutes;
        std::int64_t roundedMs;
    };
    // Minutes round up, so 1 ms counts as 1 and 60001 ms as 2. The rounded length is the next
    // multiple of five minutes: 42 gives 45 (2700000 ms), 1 and 2 give 5 (300000 ms), and 0 stays
    // 0.
    const Case cases[] = {
        { "42 minutes", scheduled(0, 42 * minuteMs), 42, 2700000 },
        { "45 minutes stay", scheduled(0, 45 * minuteMs), 45, 2700000 },
        { "1 minute", scheduled(0, minuteMs), 1, 300000 },
        { "1 ms is a started minute", scheduled(0, 1), 1, 300000 },
        { "a minute and 1 ms", scheduled(0, minuteMs + 1), 2, 300000 },
        { "0 ms", scheduled(0, 0), 0, 0 },
        { "no duration", scheduled(0, std::nullopt), 0, 0 },
        { "block up to the end of its last entry", block, 62, 65 * 60000 },
        { "a block's own duration wins", blockWithDuration, 10, 10 * 60000 },
        { "block without entries", emptyBlock, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonTools::getProgramDurationInMinutes(c.program), c.minutes) << c.what;
        EXPECT_EQ(CommonTools::getRoundedProgramDuration(c.program), c.roundedMs) << c.what;
    }
}

TEST(ProgrammeGuideRuleTest, ExactlyOneStateHoldsAtEveryMoment)
{
    TestLoop loop;
    const Program nextAtNow = scheduled(msFromNow(0), 30 * minuteMs);
    const Program nextLater = scheduled(msFromNow(60), 30 * minuteMs);
    enum State { ended, now, later };
    struct Case {
        const char* what;
        Program program;
        const Program* next;
        State state;
    };
    // A next programme that has already started ends this one whatever its own length, and one
    // starting later keeps it running past its own 5 minutes. Without a next programme the rounded
    // length decides: 2 minutes rounds to 5, so a start 4 minutes ago is now and 5 minutes ago is
    // ended. No planned start counts as ended.
    const Case cases[] = {
        { "next starts exactly now", scheduled(msFromNow(-600), 30 * minuteMs), &nextAtNow, ended },
        { "the next one itself", nextAtNow, nullptr, now },
        { "next starts in a minute", scheduled(msFromNow(-600), 5 * minuteMs), &nextLater, now },
        { "rounded length not over", scheduled(msFromNow(-4 * 60), 2 * minuteMs), nullptr, now },
        { "rounded length over", scheduled(msFromNow(-5 * 60), 2 * minuteMs), nullptr, ended },
        { "0 ms ends at its start", scheduled(msFromNow(0), 0), nullptr, ended },
        { "starts in a second", scheduled(msFromNow(1), 30 * minuteMs), nullptr, later },
        { "no planned start", scheduled(std::nullopt, 30 * minuteMs), nullptr, ended },
    };
    for (const Case& c : cases) {
        const bool isEnded = CommonTools::isProgramEnded(c.program, c.next);
        const bool isNow = CommonTools::isProgramNow(c.program, c.next);
        const bool isLater = CommonTools::isProgramLater(c.program, c.next);
        // Summing the three flags checks that exactly one state holds, never two and never none.
        EXPECT_EQ(isEnded + isNow + isLater, 1) << c.what;
        EXPECT_EQ(isEnded, c.state == ended) << c.what;
        EXPECT_EQ(isNow, c.state == now) << c.what;
        EXPECT_EQ(isLater, c.state == later) << c.what;
    }

    // The event channel ignores the following programme.
    const Program longOne = scheduled(msFromNow(-600), 30 * minuteMs);
    // On event_alle the next programme is ignored, so the 30-minute programme that started 10
    // minutes ago is still now. On another channel the started next programme ends it.
    EXPECT_TRUE(CommonTools::isProgramNow(longOne, &nextAtNow, QStringLiteral("event_alle")));
    EXPECT_FALSE(CommonTools::isProgramNow(longOne, &nextAtNow, QStringLiteral("zulpobbo")));
}

TEST(LiveBufferRuleTest, SecondsFromTheStartOfTheThreeHourBuffer)
{
    TestLoop loop;
    const std::int32_t none = CommonTools::noValueInLiveBuffer;
    // The no-value marker is the largest 32-bit int.
    EXPECT_EQ(none, 2147483647);
    struct Case {
        const char* what;
        Program program;
        std::int32_t passed;
        std::int32_t remaining;
    };
    // Passed seconds count from the buffer start 10800 s ago: 0 at that moment, 1 for 1.5 s later
    // (truncated), and 10800 for now. Remaining seconds are how far the programme's end lies past
    // the buffer start, so a 60 s programme started 10801 s ago has 59. A future start, an end
    // before the buffer, or a programme still running gives the marker.
    const Case cases[] = {
        { "started exactly three hours ago, 1 h long", onAir(msFromNow(-10800), 3600000), 0, 3600 },
        { "started a second too early", onAir(msFromNow(-10801), 60000), none, 59 },
        { "started 1.5 s into the buffer", onAir(msFromNow(-10798.5), 0), 1, 1 },
        { "started now", onAir(msFromNow(0), 0), 10800, 10800 },
        { "starts in a second", onAir(msFromNow(1), 0), none, none },
        { "still running", onAir(msFromNow(-600), 3600000), 10200, none },
        { "ended before the buffer", onAir(msFromNow(-20000), 1000000), none, none },
        { "no actual start", onAir(std::nullopt, 1000), none, none },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonTools::secondsPassedThreeHoursToNow(&c.program), c.passed) << c.what;
        EXPECT_EQ(CommonTools::secondsRemainingInLiveBuffer(&c.program), c.remaining) << c.what;
    }
    // A null programme gives the marker for both values.
    EXPECT_EQ(CommonTools::secondsPassedThreeHoursToNow(nullptr), none);
    EXPECT_EQ(CommonTools::secondsRemainingInLiveBuffer(nullptr), none);
}

TEST(NorwegianTimeTest, GuideTimesAreOsloTimeWhateverTheDeviceZone)
{
    ASSERT_TRUE(platform::Calendar::hasOsloTimeZone());
    // The device zone is set to Tokyo to show it has no effect; summer and winter results differ
    // by Oslo's daylight-saving hour.
    platform::ScopedDeviceTimeZone tokyo(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    const QString hhmm = QStringLiteral("HH:mm");
    EXPECT_EQ(Tools::getLocalFormatedTimeFromTimeInMS(1688212800000.0, hhmm), QStringLiteral("14:00")) << "summer";
    EXPECT_EQ(Tools::getLocalFormatedTimeFromTimeInMS(1704110400000.0, hhmm), QStringLiteral("13:00")) << "winter";
    // A number given as text is parsed the same way as the number.
    EXPECT_EQ(Tools::getLocalFormatedTimeFromTimeInMS(QJsonValue(QStringLiteral("1688212800000")), hhmm),
              QStringLiteral("14:00"))
        << "a number given as text";
    // A null value is taken as time zero, which shows as 01:00 in Oslo.
    EXPECT_EQ(Tools::getLocalFormatedTimeFromTimeInMS(QJsonValue(QJsonValue::Null), hhmm), QStringLiteral("01:00"))
        << "no value is 1970";
    // The names are Norwegian, and 12:00 UTC on 1 July 2023 shows as 14:00.
    EXPECT_EQ(Tools::getLocalFormatedTimeFromDate(QDateTime(QDate(2023, 7, 1), QTime(12, 0), Qt::UTC),
                                                  QStringLiteral("EEEE d. MMMM HH:mm")),
              QStringLiteral("lørdag 1. juli 14:00"));
}

TEST(OnAirHoursTest, BroadcastingStrictlyBetweenHalfPastSixAndHalfPastSeven)
{
    platform::ScopedDeviceTimeZone utc(QTimeZone::utc());
    TestLoop loop;
    struct Case {
        QTime time;
        bool onAir;
    };
    // Both ends are exclusive: 06:30:00 and 19:30:00 are off air, while one second inside each is
    // on air.
    const Case cases[] = {
        { QTime(6, 30), false }, { QTime(6, 30, 1), true }, { QTime(12, 0), true },
        { QTime(19, 29, 59), true }, { QTime(19, 30), false }, { QTime(2, 0), false },
    };
    for (const Case& c : cases) {
        loop.setNow(QDateTime(QDate(2026, 1, 12), c.time, Qt::UTC));
        EXPECT_EQ(CommonTools::isPobboBroadcasting(), c.onAir) << c.time.toString().toStdString();
    }
    // The same UTC noon is then checked again with the device zone moved.
    platform::ScopedDeviceTimeZone tokyo(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    loop.setNow(QDateTime(QDate(2026, 1, 12), QTime(12, 0), Qt::UTC)); // 21:00 in Tokyo
    EXPECT_FALSE(CommonTools::isPobboBroadcasting()) << "the device's zone decides";
}
