/*
 * Pins three text forms that StringHelper builds from a count of seconds: a clock reading, a
 * remaining-time phrase in the largest unit that fits, and a compact timestamp. It also checks
 * that every unit word the phrases use is in the app's localized strings. word() from the test
 * support turns a key into its localized text, so the expected phrases follow the translation.
 */
#include "helpers/StringHelper.h"

#include "HelpersTestSupport.h"

#include "platform/core/Calendar.h"

#include <gtest/gtest.h>

using namespace helperstest;

TEST(StringHelperTest, ClockText)
{
    struct Case {
        std::int32_t seconds;
        bool forceHours;
        const char* expected;
    };
    // Under an hour only minutes and seconds show unless forceHours is set, so 75 gives "01:15",
    // or "00:01:15" when forced. From 3600 on, hours always show; 3725 is 1 h 2 min 5 s. 86400
    // still reads "24:00:00", and any negative count gives "00:00".
    const Case cases[] = {
        { 59, false, "00:59" },      { 60, false, "01:00" },       { 75, false, "01:15" },
        { 75, true, "00:01:15" },    { 600, false, "10:00" },      { 3599, false, "59:59" },
        { 3600, false, "01:00:00" }, { 3725, false, "01:02:05" },  { 36000, false, "10:00:00" },
        { 86400, false, "24:00:00" }, { 0, false, "00:00" },       { 0, true, "00:00:00" },
        { -5, false, "00:00" },      { -3725, false, "00:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper::convertSecondsToTimeString(c.seconds, c.forceHours), QString::fromUtf8(c.expected))
            << c.seconds << (c.forceHours ? " forced" : "");
}

TEST(StringHelperTest, BeyondADayTheValueIsAWallClockTime)
{
    // Past a day, 86401 is read as a moment since 1 Jan 1970 UTC and shown in the device zone.
    // 00:00:01 UTC on 2 Jan is 09:00 in Tokyo, and forceHours has no effect on this form.
    platform::ScopedDeviceTimeZone tokyo(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    EXPECT_EQ(StringHelper::convertSecondsToTimeString(86401, false), QStringLiteral("09:00")) << "2 Jan 1970 00:00:01 UTC";
    EXPECT_EQ(StringHelper::convertSecondsToTimeString(1688212800, true), QStringLiteral("21:00"));
}

TEST(StringHelperTest, RemainingTimeCrossesItsUnits)
{
    constexpr std::int32_t day = 86400;
    struct Case {
        std::int32_t seconds;
        int count;
        const char* unitKey;
    };
    // Each unit starts at its own threshold and counts whole units rounded down: 119 s is 1
    // minute, 59 days are 8 weeks, 60 days are 2 months and 364 days are 12 months. "Seconds" and
    // "Years" stay plural even for 0 or 1.
    const Case cases[] = {
        { 0, 0, "Seconds" },
        { 1, 1, "Seconds" },
        { 59, 59, "Seconds" },
        { 60, 1, "Minute" },
        { 119, 1, "Minute" },
        { 120, 2, "Minutes" },
        { 3599, 59, "Minutes" },
        { 3600, 1, "Hour" },
        { 7200, 2, "Hours" },
        { 86399, 23, "Hours" },
        { day, 1, "Day" },
        { 14 * day - 3600, 13, "Days" },
        { 14 * day, 2, "Weeks" },
        { 59 * day, 8, "Weeks" },
        { 60 * day, 2, "Months" },
        { 364 * day, 12, "Months" },
        { 365 * day, 1, "Years" },
        { 2 * 365 * day + day, 2, "Years" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper::translateTimeIntoStrings(c.seconds), QStringLiteral("%1 %2").arg(c.count).arg(word(c.unitKey)))
            << c.seconds;

    // With the second argument true the count is in days only, so one hour gives "0 Days".
    EXPECT_EQ(StringHelper::translateTimeIntoStrings(3600, true), QStringLiteral("0 %1").arg(word("Days")));
    EXPECT_EQ(StringHelper::translateTimeIntoStrings(day, true), QStringLiteral("1 %1").arg(word("Day")));
    EXPECT_EQ(StringHelper::translateTimeIntoStrings(3600, false), QStringLiteral("1 %1").arg(word("Hour")));
}

TEST(StringHelperTest, EveryUnitWordIsInTheAppsStrings)
{
    for (const char* key : { "Seconds", "Minute", "Minutes", "Hour", "Hours", "Day", "Days", "Week", "Weeks",
                             "Month", "Months", "Years", "Remaining", "Rights expired", "Always available",
                             "Not available", "Available at date", "Episode", "ZUL1", "ZUL2", "ZUL3", "ZUL Pobbo" })
        EXPECT_TRUE(platform::LocalizedStrings::main().contains(QString::fromUtf8(key))) << key;
    EXPECT_EQ(word("Days"), QStringLiteral("dager"));
}

TEST(StringHelperTest, TimestampText)
{
    struct Case {
        std::int32_t seconds;
        const char* expected;
    };
    // Hours and minutes are left out when they are zero, but seconds always show: 3600 gives
    // "01h00s" and 0 gives "00s".
    const Case cases[] = {
        { 3725, "01h02m05s" }, { 65, "01m05s" }, { 0, "00s" }, { 3600, "01h00s" }, { 36610, "10h10m10s" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringHelper::convertSecondsToTimestampString(c.seconds), QString::fromUtf8(c.expected)) << c.seconds;
}
