// The programme page's load: which programme it opens, its seasons, episodes, recommendations and
// current tile, the messages that replace the row, and the title.

#include "ProgramInfoTestSupport.h"

#include "store/SearchHistory.h"

using namespace programinfotest;
using platform::ui::IndexPath;

namespace {

// Three seasons; the second has nothing available. Episodes are numbered "n:total".
const QJsonArray threeSeasons = seasons({"Sesong 1", "Sesong 2", "Sesong 3"});
QJsonArray threeSeasonEpisodes()
{
    return QJsonArray {episode("E11", 1, "1:3"), episode("E12", 1, "2:3"), episode("E13", 1, "3:3"),
                       episode("E21", 2, "1:1", false), episode("E31", 3, "1:2"), episode("E32", 3, "2:2")};
}

QJsonArray recommendations()
{
    return QJsonArray {QJsonObject {{"programId", "R1"}, {"title", "Rev"}, {"imageId", "img-R1"},
                                    {"seriesImageId", "simg-R1"}, {"seriesId", "SER9"}},
                       QJsonObject {{"programId", "R2"}, {"title", "Ugle"}, {"imageId", "img-R2"}}};
}

class ProgramInfoLoadingTest : public ProgramInfoTest {
protected:
    int items(int section) { return page->numberOfItemsInSection(*page->collectionView(), section); }
    int sections() { return page->numberOfSectionsInCollectionView(*page->collectionView()); }
};

} // namespace

// Seasons are expected newest first, and season 2 is dropped because its only episode, E21, is
// built with `false`. That leaves season 3 as section 0, season 1 as section 1 and the
// recommendations as section 2.
TEST_F(ProgramInfoLoadingTest, ASeriesEpisodeShowsSeasonsNewestFirstWithoutEmptyOnesAndMarksItsTile)
{
    answerEpisodes(threeSeasons, threeSeasonEpisodes(), recommendations());
    openPage(programmeWithId("E12", "recommended"));

    EXPECT_EQ(seasonNames(), QStringList({"Sesong 3", "Sesong 1"}));
    // Section 1 in display order is "Sesong 1". Its episodes come back last-first, so E13 is item
    // 0 and E12 is item 1.
    EXPECT_EQ(programIdsOf(*page->getSeasonEpisodes(page->seasonsArray()->at(1))), QStringList({"E13", "E12", "E11"}));
    // The flat list keeps the display order across seasons and has no E21, so it holds the five
    // available episodes.
    EXPECT_EQ(programIdsOf(page->getAllEpisodesInOrder()), QStringList({"E32", "E31", "E13", "E12", "E11"}));
    // (1,1) is "Sesong 1", second tile. With E13 first, that is E12, the requested programme.
    EXPECT_EQ(page->currentProgramIndexPath(), IndexPath(1, 1));
    EXPECT_EQ(page->program()->programId(), "E12");
    EXPECT_EQ(page->program()->source(), "recommended");

    // Recommendations follow the seasons, series pictures in place of episode pictures.
    EXPECT_EQ(page->recommendedSectionIndex(), 2);
    // Asserted rather than expected, so that the two `at()` calls below never run on a shorter
    // list.
    ASSERT_EQ(page->recommendedProgramsArray().size(), 2);
    EXPECT_EQ(page->recommendedProgramsArray().at(0)->imageId(), "simg-R1");
    EXPECT_EQ(page->recommendedProgramsArray().at(1)->imageId(), "img-R2");
    EXPECT_EQ(sections(), 3);
    EXPECT_EQ(items(0), 2);
    EXPECT_EQ(items(1), 3);
    EXPECT_EQ(items(2), 3);  // the "Se også" label tile and two programmes
    auto row = page->collectionView();
    // The season section gets an empty header, but the recommendations section gets a header 1
    // wide and as tall as the row. This is the separator that the screen test measures by width.
    EXPECT_EQ(page->referenceSizeForHeaderInSection(*row, *std::dynamic_pointer_cast<platform::ui::FlowLayout>(row->collectionViewLayout()), 1),
              QSizeF(0, 0));
    EXPECT_EQ(page->referenceSizeForHeaderInSection(*row, *std::dynamic_pointer_cast<platform::ui::FlowLayout>(row->collectionViewLayout()), 2),
              QSizeF(1, row->bounds().height()));

    // Title, play button and the row as the child sees them.
    EXPECT_EQ(page->titleLabel()->text(), "Bamse og venner");
    EXPECT_FALSE(page->titleLabel()->isHidden());
    EXPECT_EQ(page->playButton()->alpha(), 1);
    EXPECT_EQ(page->playButton()->accessibilityLabel(), "Spill av");
    // The value "Episode 2" follows from E12's "2:3" numbering. The label stays the generic "Spill
    // av".
    EXPECT_EQ(page->playButton()->accessibilityValue(), "Episode 2");
    EXPECT_EQ(page->collectionView()->alpha(), 1);
    // The pinned title names the season of the current tile, season 1, not the first section
    // shown.
    EXPECT_EQ(page->seasonStickyTitleLabel()->text(), "Sesong 1");
    EXPECT_TRUE(page->isSeasonExpanded(1));
    EXPECT_FALSE(page->isLoading());
}

