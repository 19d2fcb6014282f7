/*
 * Checks the text labels that CommonTools builds for analytics events, along with several text
 * helpers: episode-number prefixes, URL encoding, first-letter folding and filter names. Each
 * table-driven test builds all its labels up front and compares them with literal expected
 * strings, streaming the case name so a failure shows which event broke. Programme-based labels
 * take Program values made by programOf, which sets only the two ids. Expectations for
 * translatable words are built with word(), so they are compared against whatever word() returns
 * rather than against a fixed text.
 */
#include "helpers/CommonTools.h"

#include "HelpersTestSupport.h"

#include <gtest/gtest.h>

using namespace helperstest;

namespace {

// Builds a Program with only its programme id and series id set. Either may be nullopt to model a
// missing id, and every other field keeps a default Program's value.
Program programOf(std::optional<QString> programId, std::optional<QString> seriesId)
{
    Program program;
    program.setProgramId(std::move(programId));
    program.setSeriesId(std::move(seriesId));
    return program;
}

} // namespace

TEST(AnalyticsLabelTest, EachEventHasItsForm)
{
    using T = CommonTools;
    const QString title = QStringLiteral("Snurre %1 Sprett"); // a "%1" in a text stays as it is
    // Each case pairs a name for failure messages with the built label and its expected UTF-8
    // text.
    struct Case {
        const char* what;
        QString label;
        const char* expected;
    };
    // The expected values fix the label conventions: plain fields are joined with ';' and keyed
    // forms read "key: value" separated by spaces. The colour id gets a '#' prefix. A profile
    // count is appended only for 2, while 0 and 1 give just the text. Qualities 0, 1 and 2 map to
    // Automatic, Low and High, and 3 gives an empty string. The picture label joins only the
    // fields that are set, leaving "edited: " when none is.
    const Case cases[] = {
        { "tile tapped", T::makeLogLabelSource(QStringLiteral("popular"), title, 3, 7), "popular;Snurre %1 Sprett;3;7" },
        { "icons", T::makeLogLabelTenth(1, 10), "1;10" },
        { "series", T::makeLogLabelSeriesId(QStringLiteral("snurre")), "snurre" },
        { "play episode", T::makeLogLabelSeriesId(QStringLiteral("snurre"), QStringLiteral("msui22009314"), title),
          "serieid: snurre id: msui22009314 title: Snurre %1 Sprett" },
        { "program played", T::makeLogLabelProgramId(QStringLiteral("msui22009314"), QStringLiteral("Snurre")),
          "id: msui22009314 title: Snurre" },
        { "theme", T::makeLogLabelColorId(QStringLiteral("3"), QStringLiteral("ocean")), "#3;ocean" },
        { "one profile", T::makeLogLabelNumberOfProfilesConstant(QStringLiteral("One profile"), 1), "One profile" },
        { "no profile", T::makeLogLabelNumberOfProfilesConstant(QStringLiteral("No profile"), 0), "No profile" },
        { "more profiles", T::makeLogLabelNumberOfProfilesConstant(QStringLiteral("More profiles"), 2), "More profiles;2" },
        { "section", T::makeLogLabelSectionName(QStringLiteral("lastseen"), 4), "SectionName: lastseen;4" },
        { "suggestion", T::makeLogLabelClickSuggestionSearch(QStringLiteral("Snurre"), QStringLiteral("snu")),
          "title: Snurre query: snu" },
        { "quality 0", T::makeLogLabelSelectedQuality(0), "Automatic" },
        { "quality 1", T::makeLogLabelSelectedQuality(1), "Low" },
        { "quality 2", T::makeLogLabelSelectedQuality(2), "High" },
        { "quality 3", T::makeLogLabelSelectedQuality(3), "" },
        { "edited nothing", T::makeLogLabelPicture(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "edited: " },
        { "edited name", T::makeLogLabelPicture(std::nullopt, QStringLiteral("Name"), std::nullopt, std::nullopt),
          "edited: Name" },
        { "edited picture and birthday",
          T::makeLogLabelPicture(QStringLiteral("Picture"), std::nullopt, QStringLiteral("Birthday"), std::nullopt),
          "edited: Picture;Birthday" },
        { "edited all", T::makeLogLabelPicture(QStringLiteral("Picture"), QStringLiteral("Name"), QStringLiteral("Birthday"),
                                               QStringLiteral("Delete")),
          "edited: Picture;Name;Birthday;Delete" },
        { "autoplay stop", T::makeLogLabelAutoplayStopStatus(QStringLiteral("endOfPrograms")), "status: endOfPrograms" },
        { "unused: tenth", T::makeLogLabelTenth(4), "4" },
        { "unused: source and size", T::makeLogLabelSource(QStringLiteral("plugs"), QStringLiteral("large")), "plugs;large" },
        { "unused: channel and source", T::makeLogLabelChannelId(QStringLiteral("zulpobbo"), QStringLiteral("live")),
          "zulpobbo;live" },
        { "unused: with channel",
          T::makeLogLabelProgramId(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ZUL Pobbo")),
          "id: a title: b channel: ZUL Pobbo" },
        { "unused: query", T::makeLogLabelQuery(QStringLiteral("q"), QStringLiteral("s"), QStringLiteral("p"), QStringLiteral("t")),
          "query: q seriesid: s id: p title: t" },
    };
    // Comparing against QString::fromUtf8 lets the expected literals stay plain char strings.
    for (const Case& c : cases)
        EXPECT_EQ(c.label, QString::fromUtf8(c.expected)) << c.what;
}

// The label names the "from" programme first and the "to" programme second. Each is named by its
// series id when that id is non-empty, otherwise by its programme id. emptySeries shows that an
// empty-string series id counts as missing.
TEST(AnalyticsLabelTest, SwitchingProgrammesNamesSeriesBeforeProgrammes)
{
    const Program episode = programOf(QStringLiteral("msui22009314"), QStringLiteral("snurre"));
    const Program standAlone = programOf(QStringLiteral("film12345678"), std::nullopt);
    const Program emptySeries = programOf(QStringLiteral("film12345678"), QString(""));
    EXPECT_EQ(CommonTools::makeLogLabelFromProgram(episode, standAlone),
              QStringLiteral("fromSeriesID: snurre toProgramID: film12345678"));
    EXPECT_EQ(CommonTools::makeLogLabelFromProgram(emptySeries, episode),
              QStringLiteral("fromProgramID: film12345678 toSeriesID: snurre"));
}

// getGAIdAndTitle returns an empty QString until the programme has a title. It then joins the id,
// upper-cased (msui22009314 becomes MSUI22009314), with the title.
TEST(AnalyticsLabelTest, IdAndTitleNeedBoth)
{
    Program program = programOf(QStringLiteral("msui22009314"), std::nullopt);
    EXPECT_EQ(CommonTools::getGAIdAndTitle(program), QString());
    program.setTitle(QStringLiteral("Snurre"));
    EXPECT_EQ(CommonTools::getGAIdAndTitle(program), QStringLiteral("id: MSUI22009314 title: Snurre"));
}

// Plain numbers, "season:episode" pairs and the empty text all get the prefix; an empty text
// becomes just the word and a space. The two date-like texts come back unchanged.
TEST(TextOperationsTest, EpisodeNumberLine)
{
    struct Case {
        const char* text;
        bool numbered;
    };
    const Case cases[] = {
        { "3:12", true }, { "12", true }, { "", true }, { "12. mars", false }, { "Fredag 3. mai", false },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The expected value is assembled from word("Episode"), so the test holds for any
        // translation of that word.
        EXPECT_EQ(CommonTools::formatEpisodeNumber(text), c.numbered ? word("Episode") + u' ' + text : text) << c.text;
    }
}

TEST(TextOperationsTest, UnusedTextHelpers)
{
    // Every listed punctuation character, '.' included, becomes an upper-case hex escape, and a
    // space becomes %20 rather than '+'.
    EXPECT_EQ(CommonTools::urlEncodeString(QStringLiteral("a b/c.d:e,f?g=h&i")),
              QStringLiteral("a%20b%2Fc%2Ed%3Ae%2Cf%3Fg%3Dh%26i"));
    // Non-ASCII letters are encoded as their UTF-8 bytes, giving two escapes per letter here.
    EXPECT_EQ(CommonTools::urlEncodeString(QStringLiteral("blåbær")), QStringLiteral("bl%C3%A5b%C3%A6r"));
    // The slash is encoded twice: the '%' of its %2F escape is escaped again, giving %252F.
    EXPECT_EQ(CommonTools::urlEncodeStringWithSpecialHandlingForSlash(QStringLiteral("a/b")), QStringLiteral("a%252Fb"));
    // Only the Latin-1 supplement letter is encoded, while the ASCII slash stays as it is.
    EXPECT_EQ(CommonTools::stringByReplacingLatin1SupplementWithURLEncoding(QStringLiteral("å/b")), QStringLiteral("%C3%A5/b"));

    struct Fold {
        const char* text;
        const char* first;
    };
    // The helper returns only the first character of its input. Å, Æ, Ø, Ö and Ä are kept as they
    // are, other accented capitals fold to their base letter (Ð to D), lower-case ASCII is
    // unchanged and empty input gives empty output.
    const Fold folds[] = {
        { "Ålesund", "Å" }, { "Ære", "Æ" }, { "Øya", "Ø" }, { "Éclair", "E" }, { "Àbc", "A" }, { "Ñu", "N" },
        { "Ýr", "Y" }, { "Ðe", "D" }, { "Üb", "U" }, { "Ça", "C" }, { "Ïa", "I" }, { "Õa", "O" },
        { "Öre", "Ö" }, { "Äpple", "Ä" }, { "abc", "a" }, { "", "" },
    };
    for (const Fold& f : folds)
        EXPECT_EQ(CommonTools::stripCombiningMarksFromString(QString::fromUtf8(f.text)), QString::fromUtf8(f.first)) << f.text;

    EXPECT_EQ(CommonTools::stringForFilter(QStringLiteral("programs")), QStringLiteral("Aktuelt"));
    EXPECT_EQ(CommonTools::stringForFilter(QStringLiteral("recentlysentprograms")), QStringLiteral("Sist sendt"));
    EXPECT_EQ(CommonTools::stringForFilter(QStringLiteral("popularprograms")), QStringLiteral("Mest sett"));
    // Any key other than the three known filter names falls back to the "A-Å" heading.
    EXPECT_EQ(CommonTools::stringForFilter(QStringLiteral("other")), QStringLiteral("A-Å"));
}
