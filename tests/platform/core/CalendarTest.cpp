/*
 * Checks the platform Calendar and DateFormat against fixed instants built by the utc helper. The
 * cases cover field overflow, weekday numbering, the device zone and loop clock, daylight-saving
 * edges in Oslo and Sao Paulo, day counting, Norwegian names, and Unicode pattern formatting and
 * parsing. Tests that need Oslo use a fixture whose SetUp stops the test when that zone is not
 * installed, so the host gives one clear message instead of many wrong times. Every expected value
 * is a UTC instant, so the zone under test shows only through its offset.
 */
#include <gtest/gtest.h>

#include "platform/core/Calendar.h"
#include "platform/core/DateFormat.h"
#include "platform/core/MainLoop.h"

#include "support/TestLoop.h"

using platform::Calendar;
using platform::DateComponents;
using platform::DateFormat;
using platform::ScopedDeviceTimeZone;

namespace {

// Builds an instant from UTC fields, with the time defaulting to midnight, so expected values
// never depend on the host zone.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

class NorwayCalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Calendar::hasOsloTimeZone())
            << "The time zone Europe/Oslo is missing: install the tzdata package";
    }
    // Built for each test after SetUp's check; every Oslo test reads its zone and Norwegian names
    // through this member.
    Calendar oslo = Calendar::norway();
};

} // namespace

TEST(CalendarTest, ComponentsOverflowIntoTheNextFieldLikeThePhoneCalendar)
{
    struct Case {
        const char* what;
        DateComponents in;
        QDateTime expected;
    };
    // Out-of-range fields roll into the next larger field: day 36 of December 2023 is 31 days plus
    // 5, so 5 January 2024. Month 0 is December of the year before. Day 0 of March 2024 is 29
    // February, so day -1 is 28 February. Minute 90 with second -1 is 01:30:00 less one second,
    // which is 01:29:59.
    const Case cases[] = {
        { "day 32 of January", { .year = 2023, .month = 1, .day = 32 }, utc(2023, 2, 1) },
        { "29 February, common year", { .year = 2023, .month = 2, .day = 29 }, utc(2023, 3, 1) },
        { "29 February, leap year", { .year = 2024, .month = 2, .day = 29 }, utc(2024, 2, 29) },
        { "28 December + 8 days", { .year = 2023, .month = 12, .day = 36 }, utc(2024, 1, 5) },
        { "month 13", { .year = 2023, .month = 13, .day = 5 }, utc(2024, 1, 5) },
        { "month 0", { .year = 2023, .month = 0, .day = 5 }, utc(2022, 12, 5) },
        { "hour 24", { .year = 2023, .month = 12, .day = 31, .hour = 24 }, utc(2024, 1, 1) },
        { "day 0 of March", { .year = 2024, .month = 3, .day = 0 }, utc(2024, 2, 29) },
        { "day 0 of January", { .year = 2024, .month = 1, .day = 0 }, utc(2023, 12, 31) },
        { "day -1", { .year = 2024, .month = 3, .day = -1 }, utc(2024, 2, 28) },
        { "hour -1", { .year = 2024, .month = 1, .day = 1, .hour = -1 }, utc(2023, 12, 31, 23) },
        { "minute 90, second -1", { .year = 2024, .month = 1, .day = 1, .minute = 90, .second = -1 },
          utc(2024, 1, 1, 1, 29, 59) },
    };
    // UTC keeps daylight-saving shifts out of these cases, so only the overflow arithmetic is
    // checked.
    const Calendar calendar(QTimeZone::utc());
    for (const Case& c : cases)
        EXPECT_EQ(calendar.date(c.in), c.expected) << c.what;
}

TEST(CalendarTest, ComponentsOfADateIncludeThePhoneWeekday)
{
    const Calendar calendar(QTimeZone::utc());
    const DateComponents monday = calendar.components(utc(2026, 1, 12, 10, 5, 7));
    // Weekday counts from 1 for Sunday, so Monday 12 January is 2 and Saturday 17 January is 7.
    EXPECT_EQ(monday, (DateComponents { .year = 2026, .month = 1, .day = 12, .hour = 10, .minute = 5, .second = 7, .weekday = 2 }));
    EXPECT_EQ(calendar.components(utc(2026, 1, 11)).weekday, 1) << "Sunday";
    EXPECT_EQ(calendar.components(utc(2026, 1, 17)).weekday, 7) << "Saturday";
}

