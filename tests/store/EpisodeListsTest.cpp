/*
 * Tests the store's three per-profile episode lists: watched episodes, search history and new
 * episodes. Each test makes Ada the current profile and builds programmes from JSON through
 * episode. It checks both what the list getters return and how many rows each entity has in the
 * store file, and uses reopen to show what was written. loop.advance moves the test clock, which
 * sets the records' update times and so their newest-first order. The tests fix how records are
 * matched by id, replaced, moved to the top, copied from the programme and deleted along with
 * their profile.
 */
#include "StoreTestSupport.h"

#include "model/Series.h"
#include "store/NewEpisode.h"
#include "store/SearchHistory.h"
#include "store/WatchedEpisode.h"

#include <QJsonArray>

using namespace storetest;

namespace {

// An on-demand episode with every field the lists copy.
Program episode(const QString& programId, const QString& seriesId = QStringLiteral("MSUI"))
{
    // Each field gets its own value, mostly derived from the id, so every copied field can be
    // checked on its own; geoblocked is set so its copy reads true.
    return Program(QJsonObject {
        { QStringLiteral("programId"), programId },
        { QStringLiteral("seriesId"), seriesId },
        { QStringLiteral("imageId"), QStringLiteral("img-") + programId },
        { QStringLiteral("title"), QStringLiteral("Title ") + programId },
        { QStringLiteral("episodeNumberOrDate"), QStringLiteral("Episode 3") },
        { QStringLiteral("legalAge"), QStringLiteral("6") },
        { QStringLiteral("duration"), 1'500'000 },
        { QStringLiteral("usageRights"),
          QJsonObject { { QStringLiteral("availableFrom"), 1'700'000'000'000.0 },
                        { QStringLiteral("availableTo"), 1'900'000'000'000.0 },
                        { QStringLiteral("geoblocked"), true } } },
    });
}

template <typename Record>
QStringList idsOf(const QList<std::shared_ptr<Record>>& records)
{
    QStringList ids;
    for (const auto& record : records)
        ids << record->episodeId().value_or(QStringLiteral("<none>"));
    return ids;
}

} // namespace

class EpisodeListsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ada = makeCurrentProfile(QStringLiteral("Ada"));
    }

    // The current profile every list writes to; tests compare record owners and the new-episodes
    // flag against it.
    DataHandler::UserProfilePtr ada;
};

TEST_F(EpisodeListsTest, WatchingRecordsTheEpisodeAndTakesItOffTheNewList)
{
    // The episode is listed as new, then watched 60 seconds later, so the watched record's update
    // time is the advanced clock.
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("MSUI20001015")));
    loop.advance(60);
    store().addEpisodeToWatched(episode(QStringLiteral("MSUI20001015")), 312.5);

    EXPECT_FALSE(store().isEpisodeInNewEpisodes(QStringLiteral("MSUI20001015")));
    const auto record = store().getWatchedEpisodeWithId(QStringLiteral("MSUI20001015"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->watchedTime(), 312.5);
    EXPECT_EQ(record->seriesId(), QStringLiteral("MSUI"));
    EXPECT_EQ(record->episodeImageId(), QStringLiteral("img-MSUI20001015"));
    EXPECT_EQ(record->episodeTitle(), QStringLiteral("Title MSUI20001015"));
    EXPECT_EQ(record->episodeNumberOrDate(), QStringLiteral("Episode 3"));
    EXPECT_EQ(record->episodeLegalAge(), QStringLiteral("6"));
    EXPECT_EQ(record->episodeDuration(), 1'500'000.0);
    EXPECT_EQ(record->isGeoBlocked(), true);
    EXPECT_EQ(record->availableFrom(), 1'700'000'000'000.0);
    EXPECT_EQ(record->availableTo(), 1'900'000'000'000.0);
    EXPECT_EQ(record->timeUpdated(), loop.now());
    EXPECT_EQ(record->byUserProfile(), ada);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("NewEpisode")), 0) << "taken off the list and deleted";
}

