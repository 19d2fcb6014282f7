/*
 * Table tests for OceanTileArrangement::arrange, which turns a feed of programmes plus facts about
 * watched episodes, device, network, birthday and profile into the ordered tile list. Each case
 * builds Program objects from Item rows and runs arrange. It then compares a one-line quilt: the
 * tiles' tokens in order, with * marking large tiles. The second test checks that arrange rewrites
 * the feed's own Program objects, changing their sources and turning a watched series' item into
 * its episode.
 */
#include "browse/OceanTileArrangement.h"

#include "model/Program.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QStringList>

using Facts = OceanTileArrangement::WatchedEpisodeFacts;
using ProgramList = OceanTileArrangement::ProgramList;

namespace {

// One feed row. The fields after source have defaults, so a brace list may stop early, as in {"v",
// "live"}.
struct Item {
    QString id;
    QString source;  // empty: none
    QString seriesId = {};
    QString size = {};
    QString legalAge = {};
    bool geoblocked = false;
};

ProgramList feedOf(const QList<Item>& items)
{
    ProgramList feed;
    for (const Item& item : items) {
        auto program = std::make_shared<Program>();
        program->setProgramId(item.id);
        program->setTitle(item.id);
        if (!item.source.isEmpty())
            program->setSource(item.source);
        if (!item.seriesId.isEmpty())
            program->setSeriesId(item.seriesId);
        if (!item.size.isEmpty())
            program->setSize(item.size);
        if (!item.legalAge.isEmpty())
            program->setLegalAge(item.legalAge);
        // Live items always get usage rights, carrying an explicit geoblocked false. Other items
        // get usage rights only when geo-blocked.
        if (item.geoblocked || item.source == "live")
            program->setUsageRights(QJsonObject { { "geoblocked", item.geoblocked } });
        feed.append(program);
    }
    return feed;
}

QList<Item> numbered(const QString& prefix, const QString& source, int count)
{
    QList<Item> items;
    // Numbered from 1, each item in its own series: numbered("r", src, 2) gives r1 in series sr1
    // and r2 in series sr2.
    for (int i = 1; i <= count; ++i)
        items.append({ prefix + QString::number(i), source, "s" + prefix + QString::number(i) });
    return items;
}

Facts watched(const QString& seriesId, const QString& episodeId)
{
    // Fills the facts by position. An empty series id becomes nullopt; the other fields take the
    // fixed values false, no rating and true.
    return { false, std::nullopt, seriesId.isEmpty() ? std::nullopt : std::optional<QString>(seriesId), episodeId, true };
}

// One token per tile: its programme id (a blank tile: its source), "*" when large.
QString quilt(const ProgramList& tiles)
{
    QStringList tokens;
    for (const auto& tile : tiles)
        tokens.append(tile->programId().value_or(tile->source().value_or("?"))
                      + (tile->size() == QStringLiteral("large") ? "*" : ""));
    return tokens.join(' ');
}

// The 40-item feed: 3 plugs, 5 recommended, 10 popular, the live item and 21 others, two of
// whose series (x5, x9) the child has watched.
QList<Item> fortyItems()
{
    // 3 + 5 + 10 + 1 + 21 = 40 items.
    return numbered("p", "plugs", 3) + numbered("r", "recommended", 5) + numbered("o", "popular", 10)
        + QList<Item> { { "v", "live" } } + numbered("x", "", 21);
}

} // namespace

