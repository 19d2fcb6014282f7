// Age limits, the birthday pickers' lists and the two look-ups in the watched list.

#include "helpers/Tools.h"

#include "model/Program.h"
#include "store/StoreTestSupport.h"
#include "store/WatchedEpisode.h"

#include <gtest/gtest.h>

#include <limits>

#include "model/QtPrinters.h" // readable Qt values in failure messages

namespace {

class ThemeAgeLimits : public storetest::StoreTest {
protected:
    // Creates a profile only when none is current, so all cases of one test reuse the same profile
    // and only change its blocked age.
    void withLimit(int limit)
    {
        if (!store().currentUserProfile())
            makeCurrentProfile(QStringLiteral("Ola"));
        store().setBlockedProgramsAge(limit);
    }

    static Program episode(const QString& id, const QString& seriesId)
    {
        Program program;
        program.setProgramId(id);
        program.setSeriesId(seriesId);
        program.setTitle(id);
        return program;
    }
};

} // namespace

TEST(ThemeAgeLimitLists, TextsAndValuesGoIndexByIndex)
{
    // The two lists pair up by index: "Ingen begrensning" goes with 0, which hides nothing, and
    // the next two texts go with 6 and 9.
    EXPECT_EQ(Tools::getAgeLimitArray(),
              (QStringList{"Ingen begrensning", "Skjul programmer 6 år +", "Skjul programmer 9 år +"}));
    EXPECT_EQ(Tools::getAgeLimitValuesArray(), (QList<int>{0, 6, 9}));
}