TEST_F(EpisodeListsTest, WatchingAgainOnlyMovesThePositionAndTheEpisodeToTheTop)
{
    // B is watched 60 seconds after A, then A again with a new title: A returns to the top with
    // position 600, but the title copied at the first watch stays.
    store().addEpisodeToWatched(episode(QStringLiteral("A")), 10);
    loop.advance(60);
    store().addEpisodeToWatched(episode(QStringLiteral("B")), 20);
    loop.advance(60);
    Program renamed = episode(QStringLiteral("A"));
    renamed.setTitle(QStringLiteral("Another title"));
    store().addEpisodeToWatched(renamed, 600);

    const auto watched = store().getAllWatchedEpisodes();
    EXPECT_EQ(idsOf(watched), QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(watched.first()->watchedTime(), 600.0);
    EXPECT_EQ(watched.first()->episodeTitle(), QStringLiteral("Title A")) << "the first values stay";

    // A new image id keeps the record's place.
    loop.advance(60);
    // A new image id does not move B up, even though the clock moved on.
    store().updateEpisodeImageId(QStringLiteral("fresh-image"), QStringLiteral("B"));
    EXPECT_EQ(idsOf(store().getAllWatchedEpisodes()), QStringList({ QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_EQ(store().getWatchedEpisodeWithId(QStringLiteral("B"))->episodeImageId(), QStringLiteral("fresh-image"));

    // A new position does move B to the top.
    store().updateEpisodeWithWatchedTime(30, QStringLiteral("B"));
    EXPECT_EQ(idsOf(store().getAllWatchedEpisodes()), QStringList({ QStringLiteral("B"), QStringLiteral("A") }));
}

TEST_F(EpisodeListsTest, IdsAreMatchedExactly)
{
    // Matching is case-sensitive and whole: a lowercase id or a shorter prefix finds nothing, and
    // an empty id gives no record.
    store().addEpisodeToWatched(episode(QStringLiteral("MSUI20001015")), 10);

    EXPECT_TRUE(store().isEpisodeExistInWacthedLater(QStringLiteral("MSUI20001015")));
    EXPECT_FALSE(store().isEpisodeExistInWacthedLater(QStringLiteral("msui20001015")));
    EXPECT_FALSE(store().isEpisodeExistInWacthedLater(QStringLiteral("MSUI2000101")));
    EXPECT_FALSE(store().getWatchedEpisodeWithId(QString()));

    // An update and a removal whose ids match nothing leave the single record as it was.
    store().updateEpisodeWithWatchedTime(99, QStringLiteral("msui20001015"));
    store().removeEpisodeFromWatched(QStringLiteral("unknown"));
    ASSERT_EQ(store().getAllWatchedEpisodes().size(), 1);
    EXPECT_EQ(store().getAllWatchedEpisodes().first()->watchedTime(), 10.0);
}

TEST_F(EpisodeListsTest, RemovedRecordsAreDeletedFromTheFile)
{
    store().addEpisodeToWatched(episode(QStringLiteral("A")), 10);
    // Searching B twice must leave one row, so the second add replaces the first record in the
    // file.
    store().addEpisodeToSearchHistory(episode(QStringLiteral("B")));
    store().addEpisodeToSearchHistory(episode(QStringLiteral("B")));
    ASSERT_EQ(rowsInFile(storePath(), QStringLiteral("WatchedEpisode")), 1);

    store().removeEpisodeFromWatched(QStringLiteral("A"));
    EXPECT_TRUE(store().getAllWatchedEpisodes().isEmpty());
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("WatchedEpisode")), 0);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("SearchHistory")), 1) << "the replaced record went";
}

TEST_F(EpisodeListsTest, SearchingTwiceLeavesOneRecordOnTop)
{
    store().addEpisodeToSearchHistory(episode(QStringLiteral("A")));
    loop.advance(60);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("B")));
    loop.advance(60);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("A")));

    EXPECT_EQ(idsOf(store().getAllEpisodesInSearchHistory()), QStringList({ QStringLiteral("A"), QStringLiteral("B") }));

    // A programme without a series id gets an empty one.
    loop.advance(60);
    // A programme with only an id and a title: the series id becomes an empty string, the rights
    // window and duration stay unset, and geo-blocking defaults to false.
    Program bare;
    bare.setProgramId(QStringLiteral("C"));
    bare.setTitle(QStringLiteral("No series"));
    store().addEpisodeToSearchHistory(bare);
    const auto top = store().getAllEpisodesInSearchHistory().first();
    EXPECT_EQ(top->episodeId(), QStringLiteral("C"));
    EXPECT_EQ(top->seriesId(), QString());
    EXPECT_FALSE(top->availableFrom()) << "no usage rights, no window";
    EXPECT_FALSE(top->episodeDuration());
    EXPECT_EQ(top->isGeoBlocked(), false);
}

