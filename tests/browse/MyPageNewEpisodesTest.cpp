// My page's new episodes: the request it sends, the merge of the answer into the store, and the
// tile pictures with their one repair.

#include "MyPageTestSupport.h"

using namespace mypagetest;
using platform::ui::IndexPath;

namespace {

class MyPageNewEpisodes : public MyPageTest {
protected:
    // The entries of the only request sent, as "seriesId@lastSeen".
    QStringList sentEntries()
    {
        // Expects exactly one request. If there is none, value(0) yields an empty array, so the
        // loop adds nothing instead of failing.
        const QList<QJsonArray> requests = newEpisodeRequests();
        EXPECT_EQ(requests.size(), 1);
        QStringList entries;
        for (const QJsonValue& entry : requests.value(0)) {
            const QJsonObject object = entry.toObject();
            // Each entry carries exactly two keys, seriesId and lastSeen.
            EXPECT_EQ(object.size(), 2);
            entries << object.value("seriesId").toString() + "@" + QString::number(object.value("lastSeen").toInteger());
        }
        return entries;
    }

    static qint64 timeOf(const QString& episodeId)
    {
        // The episode's watch time in milliseconds since the epoch, which must equal the lastSeen
        // that was sent.
        return DataHandler::sharedDataHandler().getWatchedEpisodeWithId(episodeId)->timeUpdated()->toMSecsSinceEpoch();
    }

    // The merge of `answer` into the stored new episodes, by the page already on display.
    QStringList merged(const QJsonArray& answer)
    {
        // Calls the merge directly on the page already on display, bypassing the network request.
        myPage->handleNewEpisodesDataRecieved(answer);
        return storedNewEpisodeIds();
    }
};

TEST_F(MyPageNewEpisodes, WithNothingWatchedAnEmptyRequestIsSentAll)
{
    openMyPage();
    // A request is still sent with nothing watched; its list is simply empty.
    EXPECT_EQ(sentEntries(), QStringList());
}

TEST_F(MyPageNewEpisodes, EachSeriesIsSentOnceWithItsLatestWatch)
{
    watch(episodeJson("OLDER", "SER1"));
    watch(episodeJson("LONE", ""));
    watch(episodeJson("OTHER", "SER2"));
    watch(episodeJson("NEWER", "SER1"));
    // An odd millisecond is kept whole.
    loop.advance(0.0015);
    // The series are sent newest first: SER3, then SER1 with NEWER's time, then SER2. LONE has no
    // series and is not sent.
    watch(episodeJson("ODD", "SER3"));
    openMyPage();
    EXPECT_EQ(sentEntries(), QStringList({QStringLiteral("SER3@%1").arg(timeOf("ODD")),
                                          QStringLiteral("SER1@%1").arg(timeOf("NEWER")),
                                          QStringLiteral("SER2@%1").arg(timeOf("OTHER"))}));
}

TEST_F(MyPageNewEpisodes, SixtySeriesGiveTheFiftyOneWatchedLast)
{
    for (int i = 0; i < 60; ++i)
        watch(episodeJson(QStringLiteral("E%1").arg(i), QStringLiteral("S%1").arg(i)));
    openMyPage();
    const QStringList entries = sentEntries();
    // From 60 series, S59 down to S9 are sent (51 in all); S0 to S8 are dropped.
    ASSERT_EQ(entries.size(), 51);
    EXPECT_TRUE(entries.first().startsWith("S59@"));
    EXPECT_TRUE(entries.last().startsWith("S9@"));
}

TEST_F(MyPageNewEpisodes, TheMergeSkipsUntitledWatchedAndStoredEpisodes)
{
    QJsonObject untitled = episodeJson("UNTITLED");
    untitled.insert("title", "");
    QJsonObject nullTitle = episodeJson("NULLTITLE");
    nullTitle.insert("title", QJsonValue::Null);
    QJsonObject noTitle = episodeJson("NOTITLE");
    // The title is empty, null and missing in turn; all three episodes are skipped.
    noTitle.remove("title");
    // Watched but hidden by the age limit: no longer in the filtered list, so it may be new.
    QJsonObject rated = episodeJson("RATED", "S2");
    rated.insert("legalAge", "9");
    // Ids match without regard to case: "WATCHED" and "stored" in the answer are skipped as
    // already known.
    watch(episodeJson("watched", "S1"));
    watch(rated);
    DataHandler::sharedDataHandler().setBlockedProgramsAge(6);
    DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(episodeJson("STORED", "S3")));
    openMyPage();

    // The number 42 is not an object and is skipped. FRESH and RATED are stored ahead of STORED,
    // newest first.
    EXPECT_EQ(merged(QJsonArray {untitled, nullTitle, noTitle, episodeJson("WATCHED", "S1"), episodeJson("stored", "S3"),
                                 rated, QJsonValue(42), episodeJson("FRESH", "S4")}),
              QStringList({"FRESH", "RATED", "STORED"}));
    // Not a list: nothing added.
    myPage->handleNewEpisodesDataRecieved(QJsonObject {{"programId", "X"}, {"title", "X"}});
    EXPECT_EQ(storedNewEpisodeIds(), QStringList({"FRESH", "RATED", "STORED"}));
}