TEST(ThemeAgeLimitLists, RatingTextReadsLikeACIntegerRead)
{
    // An absent or empty text, or a lone "A" or "a", gives -1. Leading whitespace is skipped and a
    // sign is read. Reading stops at the first non-digit, so "\n 9 år" gives 9, while text with no
    // leading digit, such as "x9" or " A", gives 0. Values that are too large saturate at the int
    // limits.
    const std::vector<std::pair<std::optional<QString>, int>> cases = {
        {std::nullopt, -1}, {"", -1}, {"A", -1}, {"a", -1},
        {"6", 6}, {" 12", 12}, {"\n 9 år", 9}, {"+7", 7}, {"-3", -3}, {"007", 7},
        {"x9", 0}, {" A", 0}, {"AA", 0}, {"-", 0},
        {"99999999999", std::numeric_limits<int>::max()}, {"-99999999999", std::numeric_limits<int>::min()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(Tools::getProgramAgeRate(text), expected);
    }
}

TEST_F(ThemeAgeLimits, AProgrammeIsHiddenFromTheLimitUp)
{
    struct Case {
        int limit;
        QStringList hidden;
        QStringList shown;
    };
    // A rating is hidden when its number is at least the limit. Under a limit of 9, "9" and " 12"
    // are hidden while "8" shows. Unreadable ratings, which read as 0 or -1, never reach a limit,
    // and a limit of 0 hides nothing, not even "18".
    const std::vector<Case> cases = {
        {9, {"9", "12", " 12", "15"}, {"6", "A", "", "x9", "8"}},
        {6, {"6", "9", "12", "15"}, {"A", "", "0", "5"}},
        {0, {}, {"6", "9", "18", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        withLimit(c.limit);
        EXPECT_EQ(Tools::getCurrentUserProgramsBlockedAge(), c.limit);
        for (const QString& rating : c.hidden)
            EXPECT_TRUE(Tools::shouldBlockProgramFromUser(rating)) << rating.toStdString();
        for (const QString& rating : c.shown)
            EXPECT_FALSE(Tools::shouldBlockProgramFromUser(rating)) << rating.toStdString();
        EXPECT_FALSE(Tools::shouldBlockProgramFromUser(std::nullopt));
    }
}

TEST_F(ThemeAgeLimits, WithoutAProfileNothingIsHidden)
{
    // Without a current profile the blocked age reads 0, so even an "18" rating is shown.
    EXPECT_EQ(Tools::getCurrentUserProgramsBlockedAge(), 0);
    EXPECT_FALSE(Tools::shouldBlockProgramFromUser(QStringLiteral("18")));
}

TEST(ThemeBirthdayLists, DaysAndMonthsAreThePickersTexts)
{
    const QStringList days = Tools::getDaysArray();
    ASSERT_EQ(days.size(), 31);
    EXPECT_EQ(days.first(), "1");
    EXPECT_EQ(days.last(), "31");
    EXPECT_EQ(Tools::getMonthsArray(),
              (QStringList{"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september",
                           "oktober", "november", "desember"}));
}

TEST(ThemeBirthdayLists, ADateThatCannotExistIsCorrected)
{
    struct Case {
        int day;
        int month;
        int expected;
    };
    // Going by these cases, day and month count from 0, and -1 means the date can stand. Month 1
    // keeps day indices up to 28 and moves 29 or 30 back to 28. Months 3, 5, 8 and 10 move day
    // index 30 back to 29. Day index 0 and the other months are left alone.
    for (const Case& c : {Case{30, 1, 28}, Case{29, 1, 28}, Case{28, 1, -1}, Case{30, 3, 29}, Case{30, 0, -1},
                          Case{29, 3, -1}, Case{30, 5, 29}, Case{30, 8, 29}, Case{30, 10, 29}, Case{30, 11, -1},
                          Case{0, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.day << "/" << c.month);
        EXPECT_EQ(Tools::validateBirthdayWithDayIndex(c.day, c.month), c.expected);
    }
}

TEST_F(ThemeAgeLimits, TheNewestWatchedEpisodeOfASeriesIsWhereItWasLeft)
{
    EXPECT_EQ(Tools::isSeriesInWatchedList(QStringLiteral("S1")), nullptr) << "no profile";
    makeCurrentProfile(QStringLiteral("Ola"));
    // loop.advance(60) puts each entry a minute after the previous one, so E3 is the newer of the
    // two S1 episodes.
    store().addEpisodeToWatched(episode("E1", "S1"), 10);
    loop.advance(60);
    store().addEpisodeToWatched(episode("E2", "S2"), 20);
    loop.advance(60);
    store().addEpisodeToWatched(episode("E3", "S1"), 30);

    const auto found = Tools::isSeriesInWatchedList(QStringLiteral("S1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->episodeId(), "E3");
    EXPECT_EQ(Tools::isSeriesInWatchedList(QStringLiteral("S3")), nullptr);
    // An empty or absent series id finds nothing even though entries exist.
    EXPECT_EQ(Tools::isSeriesInWatchedList(QString()), nullptr);
    EXPECT_EQ(Tools::isSeriesInWatchedList(std::nullopt), nullptr);
}

TEST(ThemeWatchedRule, DurationAndPositionAreCutToWholeSecondsFirst)
{
    // 1800 s is watched through from 1772 s on.
    EXPECT_TRUE(Tools::isProgramFullyWatched(1800000.0f, 1772.0f));
    // The duration is in thousandths of a second, and both values are cut, not rounded. 1800999
    // becomes 1800 and 1772.9 becomes 1772, the first watched second, while 1771.99 becomes 1771.
    EXPECT_TRUE(Tools::isProgramFullyWatched(1800999.0f, 1772.9f));
    EXPECT_FALSE(Tools::isProgramFullyWatched(1800000.0f, 1771.99f));
    // Values beyond the integer range or not numbers do not crash.
    EXPECT_TRUE(Tools::isProgramFullyWatched(0.0f, std::numeric_limits<float>::quiet_NaN()));
    // An infinite duration with position 0 is not watched, but with a huge position it is; a NaN
    // position against a zero duration counts as watched.
    EXPECT_FALSE(Tools::isProgramFullyWatched(std::numeric_limits<float>::infinity(), 0.0f));
    EXPECT_TRUE(Tools::isProgramFullyWatched(std::numeric_limits<float>::infinity(), 1e12f));
}
