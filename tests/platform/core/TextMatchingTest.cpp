/*
 * Tests TextMatching's Norwegian-aware text handling. Sorting and comparison ignore case and place
 * Æ, Ø and Å after Z, in that order. Prefix checks come in a form that ignores only case and a
 * form that also folds diacritics. In the folding form the ring on Å and accents such as the one
 * on É are removed, while Æ and Ø stay separate letters.
 */
#include <gtest/gtest.h>

#include "platform/core/TextMatching.h"

using platform::TextMatching;

TEST(TextMatching, NorwegianOrderIgnoresCaseAndPutsTheThreeLettersAfterZ)
{
    QStringList titles {"Ørret", "zebra", "Åpen dør", "abc", "Ærfugl", "Bamse", "ABD", "øre"};
    TextMatching::sortLocalizedCaseInsensitive(titles);
    // Case is ignored, so "abc" sorts before "ABD" on its third letter, and "øre" sorts before
    // "Ørret" on its second.
    EXPECT_EQ(titles, QStringList({"abc", "ABD", "Bamse", "zebra", "Ærfugl", "øre", "Ørret", "Åpen dør"}));

    EXPECT_EQ(TextMatching::localizedCaseInsensitiveCompare("bamse", "BAMSE"), 0);
    EXPECT_LT(TextMatching::localizedCaseInsensitiveCompare("Zorro", "Ål"), 0);
    EXPECT_GT(TextMatching::localizedCaseInsensitiveCompare("Øy", "Æ"), 0);
}

TEST(TextMatching, PrefixesIgnoreCaseAndOnlyTheRingAndAccentsCountAsDiacritics)
{
    struct Case {
        const char* text;
        const char* prefix;
        bool ignoringCase;
        bool ignoringCaseAndDiacritics;
    };
    // Each row gives the text, the prefix, and the expected result with case ignored and then with
    // case and diacritics ignored.
    const Case cases[] = {
        {"bamse", "B", true, true},
        {"Bamse", "ba", true, true},
        {"Åpen", "A", false, true},
        {"apen", "Å", false, true},
        {"åpen", "Å", true, true},
        {"Élan", "e", false, true},
        {"Ærfugl", "A", false, false},  // Æ and Ø are letters of their own
        {"Ørret", "O", false, false},
        {"ørret", "Ø", true, true},
        {"Bamse", "", true, true},
        {"B", "Ba", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(TextMatching::hasPrefixIgnoringCase(QString::fromUtf8(c.text), QString::fromUtf8(c.prefix)),
                  c.ignoringCase);
        EXPECT_EQ(TextMatching::hasPrefixIgnoringCaseAndDiacritics(QString::fromUtf8(c.text),
                                                                   QString::fromUtf8(c.prefix)),
                  c.ignoringCaseAndDiacritics);
    }
    // A precomposed and a decomposed Å are one letter.
    EXPECT_TRUE(TextMatching::hasPrefixIgnoringCaseAndDiacritics(QStringLiteral("A\u030Apen"), QStringLiteral("\u00C5")));
    // Only the rings on the two å are removed; æ and ø stay as they are.
    EXPECT_EQ(TextMatching::removingDiacritics(QStringLiteral("Blåbær på ørkenen")), QStringLiteral("Blabær pa ørkenen"));
}