// A programme the lists cannot find again (its id is missing or not text) would get a new
// record at every call: it is never written to them.
TEST_F(EpisodeListsTest, AProgrammeWithoutATextIdIsNeverRecorded)
{
    // Two programmes from the same JSON, one with a numeric programId and one without it; both
    // must read as having no id.
    QJsonObject numbered = episode(QStringLiteral("x")).toDictionary();
    numbered.insert(QStringLiteral("programId"), 20001015);
    QJsonObject missing = numbered;
    missing.remove(QStringLiteral("programId"));
    for (const QJsonObject& json : { numbered, missing }) {
        const Program program(json);
        ASSERT_FALSE(program.programId());
        // Repeating every add three times shows that no call writes a record, not even once.
        for (int call = 0; call < 3; ++call) {
            store().addEpisodeToWatched(program, 100);
            store().addEpisodeToNewEpisodes(program);
            store().addEpisodeToSearchHistory(program);
        }
    }
    EXPECT_TRUE(store().getAllWatchedEpisodes().isEmpty());
    EXPECT_TRUE(store().getAllEpisodesInSearchHistory().isEmpty());
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("WatchedEpisode")), 0);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("NewEpisode")), 0);
    EXPECT_EQ(rowsInFile(storePath(), QStringLiteral("SearchHistory")), 0);
}

TEST_F(EpisodeListsTest, ASeriesReplacesOneEarlierRecordOfTheSameSeries)
{
    // The series carries one programme, whose legal age its record takes; the event source with a
    // usage-rights object makes the record geo-blocked, as the message below expects.
    Series series;
    series.setSeriesId(QStringLiteral("MSUI"));
    series.setTitle(QStringLiteral("The series"));
    series.setImageId(QStringLiteral("series-image"));
    series.setPrograms(QJsonArray {
        QJsonObject { { QStringLiteral("programId"), QStringLiteral("MSUI1") },
                      { QStringLiteral("legalAge"), QStringLiteral("9") },
                      { QStringLiteral("source"), QStringLiteral("event") },
                      { QStringLiteral("usageRights"), QJsonObject {} } },
    });

    // MSUI1 is an episode of the series and must be replaced by it; OTHER1 is another series and
    // stays second.
    store().addEpisodeToSearchHistory(episode(QStringLiteral("MSUI1"), QStringLiteral("MSUI")));
    loop.advance(60);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("OTHER1"), QStringLiteral("OTHER")));
    loop.advance(60);
    store().addSeriesToSearchHistory(series);

    const auto history = store().getAllEpisodesInSearchHistory();
    ASSERT_EQ(history.size(), 2) << "the episode record of the series went";
    const auto top = history.first();
    EXPECT_EQ(top->episodeId(), QString());
    EXPECT_EQ(top->seriesId(), QStringLiteral("MSUI"));
    EXPECT_EQ(top->episodeTitle(), QStringLiteral("The series"));
    EXPECT_EQ(top->episodeImageId(), QStringLiteral("series-image"));
    EXPECT_EQ(top->episodeLegalAge(), QStringLiteral("9"));
    EXPECT_EQ(top->isGeoBlocked(), true) << "an event programme with rights is geo-blocked";
    EXPECT_FALSE(top->episodeNumberOrDate());
    EXPECT_EQ(history[1]->episodeId(), QStringLiteral("OTHER1"));

    // A series record and an episode record of one series: adding the series again keeps one.
    store().addEpisodeToSearchHistory(episode(QStringLiteral("MSUI2"), QStringLiteral("MSUI")));
    store().addSeriesToSearchHistory(series);
    EXPECT_EQ(store().getAllEpisodesInSearchHistory().size(), 3);
}

TEST_F(EpisodeListsTest, ANewEpisodeAlreadyListedWritesNothing)
{
    // The second add, 60 seconds later, writes nothing, so the update time stays at the first add.
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("A")));
    const QDateTime added = loop.now();
    loop.advance(60);
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("A")));

    const auto fresh = store().getAllNewEpisodes();
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(fresh.first()->timeUpdated(), added);
    // Set by the getAllNewEpisodes call above, as the next-but-one test shows.
    EXPECT_EQ(ada->didGetNewEpisodes(), true);
}

TEST_F(EpisodeListsTest, NewEpisodesStoredAtOneMomentListTheLaterFirstAlsoAfterReopening)
{
    // No clock advance, so all three share one update time and the later insert still lists first.
    for (const char* id : {"A", "B", "C"})
        store().addEpisodeToNewEpisodes(episode(QString::fromLatin1(id)));
    EXPECT_EQ(idsOf(store().getAllNewEpisodes()), QStringList({"C", "B", "A"}));
    store().removeEpisodeFromNewEpisodes(QStringLiteral("B"));
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("D")));
    EXPECT_EQ(idsOf(store().getAllNewEpisodes()), QStringList({"D", "C", "A"}));
    // The tie order holds after reopening, so it does not depend on objects still in memory.
    DataHandler& reopened = reopen();
    // Reading needs a current profile, so the test sets the first stored profile.
    reopened.setCurrentUserProfile(reopened.getUserProfiles().first());
    EXPECT_EQ(idsOf(reopened.getAllNewEpisodes()), QStringList({"D", "C", "A"}));
}