TEST_F(ProgramInfoLoadingTest, TheWatchedEpisodeOpensUnlessAPlugWasTappedOrItCannotBePlayed)
{
    struct Case {
        const char* name;
        QString source;
        QString watchedId;
        double seconds;
        bool watchedGeoblocked;
        QString fetched;
        IndexPath current;
    };
    // `source` and the watched id and seconds go in. `fetched` is the programme expected to open
    // and be requested exactly once. `current` is the marked tile. The two need not match: with
    // E13 fully watched, E13 is fetched while (1,1), E12's tile, is marked. With E31 fully
    // watched, E31 is fetched while (1,0) is marked.
    const QList<Case> cases {
        {"nothing watched", "", "", 0, false, "E12", IndexPath(1, 1)},
        {"partly watched", "", "E11", 100, false, "E11", IndexPath(1, 2)},
        {"a plug", "plugs", "E11", 600, false, "E12", IndexPath(1, 1)},
        {"geo-blocked abroad", "", "E11", 100, true, "E12", IndexPath(1, 1)},
        {"fully watched: the next in its season", "", "E13", 600, false, "E13", IndexPath(1, 1)},
        {"fully watched, last of its season: the next season", "", "E31", 600, false, "E31", IndexPath(1, 0)},
        {"fully watched, last of all: stays", "", "E11", 600, false, "E11", IndexPath(1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        // Abroad only in the geo-blocked case, so the same row both blocks the watched episode and
        // places the device outside Norway.
        isNorwegianIp = !c.watchedGeoblocked;
        answerEpisodes(threeSeasons, threeSeasonEpisodes());
        // An empty id records no history, so the page falls back to the requested E12.
        if (!c.watchedId.isEmpty()) {
            QJsonObject watchedEpisode;
            // A fresh copy of the episode list is searched by id. The match is then given rights
            // that are geo-blocked or not, so blocking applies to the watched episode alone.
            for (const QJsonValue& entry : threeSeasonEpisodes())
                if (entry["programId"] == c.watchedId)
                    watchedEpisode = entry.toObject();
            watchedEpisode.insert("usageRights", openRights(c.watchedGeoblocked));
            watched(watchedEpisode, c.seconds);
        }
        openPage(programmeWithId("E12", c.source));
        EXPECT_EQ(page->program()->programId(), c.fetched);
        // The count is per case, which relies on `startCase` clearing the earlier request log.
        EXPECT_EQ(requestsFor("/v1/programs/" + c.fetched), 1);
        EXPECT_EQ(page->currentProgramIndexPath(), c.current);
    }
}

TEST_F(ProgramInfoLoadingTest, ASeriesPageOpensItsFirstAvailableEpisode)
{
    struct Case {
        const char* name;
        QString first, second;
        QString expected;
    };
    // The first season has nothing available; numbered episodes are looked at last-first,
    // dated ones in order.
    for (const Case& c : {Case {"numbered", "1:2", "2:2", "F2"}, Case {"dated", "12.01.2026", "13.01.2026", "F1"}}) {
        SCOPED_TRACE(c.name);
        startCase();
        // D1 and D2 are built with `false`, so season 1 disappears and `seasonNames` holds only
        // "Sesong 2".
        const QJsonArray programs {episode("D1", 1, c.first, false), episode("D2", 1, c.second, false),
                                   episode("F1", 2, c.first), episode("F2", 2, c.second)};
        answerSeries("SER1", seasons({"Sesong 1", "Sesong 2"}), programs);
        answerEpisodes(seasons({"Sesong 1", "Sesong 2"}), programs);
        // No programme id is given, so the opened episode must come from the series and episode
        // answers above. `source` still carries through to the chosen episode.
        openPage(programmeWithId({}, "recommended"));
        EXPECT_EQ(page->program()->programId(), c.expected);
        EXPECT_EQ(page->program()->source(), "recommended");
        EXPECT_EQ(seasonNames(), QStringList({"Sesong 2"}));
        EXPECT_TRUE(page->notAvailableLabel()->isHidden());
    }
}

TEST_F(ProgramInfoLoadingTest, ASeriesWithNothingAvailableSaysSo)
{
    // The series has a single episode and it is unavailable, so there is nothing to open.
    answerSeries("SER1", seasons({"Sesong 1"}), QJsonArray {episode("D1", 1, "1:1", false)});
    openPage(programmeWithId({}));
    EXPECT_FALSE(page->notAvailableLabel()->isHidden());
    EXPECT_EQ(page->notAvailableLabel()->text(), "Ikke tilgjengelig");
    EXPECT_TRUE(page->collectionView()->isHidden());
    // The play button is both hidden and at alpha 0. Either check alone would pass if only one of
    // the two were set.
    EXPECT_TRUE(page->playButton()->isHidden());
    EXPECT_EQ(page->playButton()->alpha(), 0);
    EXPECT_FALSE(page->isLoading());
    saveSnapshot("programinfo-not-available");
}

TEST_F(ProgramInfoLoadingTest, AFailedFetchStopsTheLoaderAndShowsNoMessage)
{
    // An unknown id, and ids the catalogue client never asks for (no answer would ever come).
    for (const QString& id : {QStringLiteral("MISSING1"), QStringLiteral(".."), QStringLiteral(".")}) {
        SCOPED_TRACE(id.toStdString());
        openPage(programmeWithId(id));
        EXPECT_FALSE(page->isLoading());
        EXPECT_EQ(page->playButton()->alpha(), 0);
        EXPECT_TRUE(page->notAvailableLabel()->isHidden());
        // No seasons array is set at all. Yet the row still reports one section with zero items,
        // not zero sections.
        EXPECT_FALSE(page->seasonsArray().has_value());
        EXPECT_EQ(sections(), 1);
        EXPECT_EQ(items(0), 0);
    }
}

TEST_F(ProgramInfoLoadingTest, AFilmIsOneSeasonOfItselfWithItsRecommendationsInSectionOne)
{
    for (const bool withMore : {true, false}) {
        SCOPED_TRACE(withMore ? "with recommendations" : "without");
        startCase();
        answerProgram(QJsonObject {{"programId", "FILM1"}, {"title", "Storfilmen"}, {"imageId", "img-FILM1"},
                                   {"isAvailable", true}, {"usageRights", openRights()}},
                      {}, withMore ? recommendations() : QJsonArray {});
        // Cleared right before opening, so `front()` below is the first announcement from this
        // page.
        platform::ui::Accessibility::clearRecordedPosts();
        openPage(programmeWithId("FILM1", {}, {}));
        // A film becomes a single pseudo-season named "film" with one item. It adds nothing to the
        // episode list.
        EXPECT_EQ(seasonNames(), QStringList({"film"}));
        EXPECT_TRUE(page->getAllEpisodesInOrder().isEmpty());
        // The index is -1 when there are no recommendations. The section count drops from 2 to 1
        // to match.
        EXPECT_EQ(page->recommendedSectionIndex(), withMore ? 1 : -1);
        EXPECT_EQ(sections(), withMore ? 2 : 1);
        EXPECT_EQ(items(0), 1);
        // Read out with the title first, then as the button's own name.
        EXPECT_EQ(platform::ui::Accessibility::recordedPosts().front().text, "Storfilmen Spill av film");
        EXPECT_EQ(page->playButton()->accessibilityLabel(), "Spill av film");
    }
}

TEST_F(ProgramInfoLoadingTest, AMessageReplacesTheRowForProgrammesTheChildMayNotSee)
{
    struct Case {
        const char* name;
        bool geoblocked, abroad;
        QString legalAge;
        QString message;
    };
    // Geo-blocking only shows a message when the device is also abroad: at home the message is
    // empty. When both rules apply, the geo-blocking text wins over the age text.
    for (const Case& c : {Case {"geo-blocked abroad", true, true, "A", "Ikke tilgjengelig fra utlandet"},
                          Case {"geo-blocked at home", true, false, "A", ""},
                          Case {"too young", false, false, "9", "Du er ikke gammel nok til å se dette programmet"},
                          Case {"both: geo-blocking first", true, true, "9", "Ikke tilgjengelig fra utlandet"}}) {
        SCOPED_TRACE(c.name);
        startCase();
        // With the blocked age at 6, legal age "9" blocks the programme. Legal age "A" does not
        // block it in any case.
        DataHandler::sharedDataHandler().setBlockedProgramsAge(6);
        isNorwegianIp = !c.abroad;
        answerProgram(QJsonObject {{"programId", "FILM1"}, {"title", "Storfilmen"}, {"legalAge", c.legalAge},
                                   {"isAvailable", true}, {"usageRights", openRights(c.geoblocked)}});
        openPage(programmeWithId("FILM1", {}, {}));
        // An empty expected message means the label stays hidden. The row and play button are
        // hidden exactly when a message shows.
        EXPECT_EQ(page->notAvailableLabel()->isHidden(), c.message.isEmpty());
        EXPECT_EQ(page->notAvailableLabel()->text(), c.message);
        EXPECT_EQ(page->collectionView()->isHidden(), !c.message.isEmpty());
        EXPECT_EQ(page->playButton()->isHidden(), !c.message.isEmpty());
        if (QString(c.name) == "too young")
            saveSnapshot("programinfo-too-young");
    }
}

TEST_F(ProgramInfoLoadingTest, OpenedFromSearchThePageAddsWhatItOpenedToTheSearchHistory)
{
    const QJsonArray programs {episode("E11", 1, "1:1")};
    answerSeries("SER1", seasons({"Sesong 1"}), programs);
    answerEpisodes(seasons({"Sesong 1"}), programs);
    // Opened from "Search" by series only, so the single history entry is keyed by series id SER1.
    openPage(programmeWithId({}), "Search");
    auto history = DataHandler::sharedDataHandler().getAllEpisodesInSearchHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.front()->seriesId(), "SER1");
    startCase();
    answerEpisodes(seasons({"Sesong 1"}), programs);
    openPage(programmeWithId("E11"), "Search");
    // After `startCase` the history again holds one entry, and it is now the episode E11.
    history = DataHandler::sharedDataHandler().getAllEpisodesInSearchHistory();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.front()->episodeId(), "E11");
    startCase();
    answerEpisodes(seasons({"Sesong 1"}), programs);
    // The same open without the "Search" origin adds nothing.
    openPage(programmeWithId("E11"));
    EXPECT_TRUE(DataHandler::sharedDataHandler().getAllEpisodesInSearchHistory().isEmpty());
}

