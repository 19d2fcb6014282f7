/*
 * Table-driven checks of the Tools id-pattern predicates and of the channel lookups. CommonTools
 * maps five channel ids to indices, but only the first four indices back to ids and localized
 * names. Tools answers with the one fixed channel whatever the input.
 */
#include "helpers/Tools.h"

#include "HelpersTestSupport.h"

#include <gtest/gtest.h>

using namespace helperstest;

TEST(IdPatternTest, ProgrammeAndEventIds)
{
    struct Case {
        const char* text;
        bool programId;
        bool eventId;
    };
    // The expectations describe the patterns. A programme id is four letters and then eight
    // digits, in either case. An event id is the letter e and then four or five digits. Anything
    // shorter, longer, with other letters or with a trailing character fails.
    const Case cases[] = {
        { "msui22009314", true, false },
        { "MSUI22009314", true, false },
        { "msu220093144", false, false }, // right length, three letters
        { "msui2200931", false, false },  // four letters, seven digits
        { "msui220093145", false, false },
        { "msui2200931x", false, false },
        { "e1234", false, true },
        { "E12345", false, true },
        { "ev1234", false, false }, // two letters
        { "e123", false, false },
        { "e123456", false, false },
        { "12345", false, false },
        { "e1234\n", false, false }, // a line break is no digit and no end
        { "æøåæ22009314", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Tools::isStringAProgramId(text), c.programId) << c.text;
        EXPECT_EQ(Tools::isStringAnEventBroadcast(text), c.eventId) << c.text;
    }
    // A null QString is checked as well as the empty literal.
    EXPECT_FALSE(Tools::isStringAProgramId(QString()));
    EXPECT_FALSE(Tools::isStringAnEventBroadcast(QString()));
}

TEST(ChannelTableTest, CommonTableAndTheAppsOneChannel)
{
    struct Case {
        const char* channelId;
        int commonIndex;
    };
    // The lookup is case-sensitive: "ZUL1" and unknown ids give -1, as does the empty id.
    const Case cases[] = {
        { "zul1", 0 }, { "zul2", 1 }, { "zul3", 2 }, { "zulpobbo", 3 }, { "event_alle", 4 },
        { "", -1 }, { "ZUL1", -1 }, { "nrk1", -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonTools::getChannelIndex(QString::fromUtf8(c.channelId)), c.commonIndex) << c.channelId;
        // Tools ignores the id and always gives index 3.
        EXPECT_EQ(Tools::getChannelIndex(QString::fromUtf8(c.channelId)), 3) << c.channelId;
    }

    struct IndexCase {
        int index;
        const char* commonId;
        const char* nameKey;
    };
    // Index 4 finds no id or name, although "event_alle" looks up to 4 in the other direction.
    // Names are compared against the localized word for their key.
    const IndexCase indexCases[] = {
        { 0, "zul1", "ZUL1" }, { 1, "zul2", "ZUL2" }, { 2, "zul3", "ZUL3" }, { 3, "zulpobbo", "ZUL Pobbo" },
        { 4, "", nullptr }, { -1, "", nullptr }, { 99, "", nullptr },
    };
    for (const IndexCase& c : indexCases) {
        EXPECT_EQ(CommonTools::getChannelId(c.index), QString::fromUtf8(c.commonId)) << c.index;
        EXPECT_EQ(CommonTools::getChannelName(c.index), c.nameKey ? word(c.nameKey) : QString()) << c.index;
        // Tools returns zulpobbo for every index; its name is compared as plain text, not through
        // the strings table.
        EXPECT_EQ(Tools::getChannelId(c.index), QStringLiteral("zulpobbo")) << c.index;
        EXPECT_EQ(Tools::getChannelName(c.index), QStringLiteral("ZUL Pobbo")) << c.index;
    }
}
