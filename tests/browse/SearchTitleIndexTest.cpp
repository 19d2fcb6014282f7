// The search screen's rules over its title index: building it, the letters with titles, a
// letter's results and the local matches of a typed query.

#include "browse/SearchTitleIndex.h"

#include "store/StoreTestSupport.h"

#include <QJsonObject>

namespace {

SearchIndexEntry entry(const QString& title, const QJsonValue& legalAge = QStringLiteral("A"),
                       const QString& seriesId = {})
{
    return SearchIndexEntry::fromElement(
        QJsonObject {{"title", title}, {"legalAge", legalAge}, {"seriesId", seriesId}, {"imageId", "img-" + title}});
}

SearchTitleIndex::Index indexOf(const QStringList& titles)
{
    QList<SearchIndexEntry> entries;
    for (const QString& title : titles)
        entries.append(entry(title));
    return SearchTitleIndex::make(entries);
}

class SearchTitleIndexTest : public storetest::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        profile = makeCurrentProfile("Ada");
    }

    void useAgeLimit(int age)
    {
        profile->setBlockedProgramsAge(age);
        store().updateUserProfile(profile);
    }

    DataHandler::UserProfilePtr profile;
};

} // namespace

TEST_F(SearchTitleIndexTest, TheIndexKeepsTheLaterEntryOfATitleAndDropsWhatTheAgeLimitHides)
{
    useAgeLimit(6);
    const auto index = SearchTitleIndex::make({entry("Bamse", "A", "S1"), entry("Robo-Rolf", "6"),
                                               entry("Bamse", "A", "S2"), entry("Skrulle", 9),
                                               entry("Plask", QJsonValue::Null), entry("Bamse igjen", "A")});
    EXPECT_EQ(index.keys(), QStringList({"Bamse", "Bamse igjen", "Plask"}));
    EXPECT_EQ(index.value("Bamse").text("seriesId"), "S2");
    EXPECT_EQ(SearchTitleIndex::legalAgeOf(entry("x", 9)), "9");

    // A later entry of a title that the limit hides takes the title out.
    EXPECT_TRUE(SearchTitleIndex::make({entry("Bamse"), entry("Bamse", "9")}).isEmpty());
}

TEST_F(SearchTitleIndexTest, TheLetterRowIsTheAlphabetThenTheThreeNorwegianLetters)
{
    const QStringList& letters = SearchTitleIndex::letters();
    ASSERT_EQ(letters.size(), 29);
    EXPECT_EQ(letters.first(), "A");
    EXPECT_EQ(letters.at(25), "Z");
    EXPECT_EQ(letters.mid(26), QStringList({"Æ", "Ø", "Å"}));
}

TEST_F(SearchTitleIndexTest, LettersAreMarkedIgnoringCaseButTheirResultsAlsoIgnoreDiacritics)
{
    const QStringList titles {"Åpen dør", "apekatt", "Alfa", "Ørret", "Oter", "zebra", "Ærfugl", "Élan"};
    EXPECT_TRUE(SearchTitleIndex::hasTitlesForLetter(titles, "Å"));
    EXPECT_TRUE(SearchTitleIndex::hasTitlesForLetter(titles, "a"));
    EXPECT_FALSE(SearchTitleIndex::hasTitlesForLetter({"apekatt"}, "Å"));
    EXPECT_FALSE(SearchTitleIndex::hasTitlesForLetter({"Élan"}, "E"));

    EXPECT_EQ(SearchTitleIndex::titlesForLetter(titles, "A"), QStringList({"Alfa", "apekatt", "Åpen dør"}));
    EXPECT_EQ(SearchTitleIndex::titlesForLetter(titles, "Å"), QStringList({"Alfa", "apekatt", "Åpen dør"}));
    EXPECT_EQ(SearchTitleIndex::titlesForLetter(titles, "Ø"), QStringList({"Ørret"}));
    EXPECT_EQ(SearchTitleIndex::titlesForLetter(titles, "O"), QStringList({"Oter"}));
    EXPECT_EQ(SearchTitleIndex::titlesForLetter(titles, "E"), QStringList({"Élan"}));
    EXPECT_TRUE(SearchTitleIndex::titlesForLetter({}, "B").isEmpty());
}

TEST_F(SearchTitleIndexTest, LocalMatchesOfATypedQuery)
{
    const auto index = indexOf({"bamse", "Banan", "Bamsefar", "Ba", "Tante Bamse", "Den lille bamsen", "Hei bamse",
                                "Kaptein Kvikkmus", "Zorro ba"});
    struct Case {
        const char* query;
        QStringList expected;
    };
    const Case cases[] = {
        // One character: every title that begins with it, sorted; no limit.
        {"b", {"Ba", "bamse", "Bamsefar", "Banan"}},
        {"k", {"Kaptein Kvikkmus"}},
        // Two or more: two prefix matches at most, sorted.
        {"BAM", {"bamse", "Bamsefar"}},
        // One prefix match, topped up by the first word match in order.
        {"Ban", {"Banan"}},
        {"ba", {"Ba", "Bamsefar"}},  // the first two of the index's own order
        {"Bamsef", {"Bamsefar"}},
        {"bamsen", {"Den lille bamsen"}},
        // No prefix match: the first two word matches.
        {"Kvikk", {"Kaptein Kvikkmus"}},
        {"x", {}},
        {"bamse!", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(SearchTitleIndex::localMatches(index, QString::fromUtf8(c.query)), c.expected);
    }
    // Three prefix matches: exactly two of them, whichever the walk meets first, sorted.
    const QStringList three = SearchTitleIndex::localMatches(indexOf({"Abc", "abd", "ABE"}), "ab");
    ASSERT_EQ(three.size(), 2);
    EXPECT_LT(three[0].compare(three[1], Qt::CaseInsensitive), 0);
    // Word matches top up in their sorted order.
    EXPECT_EQ(SearchTitleIndex::localMatches(indexOf({"Bamsefar", "Hei bamse", "Den bamse"}), "bamsef"),
              QStringList({"Bamsefar"}));
    EXPECT_EQ(SearchTitleIndex::localMatches(indexOf({"Bamsefar", "Hei bamse", "Den bamse"}), "bam"),
              QStringList({"Bamsefar", "Den bamse"}));
    EXPECT_EQ(SearchTitleIndex::localMatches(indexOf({"Zoo bamse", "Hei bamse", "Den bamse"}), "bam"),
              QStringList({"Den bamse", "Hei bamse"}));
}

TEST_F(SearchTitleIndexTest, LocalMatchesLeaveOutTitlesTheAgeLimitNowHides)
{
    const auto index = SearchTitleIndex::make({entry("Bamse", "A"), entry("Bamsefar", "9")});
    useAgeLimit(9);
    EXPECT_EQ(SearchTitleIndex::localMatches(index, "ba"), QStringList({"Bamse"}));
}
