/*
 * Exercises the demo catalogue server's HTTP API end to end through the DemoApiTest fixture, whose
 * server reads the fixture's `now` as its clock, anchored at start(). Each test fetches a path,
 * checks the status and the JSON, and compares the answer with the in-process catalogue the server
 * exposes, so ids and expected programmes come from the same data the server serves. Some tests
 * move `now` or change a server setting between requests to show that answers are worked out per
 * request. The last test uses the plain server fixture under a TestLoop, so the virtual clock
 * drives the demo services instead.
 */
#include "DemoApiFixture.h"

#include "catalogue/demo/AgeRating.h"
#include "support/TestLoop.h"

#include <QJsonDocument>
#include <QSet>

using catalogue::demo::isHiddenByAgeLimit;

namespace {

// Turns the object's keys into a set, so shape checks ignore key order.
QSet<QString> keysOf(const QJsonObject& object)
{
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

QSet<QString> setOf(const QStringList& keys)
{
    return {keys.begin(), keys.end()};
}

// The three search endpoints must answer exactly these eight keys per entry; sharing the list
// keeps their three cases in step.
const QStringList searchEntryKeys = {"title",       "programId",  "imageId", "type", "seriesId",
                                     "description", "categoryId", "legalAge"};

}  // namespace

// Each endpoint answers JSON of the shape the app reads: `keys` must be present in the object,
// or in every element of the array (exactly those keys when `exact`).
TEST_F(DemoApiTest, EveryEndpointAnswersItsDocumentedShape)
{
    const auto data = catalogue();
    // The first series and the first entry of episodesOf(0), an index into programs(), give real
    // ids, so the series, programme and mediaelement cases have something to find.
    const QString seriesId = data->allSeries().first().seriesId;
    const QString episodeId = data->programs()[data->episodesOf(0).first()].programId;
    // lastSeen 0 makes every published episode of that series count as new, so the newepisodes
    // case answers a non-empty array as the shape loop demands.
    const QByteArray watched = QJsonDocument(QJsonArray{QJsonObject{{"seriesId", seriesId}, {"lastSeen", 0}}}).toJson();

    // `isArray` says whether the top level must be an array. `exact` chooses set equality over
    // "contains at least these keys".
    struct Case {
        QByteArray method;
        QString path;
        QByteArray body;
        bool isArray;
        QStringList keys;
        bool exact;
    };
    const Case cases[] = {
        {"GET", "/v1/search/indexelements", {}, true, searchEntryKeys, true},
        {"GET", "/v1/search/autocomplete/e", {}, true, searchEntryKeys, true},
        {"GET", "/v1/search/e", {}, true, searchEntryKeys, true},
        {"GET", "/v1/series/" + seriesId, {}, false,
         {"seriesId", "title", "description", "imageId", "category", "legalAge", "seasonIds", "programs"}, false},
        {"GET", "/v1/programs/" + episodeId + "?viewerAgeLimit=6", {}, false,
         {"programId", "seriesId", "title", "description", "imageId", "seriesImageId", "legalAge",
          "legalAgeDisplayValue", "duration", "seasonId", "episodeNumberOrDate", "isAvailable", "hasSubtitles",
          "category", "usageRights", "mediaUrl", "parts", "series", "more"},
         false},
        {"GET", "/v1/categories/barn/programs", {}, true,
         {"programId", "title", "description", "imageId", "legalAge", "usageRights", "isAvailable", "source", "size",
          "mediaUrl", "parts"},
         false},
        {"GET", "/v1/channels", {}, true,
         {"channelId", "title", "mediaUrl", "imageId", "priority", "isLive", "hasEpg", "isDistrictChannel", "epg"},
         true},
        {"POST", "/v1/series/newepisodes", watched, true,
         {"programId", "seriesId", "title", "imageId", "usageRights", "episodeNumberOrDate"}, false},
        {"GET", "/v1/system/isAddressNorwegian", {}, false, {"norwegianAddress"}, true},
        {"GET", "/mediaelement/" + episodeId + "?APIKey=demo-key", {}, false,
         {"mediaId", "title", "isLive", "duration", "mediaAssets"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.method + " " + c.path).toStdString());
        // The same JSON Content-Type header goes with every request; only the POST case carries a
        // body.
        const HttpResult result = fetch(c.method, c.path, c.body, {{"Content-Type", "application/json"}});
        ASSERT_EQ(result.status, 200);
        EXPECT_EQ(result.header("Content-Type"), "application/json");
        const QJsonDocument json = result.json();
        ASSERT_EQ(json.isArray(), c.isArray);
        // A single object is wrapped in a one-element array, so one loop checks both shapes.
        QJsonArray objects = c.isArray ? json.array() : QJsonArray{json.object()};
        // An empty answer would pass the key loop without checking anything, so emptiness fails
        // the case.
        ASSERT_FALSE(objects.isEmpty());
        for (const QJsonValue& element : objects) {
            ASSERT_TRUE(element.isObject());
            const QSet<QString> keys = keysOf(element.toObject());
            // In exact cases extra or missing keys fail. Otherwise QSet::contains(set) checks for
            // a superset and prints the offending element.
            if (c.exact)
                EXPECT_EQ(keys, setOf(c.keys));
            else
                EXPECT_TRUE(keys.contains(setOf(c.keys))) << QJsonDocument(element.toObject()).toJson().toStdString();
        }
    }
}

TEST_F(DemoApiTest, UnknownIdsAnswer404)
{
    // Each path has a well-formed shape but names nothing the catalogue holds. Examples are a
    // programme id matching the four-letters-eight-digits pattern and an unserved category.
    for (const char* path : {"/v1/series/ingen-slik-serie", "/v1/programs/NONE00000000", "/v1/categories/voksen/programs",
                              "/mediaelement/NONE00000000?APIKey=demo-key", "/hls/NONE00000000/0/master.m3u8"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(get(path).status, 404);
    }
}

TEST_F(DemoApiTest, EveryFeedProgrammeResolvesThroughTheProgrammeEndpoint)
{
    // The feed must hold at least 30 items for the cross-check to mean something.
    const QJsonArray feed = getArray("/v1/categories/barn/programs");
    ASSERT_GE(feed.size(), 30);
    for (const QJsonValue& item : feed) {
        const QString programId = item["programId"].toString();
        SCOPED_TRACE(programId.toStdString());
        // An empty id would turn the next request into a fetch of the bare "/v1/programs/" path,
        // so it stops the iteration here.
        ASSERT_FALSE(programId.isEmpty());
        const QJsonObject program = getObject("/v1/programs/" + programId);
        EXPECT_EQ(program["programId"].toString(), programId);
        EXPECT_EQ(program["title"].toString(), item["title"].toString());
        // An episode's page carries its whole series, the episode included.
        if (!program["seriesId"].toString().isEmpty()) {
            // Only programmes with a seriesId are checked for the embedded series.
            const QJsonObject series = program["series"].toObject();
            EXPECT_EQ(series["seriesId"], program["seriesId"]);
            EXPECT_FALSE(series["seasonIds"].toArray().isEmpty());
            const QJsonArray episodes = series["programs"].toArray();
            // The episode must appear among its own series' programmes.
            EXPECT_TRUE(std::any_of(episodes.begin(), episodes.end(),
                                    [&](const QJsonValue& e) { return e["programId"].toString() == programId; }));
        }
    }
}

TEST_F(DemoApiTest, SeriesAnswerGroupsItsProgrammesIntoItsSeasons)
{
    for (const catalogue::demo::DemoSeries& series : catalogue()->allSeries()) {
        SCOPED_TRACE(series.seriesId.toStdString());
        const QJsonObject json = getObject("/v1/series/" + series.seriesId);
        // Collects the season ids the answer declares. Every programme's seasonId must be one of
        // them.
        QSet<int> seasons;
        for (const QJsonValue& season : json["seasonIds"].toArray()) {
            EXPECT_FALSE(season["name"].toString().isEmpty());
            seasons.insert(season["id"].toInt());
        }
        const QJsonArray programs = json["programs"].toArray();
        ASSERT_FALSE(programs.isEmpty());
        for (const QJsonValue& program : programs) {
            EXPECT_TRUE(seasons.contains(program["seasonId"].toInt()));
            EXPECT_EQ(program["seriesId"].toString(), series.seriesId);
            // Availability is judged at request time from the rights window.
            const QJsonObject rights = program["usageRights"].toObject();
            const qint64 nowMs = now.toMSecsSinceEpoch();
            // Started means availableFrom <= now. Expired means availableTo exists and is strictly
            // before now, so at exactly availableTo the programme still counts as available. A
            // missing availableTo never expires.
            const bool started = rights["availableFrom"].toDouble() <= nowMs;
            const bool expired = rights.contains("availableTo") && rights["availableTo"].toDouble() < nowMs;
            EXPECT_EQ(program["isAvailable"].toBool(), started && !expired);
        }
    }
}

TEST_F(DemoApiTest, AvailabilityFollowsTheClockBetweenRequests)
{
    // The catalogue holds an episode published a few minutes after the start.
    const auto data = catalogue();
    // Looks for a programme whose window opens within the first hour after start().
    // DemoCatalogueTest checks that such a programme exists.
    const auto soon = std::find_if(data->programs().begin(), data->programs().end(), [](const auto& p) {
        return *p.rights.availableFrom > start().toMSecsSinceEpoch() &&
               *p.rights.availableFrom < start().addSecs(3600).toMSecsSinceEpoch();
    });
    ASSERT_NE(soon, data->programs().end());
    // At start() its window has not opened yet.
    EXPECT_FALSE(getObject("/v1/programs/" + soon->programId)["isAvailable"].toBool());
    // Moving the fixture clock to exactly availableFrom, with no restart, shows the boundary is
    // inclusive and is judged on the next request.
    now = QDateTime::fromMSecsSinceEpoch(*soon->rights.availableFrom, Qt::UTC);
    EXPECT_TRUE(getObject("/v1/programs/" + soon->programId)["isAvailable"].toBool());
}

TEST_F(DemoApiTest, AutocompleteHidesProgrammesAtOrAboveTheViewerAgeLimit)
{
    // "e" finds titles of every rating.
    const QJsonArray everything = getArray("/v1/search/autocomplete/e");
    // Confirms the unfiltered search holds at least one entry that a limit of 9 hides, so the
    // filtered loop below is not checking an empty case.
    EXPECT_TRUE(std::any_of(everything.begin(), everything.end(),
                            [](const QJsonValue& e) { return isHiddenByAgeLimit(e["legalAge"].toString(), 9); }));
    // Limit 0 hides nothing (see the DemoAgeRating cases), so it acts as the unfiltered baseline.
    for (int limit : {0, 6, 9, 12}) {
        SCOPED_TRACE(limit);
        const QJsonArray found = getArray(QString("/v1/search/autocomplete/e?viewerAgeLimit=%1").arg(limit));
        EXPECT_FALSE(found.isEmpty());
        for (const QJsonValue& entry : found)
            EXPECT_FALSE(isHiddenByAgeLimit(entry["legalAge"].toString(), limit)) << entry["title"].toString().toStdString();
    }

    // A series rated 9; case does not matter, the limit does.
    const QJsonArray series = getArray("/v1/search/autocomplete/SKUMLINGklubben");
    // A mixed-case query still finds the series, whose first hit is the series entry itself.
    ASSERT_FALSE(series.isEmpty());
    EXPECT_EQ(series.first()["type"].toString(), "SERIES");
    // Its rating of 9 equals the limit, and a rating equal to the limit is hidden.
    EXPECT_TRUE(getArray("/v1/search/autocomplete/skumlingklubben?viewerAgeLimit=9").isEmpty());
    // Escaped text as the app sends it: blanks, dots and letters outside ASCII.
    EXPECT_TRUE(getArray("/v1/search/autocomplete/a%20b%2Ec?viewerAgeLimit=6").isEmpty());
    // An empty query answers 200 with an empty array; getArray also checks the status.
    EXPECT_TRUE(getArray("/v1/search/autocomplete/").isEmpty());
    // Percent-escaped UTF-8 must be decoded before matching for these non-ASCII letters to find a
    // title.
    EXPECT_FALSE(getArray("/v1/search/autocomplete/Sj%C3%B8r%C3%B8ver").isEmpty());
    // The %20 and %2C escapes must decode into a blank and a comma inside a multi-word title.
    EXPECT_FALSE(getArray("/v1/search/autocomplete/God%20morgen%2C%20Pobbo").isEmpty());
}

TEST_F(DemoApiTest, ProgrammePageRecommendsOtherSeriesWithinTheAgeLimit)
{
    // A drama for six-year-olds: its category also holds series rated 9.
    const auto data = catalogue();
    // Picks a drama series rated 6. The test below relies on the same category also holding a
    // series rated 9.
    const auto series = std::find_if(data->allSeries().begin(), data->allSeries().end(),
                                     [](const auto& s) { return s.categoryId == "drama" && s.legalAge == "6"; });
    ASSERT_NE(series, data->allSeries().end());
    // latestAvailableEpisode takes the series index, taken from the iterator distance, and the
    // time in milliseconds. It returns an index into programs().
    const QString episodeId = data->programs()[data->latestAvailableEpisode(int(series - data->allSeries().begin()),
                                                                            now.toMSecsSinceEpoch())]
                                  .programId;

    // Without a limit, "more" must include a 9-rated programme and never one from the episode's
    // own series.
    const QJsonArray more = getObject("/v1/programs/" + episodeId)["more"].toArray();
    ASSERT_FALSE(more.isEmpty());
    EXPECT_TRUE(std::any_of(more.begin(), more.end(), [](const QJsonValue& p) { return p["legalAge"] == "9"; }));
    for (const QJsonValue& program : more)
        EXPECT_NE(program["seriesId"].toString(), series->seriesId);

    // With limit 9 the programme is still answered, but "more" must drop anything the limit hides.
    const QJsonObject limited = getObject("/v1/programs/" + episodeId + "?viewerAgeLimit=9");
    EXPECT_EQ(limited["legalAge"].toString(), "6") << "the programme itself is answered whatever its rating";
    for (const QJsonValue& program : limited["more"].toArray())
        EXPECT_FALSE(isHiddenByAgeLimit(program["legalAge"].toString(), 9));
}

TEST_F(DemoApiTest, NewEpisodesAreThoseOfTheAskedSeriesPublishedAfterLastSeen)
{
    const auto data = catalogue();
    const int seriesIndex = 0;
    const QString seriesId = data->allSeries()[seriesIndex].seriesId;
    const QList<int> episodes = data->episodesOf(seriesIndex);
    // episodesOf lists newest first, as DemoCatalogueTest checks, so episodes[2] is the third
    // newest.
    const qint64 thirdNewest = *data->programs()[episodes[2]].rights.availableFrom;

    // Sends indented JSON, so the endpoint must accept formatting whitespace.
    auto post = [this](const QJsonArray& watched) {
        return fetch("POST", "/v1/series/newepisodes", QJsonDocument(watched).toJson(QJsonDocument::Indented),
                     {{"Content-Type", "application/json"}});
    };
    // The body mixes four entries: the series with lastSeen at its third-newest episode, an
    // unknown series, the same series again with lastSeen 0, and a bare number. Exactly two
    // results means the unknown series and the non-object are skipped. It also means the first
    // entry for a series wins, since lastSeen 0 would return every published episode.
    const HttpResult result = post({QJsonObject{{"seriesId", seriesId}, {"lastSeen", double(thirdNewest)}},
                                    QJsonObject{{"seriesId", "ingen-slik-serie"}, {"lastSeen", 0}},
                                    QJsonObject{{"seriesId", seriesId}, {"lastSeen", 0}}, QJsonValue(7)});
    ASSERT_EQ(result.status, 200);
    const QJsonArray answer = result.json().array();
    ASSERT_EQ(answer.size(), 2) << "the two episodes after the third newest, the series counted once";
    // Results come newest first: episodes[0], then episodes[1]. Both are strictly after the
    // third-newest episode's availableFrom.
    EXPECT_EQ(answer[0]["programId"].toString(), data->programs()[episodes[0]].programId);
    EXPECT_EQ(answer[1]["programId"].toString(), data->programs()[episodes[1]].programId);

    const qint64 nowMs = now.toMSecsSinceEpoch();
    // With lastSeen at now, nothing newer has been published.
    EXPECT_TRUE(post({QJsonObject{{"seriesId", seriesId}, {"lastSeen", double(nowMs)}}}).json().array().isEmpty());
    const HttpResult empty = post({});
    EXPECT_EQ(empty.status, 200);
    // An empty request array answers 200 with the literal text "[]".
    EXPECT_EQ(empty.body, "[]");

    // A JSON object instead of an array, non-JSON text and an empty body each answer 400.
    for (const QByteArray& body : {QByteArray("{}"), QByteArray("not json"), QByteArray()}) {
        SCOPED_TRACE(body.constData());
        EXPECT_EQ(fetch("POST", "/v1/series/newepisodes", body).status, 400);
    }
}

TEST_F(DemoApiTest, NewEpisodesLeaveOutEpisodesNotYetPublished)
{
    const auto data = catalogue();
    // Finds an episode of some series whose window opens after now.
    const auto upcoming = std::find_if(data->programs().begin(), data->programs().end(), [this](const auto& p) {
        return !p.seriesId.isEmpty() && *p.rights.availableFrom > now.toMSecsSinceEpoch();
    });
    ASSERT_NE(upcoming, data->programs().end());
    const QByteArray body =
        QJsonDocument(QJsonArray{QJsonObject{{"seriesId", upcoming->seriesId}, {"lastSeen", 0}}}).toJson();
    // lastSeen 0 would take in every episode of that series, so excluding the upcoming one proves
    // unpublished episodes are left out, not merely unseen ones.
    const QJsonArray answer = fetch("POST", "/v1/series/newepisodes", body).json().array();
    ASSERT_FALSE(answer.isEmpty());
    for (const QJsonValue& episode : answer) {
        EXPECT_NE(episode["programId"].toString(), upcoming->programId);
        EXPECT_TRUE(episode["isAvailable"].toBool());
    }
}

TEST_F(DemoApiTest, GeoIpAnswerFollowsTheSetting)
{
    // The setting starts true, and the body is compared as exact compact text.
    EXPECT_EQ(get("/v1/system/isAddressNorwegian").body, R"({"norwegianAddress":true})");
    // The change applies from the next request on.
    server.demo().setAddressNorwegian(false);
    EXPECT_EQ(get("/v1/system/isAddressNorwegian").body, R"({"norwegianAddress":false})");
}

// Under a test loop the server's services tell the virtual time: the app's availability rules
// and the demo's windows agree, and today's schedule is the virtual day's.
TEST_F(CatalogueServerTest, DemoServicesFollowTheTestLoopsClock)
{
    // The server fixture here has no demo clock set, so the demo services read the TestLoop's
    // virtual clock, starting at 09:00 UTC on that date.
    TestLoop loop(QDateTime(QDate(2031, 5, 20), QTime(9, 0), Qt::UTC));
    const QJsonArray channels = get("/v1/channels").json().array();
    const auto childrens = std::find_if(channels.begin(), channels.end(),
                                        [](const QJsonValue& c) { return c["channelId"] == "zulpobbo"; });
    ASSERT_NE(childrens, channels.end());
    // Today's guide date is the virtual day, not the real one.
    EXPECT_EQ(childrens->toObject().value("epg")["date"].toString(), "2031-05-20");

    const QJsonArray feed = get("/v1/categories/barn/programs").json().array();
    ASSERT_FALSE(feed.isEmpty());
    // At the virtual start, every feed item is inside its rights window.
    for (const QJsonValue& item : feed)
        EXPECT_TRUE(item["isAvailable"].toBool()) << item["programId"].toString().toStdString();

    // advance takes seconds: 200 × 24 × 3600 = 17,280,000 s, or 200 days.
    loop.advance(200 * 24 * 3600.0);
    const QJsonArray later = get("/v1/categories/barn/programs").json().array();
    // After 200 virtual days, at least one window has closed.
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const QJsonValue& p) { return !p["isAvailable"].toBool(); }))
        << "windows run out on the virtual clock";
}