TEST_F(EpisodeListsTest, ReadingNewEpisodesMarksTheProfileUntilTheNextSave)
{
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("A")));
    // Clears the flag and saves the profile, so the file starts with false.
    ada->setDidGetNewEpisodes(false);
    store().updateUserProfile(ada);

    store().getAllNewEpisodes();
    EXPECT_EQ(ada->didGetNewEpisodes(), true) << "marked in memory";
    // Reopening drops the mark that was only made in memory.
    EXPECT_EQ(reopen().getUserProfiles().first()->didGetNewEpisodes(), false) << "not saved by the read";

    DataHandler& reopened = store();
    reopened.setCurrentUserProfile(reopened.getUserProfiles().first());
    reopened.getAllNewEpisodes();
    reopened.saveContext();
    EXPECT_EQ(reopen().getUserProfiles().first()->didGetNewEpisodes(), true) << "written by the save at termination";
}

TEST_F(EpisodeListsTest, ListsSurviveReopeningNewestFirstAndBelongToTheirProfile)
{
    // One second between adds is enough to order each pair newest first.
    store().addEpisodeToWatched(episode(QStringLiteral("W1")), 1);
    loop.advance(1);
    store().addEpisodeToWatched(episode(QStringLiteral("W2")), 2);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("S1")));
    loop.advance(1);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("S2")));
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("N1")));
    loop.advance(1);
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("N2")));
    // Adds a second profile, Bo, whose lists must come back empty.
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, std::nullopt, std::nullopt);

    DataHandler& reopened = reopen();
    const auto profiles = reopened.getUserProfiles();
    ASSERT_EQ(profiles.size(), 2);
    reopened.setCurrentUserProfile(profiles[0]);
    EXPECT_EQ(idsOf(reopened.getAllWatchedEpisodes()), QStringList({ QStringLiteral("W2"), QStringLiteral("W1") }));
    EXPECT_EQ(idsOf(reopened.getAllEpisodesInSearchHistory()), QStringList({ QStringLiteral("S2"), QStringLiteral("S1") }));
    EXPECT_EQ(idsOf(reopened.getAllNewEpisodes()), QStringList({ QStringLiteral("N2"), QStringLiteral("N1") }));
    EXPECT_EQ(reopened.getWatchedEpisodeWithId(QStringLiteral("W2"))->watchedTime(), 2.0);

    reopened.setCurrentUserProfile(profiles[1]);
    EXPECT_TRUE(reopened.getAllWatchedEpisodes().isEmpty());
    EXPECT_TRUE(reopened.getAllEpisodesInSearchHistory().isEmpty());
    EXPECT_TRUE(reopened.getAllNewEpisodes().isEmpty());
}

TEST_F(EpisodeListsTest, WithoutACurrentProfileNothingIsRecorded)
{
    // With no current profile every add is dropped and no row reaches the file.
    store().setCurrentUserProfile(nullptr);
    store().addEpisodeToWatched(episode(QStringLiteral("A")), 10);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("A")));
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("A")));

    EXPECT_TRUE(store().getAllWatchedEpisodes().isEmpty());
    EXPECT_FALSE(store().isEpisodeInNewEpisodes(QStringLiteral("A")));
    for (const char* entity : { "WatchedEpisode", "SearchHistory", "NewEpisode" })
        EXPECT_EQ(rowsInFile(storePath(), QString::fromLatin1(entity)), 0) << entity;
}

TEST_F(EpisodeListsTest, DeletingAProfileDeletesItsRecords)
{
    store().addEpisodeToWatched(episode(QStringLiteral("A")), 10);
    store().addEpisodeToSearchHistory(episode(QStringLiteral("A")));
    store().addEpisodeToNewEpisodes(episode(QStringLiteral("B")));
    // With Bo still present, deleting Ada must remove every row in all three entities, since all
    // of them belonged to her.
    store().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, std::nullopt, std::nullopt);

    store().deleteUserProfile(ada);
    for (const char* entity : { "WatchedEpisode", "SearchHistory", "NewEpisode" })
        EXPECT_EQ(rowsInFile(storePath(), QString::fromLatin1(entity)), 0) << entity;
}