TEST(CalendarTest, DeviceZoneIsSettableAndNowIsTheLoopClock)
{
    TestLoop loop; // Monday 2026-01-12 10:00 UTC
    // Calendar::now reads the main loop's clock, so the virtual time set by TestLoop decides what
    // today is.
    EXPECT_EQ(Calendar::now(), platform::MainLoop::now());
    {
        ScopedDeviceTimeZone tokyo(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
        EXPECT_EQ(Calendar::current().timeZone().id(), QByteArrayLiteral("Asia/Tokyo"));
        // Tokyo is UTC+9: 10:00 UTC is 19:00 on 12 January there, and that day's midnight is 15:00
        // UTC on 11 January. Five hours later it is 15:00 UTC, already 00:00 on 13 January in
        // Tokyo, so today starts at 15:00 UTC on 12 January.
        EXPECT_EQ(Calendar::current().startOfToday(), utc(2026, 1, 11, 15));
        loop.advance(5 * 3600);
        EXPECT_EQ(Calendar::current().startOfToday(), utc(2026, 1, 12, 15)) << "15:00 UTC is midnight in Tokyo";
    }
    EXPECT_EQ(Calendar::current().timeZone(), QTimeZone::systemTimeZone());
}

TEST(CalendarTest, InvalidZoneFallsBackToUtcAndInvalidTimesGiveNothing)
{
    // A zone with no id is replaced by UTC. Invalid instants give an empty string, an invalid
    // start of day and zero days, never an error.
    const Calendar calendar { QTimeZone() };
    EXPECT_EQ(calendar.timeZone(), QTimeZone::utc());
    EXPECT_TRUE(calendar.format(QDateTime(), QStringLiteral("HH:mm")).isEmpty());
    EXPECT_FALSE(calendar.startOfDay(QDateTime()).isValid());
    EXPECT_EQ(calendar.wholeDaysBetween(QDateTime(), utc(2024, 1, 1)), 0);
}

TEST_F(NorwayCalendarTest, OsloIsOneHourAheadInWinterAndTwoInSummer)
{
    EXPECT_EQ(oslo.format(utc(2024, 1, 15, 10), QStringLiteral("HH:mm")), QStringLiteral("11:00"));
    EXPECT_EQ(oslo.format(utc(2024, 7, 1, 10), QStringLiteral("HH:mm")), QStringLiteral("12:00"));
    // z gives the zone abbreviation and xxx the offset written with a colon.
    EXPECT_EQ(oslo.format(utc(2024, 7, 1, 10), QStringLiteral("HH:mm z xxx")), QStringLiteral("12:00 CEST +02:00"));
    // The last Sunday of March: 01:00 UTC is 02:00 CET becoming 03:00 CEST.
    EXPECT_EQ(oslo.format(utc(2024, 3, 31, 0, 59), QStringLiteral("HH:mm")), QStringLiteral("01:59"));
    // On that day no local time from 02:00 to 02:59 exists, so the minute after 01:59 reads 03:00.
    EXPECT_EQ(oslo.format(utc(2024, 3, 31, 1, 0), QStringLiteral("HH:mm")), QStringLiteral("03:00"));
}

TEST_F(NorwayCalendarTest, WallClockTimesAroundTheDaylightSavingChanges)
{
    // Local midnight on 31 March is still winter time, UTC+1, so the day starts at 23:00 UTC on
    // the day before.
    EXPECT_EQ(oslo.startOfDay(utc(2024, 3, 31, 12)), utc(2024, 3, 30, 23));
    // 03:30 at UTC+2 is 01:30 UTC.
    EXPECT_EQ(oslo.date({ .year = 2024, .month = 3, .day = 31, .hour = 2, .minute = 30 }), utc(2024, 3, 31, 1, 30))
        << "a skipped 02:30 is 03:30 summer time";
    // In autumn 02:30 happens twice, at 00:30 and at 01:30 UTC; the later one, at UTC+1, is
    // chosen.
    EXPECT_EQ(oslo.date({ .year = 2024, .month = 10, .day = 27, .hour = 2, .minute = 30 }), utc(2024, 10, 27, 1, 30))
        << "a repeated 02:30 is its standard-time occurrence";
    // A day added across each change keeps the wall-clock time.
    EXPECT_EQ(oslo.addingDays(1, utc(2024, 3, 30, 11)), utc(2024, 3, 31, 10));
    // 12:00 summer time on 26 October plus one day is 12:00 winter time, which is 11:00 UTC. In
    // spring the same rule turns 11:00 UTC on 30 March into 10:00 UTC the next day.
    EXPECT_EQ(oslo.addingDays(1, utc(2024, 10, 26, 10)), utc(2024, 10, 27, 11));
    EXPECT_EQ(oslo.addingDays(-1, utc(2024, 3, 31, 10)), utc(2024, 3, 30, 11));
}

TEST(CalendarTest, StartOfDayWhereTheClocksSkipMidnight)
{
    // Here local time jumped from 00:00 straight to 01:00, so midnight never happened. Both the
    // start of the day and a date with no time fields land on the first moment that exists.
    const Calendar saoPaulo(QTimeZone(QByteArrayLiteral("America/Sao_Paulo")));
    const QDateTime firstMoment = utc(2018, 11, 4, 3); // 01:00 local, summer time
    EXPECT_EQ(saoPaulo.startOfDay(utc(2018, 11, 4, 15)), firstMoment);
    EXPECT_EQ(saoPaulo.date({ .year = 2018, .month = 11, .day = 4 }), firstMoment);
}

TEST_F(NorwayCalendarTest, WholeDaysCountCalendarDaysAcrossDaylightSavingChanges)
{
    struct Case {
        const char* what;
        QDateTime from;
        QDateTime to;
        int days;
    };
    // Local midnight in Oslo for a calendar date, found through Calendar::date so each case starts
    // on a real day boundary.
    const auto midnight = [this](int year, int month, int day) {
        return oslo.date({ .year = year, .month = month, .day = day });
    };
    // Days follow the wall-clock calendar, not elapsed seconds. The 23-hour day still counts 1, a
    // span shorter than a full wall-clock day counts 0 in either direction, and going back from 1
    // April to 30 March gives -2.
    const Case cases[] = {
        { "23-hour day", midnight(2024, 3, 31), midnight(2024, 4, 1), 1 },
        { "25-hour day", midnight(2024, 10, 27), midnight(2024, 10, 28), 1 },
        { "across spring change", midnight(2024, 3, 25), midnight(2024, 4, 1), 7 },
        { "backwards across spring change", midnight(2024, 4, 1), midnight(2024, 3, 30), -2 },
        { "same day", midnight(2024, 3, 31), midnight(2024, 3, 31).addSecs(22 * 3600), 0 },
        { "18:00 to next 09:00", midnight(2024, 1, 1).addSecs(18 * 3600), midnight(2024, 1, 2).addSecs(9 * 3600), 0 },
        { "09:00 back to previous 18:00", midnight(2024, 1, 2).addSecs(9 * 3600), midnight(2024, 1, 1).addSecs(18 * 3600), 0 },
        { "late December to January", midnight(2023, 12, 28), midnight(2024, 1, 3), 6 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(oslo.wholeDaysBetween(c.from, c.to), c.days) << c.what;
    // calendarDaysBetween instead counts changes of date, so 18:00 to the next midnight, only six
    // hours, is already 1.
    EXPECT_EQ(oslo.calendarDaysBetween(midnight(2024, 1, 1).addSecs(18 * 3600), midnight(2024, 1, 2)), 1);
}

TEST_F(NorwayCalendarTest, NorwegianMonthAndWeekdayNames)
{
    // Noon UTC keeps the Oslo date equal to the UTC date, a Monday.
    const QDateTime monday = utc(2024, 1, 1, 12);
    EXPECT_EQ(oslo.format(monday, QStringLiteral("EEEE d. MMMM")), QStringLiteral("mandag 1. januar"));
    EXPECT_EQ(oslo.format(monday, QStringLiteral("dd. MMM")), QStringLiteral("01. jan."));
    EXPECT_EQ(oslo.format(utc(2024, 5, 17, 12), QStringLiteral("EEE d. MMM")), QStringLiteral("fre. 17. mai"));
    EXPECT_EQ(oslo.format(utc(2024, 12, 24, 12), QStringLiteral("MMMM yyyy")), QStringLiteral("desember 2024"));

    const QStringList week { QStringLiteral("mandag"), QStringLiteral("tirsdag"), QStringLiteral("onsdag"),
                             QStringLiteral("torsdag"), QStringLiteral("fredag"), QStringLiteral("lørdag"),
                             QStringLiteral("søndag") };
    // Adds 0 to 6 days to the Monday and checks each weekday name against the list, Monday first.
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(oslo.format(oslo.addingDays(day, monday), QStringLiteral("EEEE")), week[day]);
}

TEST_F(NorwayCalendarTest, HourFieldsAndQuotedText)
{
    // Five seconds past Oslo midnight, built from local fields so every hour field below sees hour
    // 0.
    const QDateTime justAfterMidnight = oslo.date({ .year = 2024, .month = 1, .day = 2, .second = 5 });
    // kk counts hours 1 to 24, so hour 0 shows as 24, while HH counts 0 to 23.
    EXPECT_EQ(oslo.format(justAfterMidnight, QStringLiteral("kk:mm:ss")), QStringLiteral("24:00:05"));
    EXPECT_EQ(oslo.format(justAfterMidnight, QStringLiteral("HH:mm:ss")), QStringLiteral("00:00:05"));
    // h counts 1 to 12, so midnight is 12.
    EXPECT_EQ(oslo.format(justAfterMidnight, QStringLiteral("h:mm a")), QStringLiteral("12:00 a.m."));
    // K counts 0 to 11, so 13:00 local shows as 1.
    EXPECT_EQ(oslo.format(justAfterMidnight.addSecs(13 * 3600), QStringLiteral("K:mm")), QStringLiteral("1:00"));
    // Quoted text is copied as it stands, and two quotes in a row, inside or outside quotes, give
    // a single quote.
    EXPECT_EQ(oslo.format(justAfterMidnight, QStringLiteral("'kl.' H 'o''clock' ''")), QStringLiteral("kl. 0 o'clock '"));
    // SSS pads milliseconds to three digits, so 45 becomes 045; y gives the full year and yy its
    // last two digits.
    EXPECT_EQ(oslo.format(justAfterMidnight.addMSecs(45), QStringLiteral("ss.SSS y yy")), QStringLiteral("05.045 2024 24"));
}

TEST_F(NorwayCalendarTest, UnicodePatternsConvertToQtPatternsThatFormatAlike)
{
    struct Case {
        const char* unicode;
        const char* qt;
    };
    // Unicode fields map to their Qt counterparts: EEEE to dddd, a lone y to yyyy and a to ap.
    // Quoted text becomes a Qt quote that also takes in the literal space after it.
    const Case cases[] = {
        { "HH:mm", "HH:mm" },
        { "dd.MM.yyyy", "dd.MM.yyyy" },
        { "EEEE", "dddd" },
        { "d. MMMM", "d. MMMM" },
        { "MMM", "MMM" },
        { "dd. MMM", "dd. MMM" },
        { "EEE d. MMM y", "ddd d. MMM yyyy" },
        { "'kl.' HH:mm", "'kl. 'HH:mm" },
        { "h:mm a", "h:mm ap" },
    };
    // The afternoon of the autumn change, 15:05 in Oslo after the clocks went back, so both paths
    // must also agree on the winter offset.
    const QDateTime time = utc(2024, 10, 27, 14, 5, 9);
    for (const Case& c : cases) {
        const QString unicode = QString::fromLatin1(c.unicode);
        EXPECT_EQ(DateFormat::toQtPattern(unicode), QString::fromLatin1(c.qt)) << c.unicode;
        // Formatting through the converted Qt pattern must give the same text as formatting with
        // the Unicode pattern directly.
        EXPECT_EQ(oslo.formatQtPattern(time, DateFormat::toQtPattern(unicode)), oslo.format(time, unicode)) << c.unicode;
    }
}

TEST_F(NorwayCalendarTest, ParsesTextWrittenWithAUnicodePattern)
{
    // The text is read as Oslo wall-clock time: 08:30 on 17 May is summer time, UTC+2, so 06:30
    // UTC.
    const auto read = DateFormat::parse(QStringLiteral("17. mai 2024 08:30"), QStringLiteral("d. MMMM yyyy HH:mm"),
                                        oslo.timeZone());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, utc(2024, 5, 17, 6, 30));
    // Text that does not fit the pattern gives an empty optional, which tests as false.
    EXPECT_FALSE(DateFormat::parse(QStringLiteral("not a date"), QStringLiteral("dd.MM.yyyy"), oslo.timeZone()));
}