TEST_F(ProgramInfoLoadingTest, LongSeriesFoldTheirSeasonsExceptTheCurrentOneAndSingleEpisodes)
{
    struct Case {
        const char* name;
        QList<int> perSeason;  // episodes per season, in JSON order
        QList<int> expectedItems;  // per section, in display order (newest season first)
    };
    // The current episode is the first of the first season, shown last.
    for (const Case& c : {Case {"49 episodes", {17, 16, 16}, {16, 16, 17}},
                          Case {"50 in 2 seasons", {25, 25}, {25, 25}},
                          Case {"50 in 4 seasons", {17, 16, 16, 1}, {1, 1, 1, 17}}}) {
        SCOPED_TRACE(c.name);
        startCase();
        QJsonArray programs;
        QStringList names;
        for (int s = 0; s < c.perSeason.size(); ++s) {
            names << QStringLiteral("Sesong %1").arg(s + 1);
            for (int e = 0; e < c.perSeason.at(s); ++e)
                programs.append(episode(QStringLiteral("S%1E%2").arg(s + 1).arg(e + 1), s + 1,
                                        QStringLiteral("%1:%2").arg(e + 1).arg(c.perSeason.at(s))));
        }
        // The first built episode, S1E1, is answered together with a series made of every built
        // episode and season.
        answerProgram(programs.first().toObject(), series(seasons(names), programs));
        openPage(programmeWithId("S1E1"));
        QList<int> shown;
        for (int s = 0; s < sections(); ++s)
            shown << items(s);
        EXPECT_EQ(shown, c.expectedItems);
    }
}

