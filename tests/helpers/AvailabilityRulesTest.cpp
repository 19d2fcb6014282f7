/*
 * Checks the rules that decide whether a programme is geoblocked, available, expired, not yet
 * available, inside an event's live window, a series or rated A. It also checks whether a stored
 * watched episode is still available. Programmes come from programWith and programWithWindow,
 * keyed by a source string from ProgramSource, and a missing source stands for an ordinary
 * on-demand programme. Times are milliseconds since the epoch from msFromNow. Every time-dependent
 * test first creates a TestLoop, whose virtual clock advance and setNow move.
 */
#include "helpers/Tools.h"

#include "model/ProgramSource.h"

#include "HelpersTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <memory>

using namespace helperstest;

namespace {

// popular is also used as an ordinary case: in these tests only live and event change the outcome.
const std::optional<QString> ordinary; // no source: an on-demand programme
const std::optional<QString> live = ProgramSource::live;
const std::optional<QString> event = ProgramSource::event;
const std::optional<QString> popular = ProgramSource::popular;

} // namespace

// For live and event sources, any rights object blocks, even an empty one or one flagged not
// geoblocked; a missing, null or non-object rights value does not block. Other sources follow the
// object's geoblocked flag. True, the number 1 and the text "true" all block, while an absent flag
// or missing rights do not.
TEST(GeoblockRuleTest, LiveAndEventAreBlockedWheneverThereAreRights)
{
    struct Case {
        const char* what;
        std::optional<QString> source;
        QJsonValue rights;
        bool geoblocked;
    };
    // Undefined stands for no rights at all, which differs from an empty object.
    const QJsonValue none(QJsonValue::Undefined);
    const QJsonObject blocked { { "geoblocked", true } };
    const QJsonObject open { { "geoblocked", false } };
    const Case cases[] = {
        { "live with empty rights", live, QJsonObject(), true },
        { "live with open rights", live, open, true },
        { "event with empty rights", event, QJsonObject(), true },
        { "live without rights", live, none, false },
        { "live with null rights", live, QJsonValue(QJsonValue::Null), false },
        { "live with rights that are not a dictionary", live, QStringLiteral("x"), false },
        { "ordinary, flag set", ordinary, blocked, true },
        { "ordinary, flag clear", ordinary, open, false },
        { "ordinary, no flag", popular, QJsonObject(), false },
        { "ordinary, flag as number", ordinary, QJsonObject { { "geoblocked", 1 } }, true },
        { "ordinary, flag as text", ordinary, QJsonObject { { "geoblocked", "true" } }, true },
        { "ordinary, no rights", ordinary, none, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonTools::isGeoblocked(programWith(c.source, c.rights)), c.geoblocked) << c.what;
}

// An ordinary programme is available when its start is non-zero and not after now, and its end is
// missing, zero or not before now; both bounds are inclusive. It is expired only when a real end
// lies strictly before now. A zero or missing start makes it unavailable, while a negative start
// counts as started. Live programmes are available whatever their window, and expired follows
// their end alone.
TEST(AvailabilityRuleTest, OrdinaryProgrammeMustHaveStartedAndNotExpired)
{
    TestLoop loop;
    struct Case {
        const char* what;
        std::optional<QString> source;
        std::optional<double> from;
        std::optional<double> to;
        bool available;
        bool expired;
    };
    const Case cases[] = {
        { "inside its window", ordinary, msFromNow(-3600), msFromNow(3600), true, false },
        { "starts exactly now", ordinary, msFromNow(0), msFromNow(3600), true, false },
        { "ends exactly now", ordinary, msFromNow(-3600), msFromNow(0), true, false },
        { "ended a millisecond ago", ordinary, msFromNow(-3600), msFromNow(-0.001), false, true },
        { "starts in a second", ordinary, msFromNow(1), msFromNow(3600), false, false },
        { "no end", ordinary, msFromNow(-3600), std::nullopt, true, false },
        { "end 0 counts as no end", ordinary, msFromNow(-3600), 0.0, true, false },
        { "start 0, future end", ordinary, 0.0, msFromNow(3600), false, false },
        { "no start, future end", ordinary, std::nullopt, msFromNow(3600), false, false },
        { "no window at all", popular, std::nullopt, std::nullopt, false, false },
        { "negative start has started", ordinary, -5.0, msFromNow(3600), true, false },
        { "live, whatever the window", live, msFromNow(3600), msFromNow(-3600), true, true },
        { "live without a window", live, std::nullopt, std::nullopt, true, false },
    };
    for (const Case& c : cases) {
        const Program program = programWithWindow(c.source, c.from, c.to);
        EXPECT_EQ(CommonTools::isProgramAvailable(program), c.available) << c.what;
        EXPECT_EQ(CommonTools::isProgramExpired(program), c.expired) << c.what;
    }
    // A default Program has no source and no window, so it is not available.
    EXPECT_FALSE(CommonTools::isProgramAvailable(Program())) << "a blank programme";
}

// Rights values that are not numbers are converted. Numeric text reads as its number, other text
// reads as 0 (so the programme has not started), and null counts as missing.
TEST(AvailabilityRuleTest, ValuesOfOtherTypesReadAsNumbers)
{
    TestLoop loop;
    // The past start is written with no decimals, so the text is a plain integer.
    const QString pastText = QString::number(msFromNow(-60), 'f', 0);
    struct Case {
        const char* what;
        QJsonObject rights;
        bool available;
    };
    const Case cases[] = {
        { "numeric text", QJsonObject { { "availableFrom", pastText } }, true },
        { "text that is no number reads as 0", QJsonObject { { "availableFrom", "soon" } }, false },
        { "null start is missing", QJsonObject { { "availableFrom", QJsonValue::Null } }, false },
        { "numeric text end in the past",
          QJsonObject { { "availableFrom", pastText }, { "availableTo", QString::number(msFromNow(-1), 'f', 0) } },
          false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonTools::isProgramAvailable(programWith(ordinary, c.rights)), c.available) << c.what;
}

// An event needs both bounds, and now must lie strictly between them after each bound is cut to
// whole seconds. With now at 10:00:00.000, an end 0.9 s ahead is cut to 10:00:00, equals now and
// fails. An end 1 s ahead becomes 10:00:01 and passes.
TEST(AvailabilityRuleTest, EventIsAvailableOnlyStrictlyInsideItsWholeSecondWindow)
{
    TestLoop loop; // 10:00:00.000 on the virtual clock
    struct Case {
        const char* what;
        std::optional<double> from;
        std::optional<double> to;
        bool inside;
    };
    const Case cases[] = {
        { "inside", msFromNow(-60), msFromNow(60), true },
        { "at its exact start", msFromNow(0), msFromNow(60), false },
        { "at its exact end", msFromNow(-60), msFromNow(0), false },
        // Bounds are cut to whole seconds: a start 0.9 s in the future is 10:00:00 itself.
        { "start within the current second", msFromNow(0.9), msFromNow(60), false },
        { "end within the next second", msFromNow(-60), msFromNow(0.9), false },
        { "end a second later", msFromNow(-60), msFromNow(1), true },
        { "no start", std::nullopt, msFromNow(60), false },
        { "no end", msFromNow(-60), std::nullopt, false },
        { "before", msFromNow(60), msFromNow(120), false },
    };
    for (const Case& c : cases) {
        const Program program = programWithWindow(event, c.from, c.to);
        EXPECT_EQ(CommonTools::isEventProgramInLiveBuffer(program), c.inside) << c.what;
        EXPECT_EQ(CommonTools::isProgramAvailable(program), c.inside) << c.what;
    }
    // At 10:00:00.500, a start 0.3 s ahead is 10:00:00.800, cut to 10:00:00. That is before now,
    // so the event is inside its window.
    loop.advance(0.5);
    EXPECT_TRUE(CommonTools::isEventProgramInLiveBuffer(programWithWindow(event, msFromNow(0.3), msFromNow(60))))
        << "a start later in the current second counts from the second's beginning";
    EXPECT_FALSE(CommonTools::isEventProgramInLiveBuffer(programWithWindow(ordinary, msFromNow(-60), msFromNow(60))))
        << "only events have a window";
}

// Only the ordinary programme with a future start and no media address counts as not yet
// available. The started, start-less, coming event and coming live cases do not.
TEST(AvailabilityRuleTest, NotYetAvailableSeriesAndRating)
{
    TestLoop loop;
    Program withMedia = programWithWindow(ordinary, msFromNow(60), std::nullopt);
    withMedia.setMediaUrl(QStringLiteral("media-1"));
    struct Case {
        const char* what;
        Program program;
        bool notYet;
    };
    const Case cases[] = {
        { "coming", programWithWindow(ordinary, msFromNow(60), std::nullopt), true },
        { "started", programWithWindow(ordinary, msFromNow(0), std::nullopt), false },
        { "no start", programWithWindow(ordinary, std::nullopt, msFromNow(60)), false },
        { "has a media address", withMedia, false },
        { "coming event", programWithWindow(event, msFromNow(60), std::nullopt), false },
        { "coming live", programWithWindow(live, msFromNow(60), std::nullopt), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonTools::isProgramNotAvailableYet(c.program), c.notYet) << c.what;

    // A series needs a non-empty series id, so a missing id and an empty id both read as not a
    // series.
    Program series;
    EXPECT_FALSE(CommonTools::isProgramSeries(series));
    series.setSeriesId(QString(""));
    EXPECT_FALSE(CommonTools::isProgramSeries(series));
    series.setSeriesId(QStringLiteral("snurre"));
    EXPECT_TRUE(CommonTools::isProgramSeries(series));

    // A null rating, an empty rating and "A" in either case all count as rated A; "AA" does not.
    for (const char* ratedA : { "", "A", "a" })
        EXPECT_TRUE(CommonTools::isProgramRatedA(QString::fromUtf8(ratedA))) << ratedA;
    EXPECT_TRUE(CommonTools::isProgramRatedA(QString()));
    for (const char* rated : { "6", "9", "AA", "B" })
        EXPECT_FALSE(CommonTools::isProgramRatedA(QString::fromUtf8(rated))) << rated;
}

namespace {

// Stored records as the store may shape them: accessors returning QVariant, or plain members.
struct RecordWithAccessors {
    // Exposes the stored window through accessors returning QVariant. The same
    // checkIfWatchedEpisodeIsAvailable call accepts such a record as well as the two bare values.
    QVariant from;
    QVariant to;
    QVariant availableFrom() const { return from; }
    QVariant availableTo() const { return to; }
};

// Holds the window as plain optional members. The check accepts this record by value or through a
// shared_ptr, and a null pointer reads as no window.
struct RecordWithMembers {
    std::optional<double> availableFrom;
    std::optional<double> availableTo;
};

} // namespace

// A stored window is judged like an ordinary programme's: a real start not after now, and an end
// that is missing or not before now. Missing and zero starts are unavailable. -1 in both bounds is
// available, and so is a -1 start with a missing end. A -1 end after a real start counts as
// expired. Bounds may be stored as qint64 or as double.
TEST(WatchedEpisodeRuleTest, StoredWindowDecidesAsForAnOrdinaryProgramme)
{
    TestLoop loop;
    // Turns a seconds offset into a qint64 millisecond QVariant, the integer form used by most
    // cases; the last case stores doubles instead.
    const auto ms = [](double seconds) { return QVariant(static_cast<qint64>(msFromNow(seconds))); };
    struct Case {
        const char* what;
        QVariant from;
        QVariant to;
        bool available;
    };
    const Case cases[] = {
        { "both negative", QVariant(qint64(-1)), QVariant(qint64(-1)), true },
        { "both missing", QVariant(), QVariant(), false },
        { "inside the window", ms(-3600), ms(3600), true },
        { "no end", ms(-3600), QVariant(), true },
        { "no start", QVariant(), ms(3600), false },
        { "start 0", QVariant(0), ms(3600), false },
        { "negative end, real start: expired", ms(-3600), QVariant(qint64(-1)), false },
        { "negative start, missing end", QVariant(qint64(-1)), QVariant(), true },
        { "expired", ms(-7200), ms(-3600), false },
        { "coming", ms(3600), ms(7200), false },
        { "values stored as doubles", QVariant(msFromNow(-10)), QVariant(msFromNow(10)), true },
    };
    for (const Case& c : cases) {
        // Each case goes through both the two-value form and the accessor-record form, which must
        // agree.
        EXPECT_EQ(Tools::checkIfWatchedEpisodeIsAvailable(c.from, c.to), c.available) << c.what;
        EXPECT_EQ(Tools::checkIfWatchedEpisodeIsAvailable(RecordWithAccessors { c.from, c.to }), c.available) << c.what;
    }

    const auto record = std::make_shared<RecordWithMembers>(RecordWithMembers { msFromNow(-10), msFromNow(10) });
    EXPECT_TRUE(Tools::checkIfWatchedEpisodeIsAvailable(record));
    EXPECT_TRUE(Tools::checkIfWatchedEpisodeIsAvailable(*record));
    EXPECT_FALSE(Tools::checkIfWatchedEpisodeIsAvailable(std::shared_ptr<RecordWithMembers>()))
        << "no record has no window";
    // Moving the clock 20 s puts now 10 s past the record's end, so the same shared record turns
    // unavailable.
    loop.advance(20);
    EXPECT_FALSE(Tools::checkIfWatchedEpisodeIsAvailable(record)) << "the window has passed";
}