TEST(OceanTileArrangementTest, SlotsFollowTheBudgetTheQuotasAndTheFixedSlots)
{
    // Fields follow aggregate order, so each case below gives pad, onAir, norwegianIp, birthday
    // and addProfile by position.
    struct Case {
        const char* what;
        QList<Item> feed;
        QList<Facts> watched;
        bool pad = false;
        bool onAir = true;
        bool norwegianIp = true;
        bool birthday = false;
        bool addProfile = false;
        QString expected;
    };
    // These match the series sx5 and sx9 of items x5 and x9, which is why tokens ep5 and ep9
    // appear in the 40-item quilts.
    const QList<Facts> twoSeries { watched("sx5", "ep5"), watched("sx9", "ep9") };
    const QList<Item> eightOthers = numbered("x", "", 8);

    // Tokens are counted from index 0. In the phone 40-item case, ep5 and ep9 are tokens 2 and 5
    // and v* is token 6, with 39 tokens in all. In the pad case, the large tokens fall at 0, 7,
    // 11, 15, 18, 22, 26, 29, 33 and 37, again 39 in all.
    const QList<Case> cases {
        { "phone, 40 items: live at 6, continue watching at 2 and 5, x10 finds no large slot, nothing at 39",
          fortyItems(), twoSeries, false, true, true, false, false,
          "p1* r1 ep5 r2 p2* ep9 v* r3 r4 r5 p3* o3 o1* o4 o5 o6 o2* o7 x1* o8 o9 o10 x2* x11 x3* x12 x13 x14 x4* "
          "x15 x6* x16 x17 x18 x7* x19 x8* x20 x21" },
        { "pad, 40 items: large at 0 7 11 15 18 22 26 29 33 37, x6 left out",
          fortyItems(), twoSeries, true, true, true, false, false,
          "p1* r1 r2 ep5 r3 r4 ep9 p2* r5 o3 o4 v* o5 o6 o7 p3* o8 o9 o1* o10 x7 x8 o2* x10 x11 x12 x1* x13 x14 x2* "
          "x15 x16 x17 x3* x18 x19 x20 x4* x21" },
        { "phone, one plug and ten recommended on air: nothing at 4, the blank live tile at 6, two left out",
          numbered("p", "plugs", 1) + numbered("r", "recommended", 10), {}, false, true, true, false, false,
          "p1* r1 r2 r3 r4 live* r5 r6 r7 r8" },
        { "phone, off air: a small live tile at slot 7",
          numbered("p", "plugs", 1) + numbered("r", "recommended", 10), {}, false, false, true, false, false,
          "p1* r1 r2 r3 r4 r5 r6 live r7 r8 r9" },
        { "pad, off air: a small live tile at slot 12",
          numbered("p", "plugs", 1) + numbered("r", "recommended", 14), {}, true, false, true, false, false,
          "p1* r1 r2 r3 r4 r5 r6 r7 r8 r9 r10 r11 live r12 r13" },
        { "outside Norway: no live tile; geo-blocked and age-blocked items and watched episodes left out",
          QList<Item> { { "p1", "plugs" }, { "p2", "plugs", {}, {}, {}, true }, { "r1", "recommended" },
                        { "r2", "recommended" }, { "r3", "recommended" }, { "r4", "recommended" },
                        { "r5", "recommended", {}, {}, "12" }, { "v", "live" }, { "x1", "", "s1" },
                        { "x2", "", "s2" }, { "x3", "" } },
          { { true, std::nullopt, "s1", "ep1", true }, watched("s2", "ep2") }, false, true, false, false, false,
          "p1* r1 ep2 r2 x1* r3 r4 x3" },
        { "continue watching: one per series, never a medium, plug or recommended item, at most three",
          QList<Item> { { "x1", "", "A", "medium" }, { "x2", "plugs", "A" }, { "x3", "recommended", "A" },
                        { "x4", "", "A" }, { "x5", "", "B" }, { "x6", "", "C" }, { "x7", "", "D" },
                        { "x8", "", "E" }, { "x9", "", "F" }, { "x10", "" }, { "x11", "" }, { "x12", "" } },
          { watched("", "no-series"), watched("A", "a1"), { false, std::nullopt, "E", "e1", false },
            { false, "12", "F", "f1", true }, watched("A", "a2"), watched("B", "b1"), watched("C", "c1"),
            watched("D", "d1") },
          false, true, true, false, false, "x2* x3 a1 x9 x1* b1 live* x10 c1 x11 x7* x12" },
        { "phone, add-profile and birthday both due: only the add-profile tile, at 4",
          eightOthers, {}, false, true, true, true, true, "x1* x4 x5 x6 addProfile* x7 live* x8" },
        { "phone, birthday at 4", eightOthers, {}, false, true, true, true, false,
          "x1* x4 x5 x6 birthday* x7 live* x8" },
        { "pad, birthday at 7", eightOthers, {}, true, true, true, true, false, "x1* x3 x4 x5 x6 x7 x8 birthday*" },
        { "phone, birthday with four tiles: no slot 4, no birthday tile", numbered("x", "", 3), {}, false, true,
          true, true, false, "x1* x2 x3" },
        { "empty feed on a birthday", {}, {}, false, true, true, true, true, "" },
    };
    for (const Case& test : cases) {
        // Puts the case's description into any failure message.
        SCOPED_TRACE(test.what);
        OceanTileArrangement::Inputs inputs;
        inputs.programs = feedOf(test.feed);
        inputs.watchedEpisodes = test.watched;
        inputs.isPad = test.pad;
        // In these cases the large live tile stands for the channel being on air.
        inputs.isLiveTileLarge = test.onAir;
        inputs.isNorwegianIp = test.norwegianIp;
        inputs.hasBirthday = test.birthday;
        inputs.shouldShowAddProfileTile = test.addProfile;
        // Only rating "12" blocks. Item r5 with legal age 12 and the facts carrying rating "12"
        // are therefore left out.
        inputs.shouldBlockProgramFromUser = [](const std::optional<QString>& rating) { return rating == "12"; };
        EXPECT_EQ(quilt(OceanTileArrangement::arrange(inputs)).toStdString(), test.expected.toStdString());
    }
}

TEST(OceanTileArrangementTest, FeedProgrammesAreChangedInPlace)
{
    OceanTileArrangement::Inputs inputs;
    inputs.programs = feedOf({ { "x1", "event", "s1" }, { "x2", "popular", "s2" }, { "x3", "", "s3" } });
    inputs.watchedEpisodes = { watched("s3", "ep3") };
    inputs.shouldBlockProgramFromUser = [](const std::optional<QString>&) { return false; };
    // This copy holds the same shared Program pointers, so changes made by arrange show through
    // it.
    const ProgramList feed = inputs.programs;
    // The returned tiles are not used; only the feed's objects are checked.
    OceanTileArrangement::arrange(inputs);

    // Expected: the event item becomes random and popular stays popular. The item of watched
    // series s3 becomes a small last_seen tile carrying the episode id ep3.
    EXPECT_EQ(feed[0]->source(), "random");
    EXPECT_EQ(feed[1]->source(), "popular");
    EXPECT_EQ(feed[2]->source(), "last_seen");
    EXPECT_EQ(feed[2]->size(), "small");
    EXPECT_EQ(feed[2]->programId(), "ep3");
}