TEST_F(MyPageNewEpisodes, ASeriesKeepsItsEarliestStoredAndItsNewestEpisode)
{
    openMyPage();
    struct Case {
        const char* name;
        QStringList stored;  // stored before, oldest first
        QStringList answer;
        QStringList after;   // newest first
    };
    const QList<Case> cases {
        {"two stored and one new", {"A", "B"}, {"C"}, {"C", "A"}},
        {"three new at once", {}, {"N1", "N2", "N3"}, {"N3", "N1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied first, so each case starts with only its own stored episodes.
        for (const QString& id : storedNewEpisodeIds())
            DataHandler::sharedDataHandler().removeEpisodeFromNewEpisodes(id);
        for (const QString& id : c.stored) {
            // Sixty seconds between adds give each stored episode a distinct time.
            loop.advance(60);
            DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(episodeJson(id, "SER1")));
        }
        QJsonArray answer;
        for (const QString& id : c.answer)
            answer.append(episodeJson(id, "ser1"));  // series ids match without regard to case
        // A, B then C keeps C and A, dropping B. N1, N2, N3 at once keeps N3 and N1.
        EXPECT_EQ(merged(answer), c.after);
    }
}

TEST_F(MyPageNewEpisodes, EpisodesWithoutASeriesAreNeverPrunedTogether)
{
    openMyPage();
    // An empty series id does not count as one shared series, so all three stay, newest first.
    EXPECT_EQ(merged(QJsonArray {episodeJson("F1", ""), episodeJson("F2", ""), episodeJson("F3", "")}),
              QStringList({"F3", "F2", "F1"}));
}

TEST_F(MyPageNewEpisodes, TheMergedEpisodesReachTheScreen)
{
    watch(episodeJson("W1", "SER1"));
    answerNewEpisodes(QJsonArray {episodeJson("N1", "SER1"), episodeJson("N2", "SER2")});
    openMyPage();
    // Both merged episodes show, N2 first and also as the first bottom tile. Neither empty view is
    // left showing.
    EXPECT_EQ(idsOf(myPage->recentEpisodesArray()), QStringList({"N2", "N1"}));
    EXPECT_EQ(tile(myPage->bottomCollectionView(), 0, 0)->programId(), "N2");
    EXPECT_TRUE(myPage->bottomTutorialView()->isHidden());
    EXPECT_TRUE(myPage->padNewEpisodesEmptyView()->isHidden());
}

class MyPageTilePictures : public MyPageTest {
protected:
    void answerPictures(const QList<catalogue::Answer>& answers)
    {
        // The tests rely on the answers going to successive picture requests in turn.
        server.setCannedAnswers("GET", "/images", answers);
    }
    // A plain-text body that cannot be decoded as a picture.
    static catalogue::Answer brokenPicture() { return catalogue::Answer::text("no picture", "text/plain"); }
    static catalogue::Answer goodPicture() { return catalogue::Answer::text(pictureBytes(Qt::darkCyan), "image/png"); }
};

TEST_F(MyPageTilePictures, AFailedPictureIsRepairedFromTheProgrammesNewImageId)
{
    const QJsonObject watched = episodeJson("EP1", "SER1");
    watch(watched);
    QJsonObject current = watched;
    current.insert("imageId", "img-new");
    answerProgram(current);
    // img-EP1 fails, the programme's answer gives img-new, and that second fetch succeeds.
    answerPictures({brokenPicture(), goodPicture()});
    openMyPage();

    EXPECT_EQ(requestedImageIds(), QStringList({"img-EP1", "img-new"}));
    // The repaired id is written back both to the stored watch and to the shown list.
    EXPECT_EQ(DataHandler::sharedDataHandler().getWatchedEpisodeWithId("EP1")->episodeImageId(), "img-new");
    EXPECT_EQ(myPage->lastSeenEpisodes().value(0)->episodeImageId(), "img-new");
    EXPECT_FALSE(tile(myPage->topCollectionView(), 0, 0)->episodeImageView()->image().isNull());
}

TEST_F(MyPageTilePictures, ASecondFailureOrAnUnchangedIdAsksNoFurther)
{
    struct Case {
        const char* name;
        const char* currentImageId;
        QStringList requested;
    };
    for (const Case& c : {Case {"new id fails too", "img-new", {"img-EP1", "img-new"}},
                          Case {"same id", "img-EP1", {"img-EP1"}}}) {
        SCOPED_TRACE(c.name);
        startCase();
        // The picture cache is cleared so each case fetches img-EP1 afresh instead of reusing an
        // earlier result.
        ImageFetcher::sharedFetcher().invalidateImageCache();
        const QJsonObject watched = episodeJson("EP1", "SER1");
        watch(watched);
        QJsonObject current = watched;
        current.insert("imageId", c.currentImageId);
        answerProgram(current);
        // Every picture request in this case gets the broken answer.
        answerPictures({brokenPicture()});
        openMyPage();
        // A failing new id is tried once, and an unchanged id is not tried again. Either way the
        // programme is asked for only once and the tile stays blank.
        EXPECT_EQ(requestedImageIds(), c.requested);
        EXPECT_EQ(server.requestsTo("/v1/programs/EP1").size(), 1);
        EXPECT_TRUE(tile(myPage->topCollectionView(), 0, 0)->episodeImageView()->image().isNull());
    }
}

TEST_F(MyPageTilePictures, ANewEpisodesRepairedIdStaysWithItsRecord)
{
    DataHandler::sharedDataHandler().addEpisodeToNewEpisodes(Program(episodeJson("NEW1", "SER1")));
    QJsonObject current = episodeJson("NEW1", "SER1");
    current.insert("imageId", "img-new");
    answerProgram(current);
    answerPictures({brokenPicture(), goodPicture()});
    openMyPage();
    EXPECT_EQ(requestedImageIds(), QStringList({"img-NEW1", "img-new"}));
    // The repaired id is kept on the new-episode record that the bottom tile shows.
    EXPECT_EQ(myPage->recentEpisodesArray().value(0)->episodeImageId(), "img-new");
    EXPECT_FALSE(tile(myPage->bottomCollectionView(), 0, 0)->episodeImageView()->image().isNull());
}

} // namespace
