/*
 * Checks the availability text CommonTools shows for a programme. Before its end it shows the time
 * left in the largest fitting unit. "Always available" appears when the end is far off, or missing
 * with the available flag set. "Not available" or "Rights expired" covers the other cases, and a
 * programme that has not started shows its start date. Expected texts are built from word() and
 * the local remaining and countOf helpers, so they follow the translated words. The date test pins
 * both the clock and the device time zone.
 */
#include "helpers/CommonTools.h"

#include "HelpersTestSupport.h"

#include "platform/core/Calendar.h"

#include <gtest/gtest.h>

using namespace helperstest;

namespace {

QString remaining(const QString& count)
{
    return count + u' ' + word("Remaining");
}

QString countOf(int count, const char* unitKey)
{
    return QStringLiteral("%1 %2").arg(count).arg(word(unitKey));
}

} // namespace

// Seconds left are cut to a whole number, zero still counts as remaining, and any past end gives
// "Rights expired". Beyond 157680000 s (five 365-day years) the text becomes "Always available".
// With useDaysLimit that cut-off drops to 345600 s (four days).
TEST(AvailabilityTextTest, TimeLeftUnlessFarAwayOrPast)
{
    TestLoop loop;
    struct Case {
        const char* what;
        double secondsLeft;
        bool useDaysLimit;
        QString expected;
    };
    const Case cases[] = {
        { "59 seconds", 59, false, remaining(countOf(59, "Seconds")) },
        { "59.9 seconds are cut to 59", 59.9, false, remaining(countOf(59, "Seconds")) },
        { "exactly now", 0, false, remaining(countOf(0, "Seconds")) },
        { "a second ago", -1, false, word("Rights expired") },
        { "three days", 3 * 86400, false, remaining(countOf(3, "Days")) },
        { "five years exactly", 157680000, false, remaining(countOf(5, "Years")) },
        { "past five years", 157680001, false, word("Always available") },
        { "four days with the limit", 345600, true, remaining(countOf(4, "Days")) },
        { "past four days with the limit", 345601, true, word("Always available") },
        { "past four days without the limit", 345601, false, remaining(countOf(4, "Days")) },
    };
    for (const Case& c : cases) {
        // A start an hour ago keeps every case started, so only the end decides the text.
        const Program program = programWithWindow(std::nullopt, msFromNow(-3600), msFromNow(c.secondsLeft));
        EXPECT_EQ(CommonTools::getAvailabilityText(program, c.useDaysLimit), c.expected) << c.what;
    }
}

TEST(AvailabilityTextTest, WithoutAnEndTheFlagDecides)
{
    TestLoop loop;
    struct Case {
        const char* what;
        std::optional<double> to;
        QJsonValue isAvailable;
        QString expected;
    };
    const Case cases[] = {
        { "no end, available", std::nullopt, true, word("Always available") },
        { "no end, not available", std::nullopt, false, word("Not available") },
        { "no end, no flag", std::nullopt, QJsonValue(QJsonValue::Undefined), word("Not available") },
        { "no end, flag as number", std::nullopt, 1, word("Always available") },
        // An end of 0 means no end: the programme plays, so its rights are not called expired.
        { "end 0, available", 0.0, true, word("Always available") },
        { "end 0, not available", 0.0, false, word("Not available") },
    };
    for (const Case& c : cases) {
        Program program = programWithWindow(std::nullopt, msFromNow(-3600), c.to);
        // The flag is set directly on the isAvailable field. Undefined means no flag, and the
        // number 1 counts as set.
        program.setValue(Program::Field::isAvailable, c.isAvailable);
        EXPECT_EQ(CommonTools::getAvailabilityText(program, false), c.expected) << c.what;
    }
}

TEST(AvailabilityTextTest, ComingProgrammeShowsItsFirstDayInTheDeviceZone)
{
    ASSERT_TRUE(platform::Calendar::hasOsloTimeZone());
    // Pins now to 1 July 10:00 UTC, so the coming start lies a few days ahead.
    TestLoop loop(QDateTime(QDate(2026, 7, 1), QTime(10, 0), Qt::UTC));
    const auto dateText = [](const char* day) {
        return word("Available at date").replace(QStringLiteral("%@"), QString::fromUtf8(day));
    };
    // 4 July 23:30 UTC is already 5 July in Oslo, still 4 July in UTC.
    const double startMs = static_cast<double>(QDateTime(QDate(2026, 7, 4), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch());
    const Program coming = programWithWindow(std::nullopt, startMs, msFromNow(30 * 86400));
    {
        // Each block sets the device zone with a ScopedDeviceTimeZone. The first date is therefore
        // formatted in Oslo time and the second in UTC, and the different useDaysLimit flag does
        // not change the date form.
        platform::ScopedDeviceTimeZone oslo(platform::Calendar::osloTimeZone());
        EXPECT_EQ(CommonTools::getAvailabilityText(coming, false), dateText("05. jul."));
    }
    {
        platform::ScopedDeviceTimeZone utc(QTimeZone::utc());
        EXPECT_EQ(CommonTools::getAvailabilityText(coming, true), dateText("04. jul."));
    }
    EXPECT_TRUE(word("Available at date").contains(QStringLiteral("%@"))) << "the text must place the date";

    // With now exactly at the start instant the programme has started, so its date text must no
    // longer appear.
    loop.setNow(QDateTime(QDate(2026, 7, 4), QTime(23, 30), Qt::UTC));
    EXPECT_NE(CommonTools::getAvailabilityText(coming, false), dateText("05. jul.")) << "started exactly now";
}