TEST_F(ProgramInfoLoadingTest, TheTitleSizeFollowsTheDeviceAndTheTitleLength)
{
    struct Case {
        const char* device;
        QString title;
        double size;
    };
    const QString title26 = QStringLiteral("Abcdefghij klmnopqrst uvwx");
    // On the 568 phone the 26-character title gets 20 while "Kort" gets 25, so a longer title
    // means a smaller size on the same device. Pad and the 736 phone are checked with the long
    // title only.
    for (const Case& c : {Case {"pad", title26, 55}, Case {"phone-568", title26, 20},
                          Case {"phone-568", "Kort", 25}, Case {"phone-736", title26, 33}}) {
        SCOPED_TRACE(std::string(c.device) + " " + c.title.toStdString());
        // The device is set before `startCase`, so the page is built for it and the old device
        // comes back when the loop body ends.
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        startCase();
        answerProgram(QJsonObject {{"programId", "FILM1"}, {"title", c.title}, {"isAvailable", true},
                                   {"usageRights", openRights()}});
        openPage(programmeWithId("FILM1", {}, {}));
        EXPECT_EQ(page->titleLabel()->text(), c.title);
        // Whichever size the font carries is compared: pixel size when it is positive, otherwise
        // point size.
        EXPECT_EQ(page->titleLabel()->font().pixelSize() > 0 ? page->titleLabel()->font().pixelSize()
                                                              : page->titleLabel()->font().pointSizeF(),
                  c.size);
    }
}
