/*
 * Runs the shared JsonFetcher against a local catalogue server fixture and checks what each
 * operation hands to its success and failure blocks, what ends up in the JSON cache and its
 * recency list, and which requests are sent. The cached-first operations (program feed, search
 * index, series, channel) deliver a stored copy before the call returns, then deliver the fresh
 * answer if its text differs. The other operations (program, media element, new episodes,
 * searches, address check) only ask the server. Tests reach the fetcher through fetcher() and call
 * settle() after each operation, so every reply and posted block has run before the checks. Cases
 * in a loop reset the shared fetcher, so each one starts from a new fetcher.
 */
#include "network/JsonFetcher.h"

#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "model/Series.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "store/DataHandler.h"
#include "support/TestLoop.h"

#include "CatalogueServerFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using catalogue::Answer;
using platform::Settings;

namespace {

// Test value of the media-element key. The media-element tests expect it in the sent query and
// never in error details.
constexpr const char* apiKey = "0123456789abcdef0123456789abcdef";

// What the blocks of one operation received, in order.
struct Calls {
    QList<QJsonValue> successes;
    QList<FetchError> failures;
    // Only the failure block and the search-index success block add to order, so tests can see
    // whether a failure came before a success.
    QStringList order;  // "failure <code>" and "success", as they came (failure and search blocks)

    // The total number of deliveries of either kind, used to prove that no block was called.
    int count() const { return int(successes.size() + failures.size()); }
    // The generic block records the JSON value as received.
    JsonFetcher::SuccessBlock success() { return [this](const QJsonValue& json) { successes.append(json); }; }
    JsonFetcher::FailureBlock failure()
    {
        return [this](const FetchError& error) {
            failures.append(error);
            order.append(QStringLiteral("failure %1").arg(error.code));
        };
    }
    JsonFetcher::FeedSuccessBlock feed() { return [this](const QJsonArray& list) { successes.append(list); }; }
    JsonFetcher::ChannelSuccessBlock channel() { return [this](const QJsonObject& entry) { successes.append(entry); }; }
    JsonFetcher::SeriesSuccessBlock series()
    {
        // Records the Series in its dictionary form, so it compares as JSON like the other
        // deliveries.
        return [this](const std::shared_ptr<Series>& series) { successes.append(series->toDictionary()); };
    }
    JsonFetcher::SearchIndexSuccessBlock entries()
    {
        // Reduces each delivered entry list to one array of its titles, so tests compare titles in
        // order.
        return [this](const QList<SearchIndexEntry>& list) {
            QJsonArray titles;
            for (const SearchIndexEntry& entry : list)
                titles.append(entry.value("title"));
            successes.append(titles);
            order.append(QStringLiteral("success"));
        };
    }
};

QJsonObject indexElement(const QString& title)
{
    // Has no mediaUrl key, so the parser reads a list of these as an index rather than a programme
    // list.
    return { { "title", title }, { "programId", title + "-id" }, { "type", "PROGRAM" } };
}

QJsonArray feed(const QString& firstTitle)
{
    // Only the first programme carries a title, so two feeds differ just by firstTitle.
    return { QJsonObject { { "programId", "p1" }, { "title", firstTitle } }, QJsonObject { { "programId", "p2" } } };
}

QJsonObject seriesAnswer(const QString& title)
{
    // Series answers differ only by title, so the delivered titles show which copy arrived.
    return { { "seriesId", "s1" }, { "title", title }, { "description", "about" } };
}

QJsonObject channel(const QString& id, const QString& mediaUrl = "http://live/master.m3u8")
{
    // The mediaUrl parameter lets a cached entry and a fresh entry for the same id differ.
    return { { "channelId", id }, { "mediaUrl", mediaUrl } };
}

// A 200 answer without a body: the request layer hands on no value.
Answer emptyBody()
{
    // An empty body passed as text, as opposed to Answer::json(""), which some tests use as the
    // JSON empty string.
    return Answer::text(QByteArray(), "application/json");
}

class JsonFetcherTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        // Cache files are removed before any fetcher exists, so a stored cache from an earlier run
        // cannot be delivered.
        CatalogueServerTest::SetUp();
        removeCacheFiles();
        // The three settings overridden below are saved here so TearDown can write them back.
        for (const char* key : { "catalogueBaseURL", "mediaElementBaseURL", "mediaElementApiKey" })
            savedSettings.append({ key, Settings::instance().value(key) });
        Settings::instance().setValue("catalogueBaseURL", url("/v1/").toString());
        Settings::instance().setValue("mediaElementBaseURL", url("/mediaelement/").toString());
        // All requests go to the fixture server: the catalogue under /v1/ and media elements under
        // /mediaelement/.
        Settings::instance().setValue("mediaElementApiKey", apiKey);
        // The request a new fetcher sends first; an empty index leaves the cache alone.
        server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(QJsonArray {}));
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
        ZULGoogleAnalyticsLogger::defaultGALogger().setGAAccount("UA-test");  // hits need a property id
    }

    void TearDown() override
    {
        // The shared fetcher and the age-limit override go first. The background queue is then
        // drained before the cache files are deleted, so a write still queued cannot recreate them
        // afterwards.
        JsonFetcher::resetSharedForTests();
        JsonFetcher::setAgeLimitSourceForTests(nullptr);
        // Reading the age limit opens the profile store; it must close before the process ends.
        DataHandler::resetSharedForTests();
        platform::BackgroundQueue::waitForIdle();
        removeCacheFiles();
        // Restores the saved settings, including catalogueBaseURL, which one test empties.
        for (const auto& [key, value] : savedSettings)
            Settings::instance().setValue(key, value);
        CatalogueServerTest::TearDown();
    }

    static void removeCacheFiles()
    {
        // Both the cache and its usage list are deleted, so the recency order starts empty too.
        for (const QString& name : { JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName })
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
    }

    // The shared fetcher, once the request it sends when made has completed.
    JsonFetcher& fetcher()
    {
        // Creating the shared fetcher sends the index request. Settling here keeps that request
        // and its answer out of each test's own expectations.
        JsonFetcher& shared = JsonFetcher::sharedFetcher();
        settle();
        return shared;
    }

    // Runs the loop until no request is in flight.
    void settle()
    {
        // The operation counts as finished when the activity indicator reaches zero. drainPosted
        // then runs blocks that were posted for a later turn after the last reply.
        EXPECT_TRUE(loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }))
            << "a request did not complete";
        loop.drainPosted();
    }

    static void setAgeLimit(int limit)
    {
        // Replaces the profile lookup, so the fetcher reads this limit without a stored profile.
        JsonFetcher::setAgeLimitSourceForTests([limit] { return std::optional<int>(limit); });
    }

    // Drives both the network replies and the timed cache handling. advance() moves its clock
    // forward.
    TestLoop loop;
    QList<QPair<QString, QString>> savedSettings;
};

// --- Cached-first ----------------------------------------------------------------------------

TEST_F(JsonFetcherTest, FeedDeliversTheFreshAnswerAgainOnlyWhenItsTextDiffers)
{
    struct Case {
        const char* name;
        QJsonValue cached;
        QJsonArray fresh;
        QList<QJsonValue> expected;
    };
    // The same feed with its keys in another order is the same text.
    const QJsonArray reordered = QJsonDocument::fromJson(R"([{"title":"Old","programId":"p1"},{"programId":"p2"}])").array();
    // The cached copy is delivered only when it is a list, and the fresh answer follows it only
    // when its text differs. Either way the fresh answer replaces the cache, the feed key goes to
    // the front of the usage list, and a cache write stays pending.
    const QList<Case> cases {
        { "identical", feed("Old"), reordered, { feed("Old") } },
        { "differing", feed("Old"), feed("New"), { feed("Old"), feed("New") } },
        { "no cached copy", QJsonValue::Undefined, feed("New"), { feed("New") } },
        { "cached copy is no list", QJsonObject { { "x", 1 } }, feed("New"), { feed("New") } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        JsonFetcher& client = fetcher();
        client.jsonCache().storeValue(JsonFetcher::programFeedCacheKey(), test.cached);
        server.setCannedAnswer("GET", "/v1/categories/barn/programs", Answer::json(test.fresh));

        Calls calls;
        client.fetchProgramFeed(calls.feed(), calls.failure());
        // This is checked before settling, so it proves the cached copy is delivered
        // synchronously.
        EXPECT_EQ(calls.successes.size(), test.cached.isArray() ? 1 : 0) << "the cached copy comes before the call returns";
        settle();

        EXPECT_EQ(calls.successes, test.expected);
        EXPECT_TRUE(calls.failures.isEmpty());
        EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::programFeedCacheKey()), QJsonValue(test.fresh));
        EXPECT_EQ(client.jsonCache().cacheUsageArray().value(0), JsonFetcher::programFeedCacheKey());
        EXPECT_TRUE(client.jsonCache().isCacheHandlingPending());
        // Drops the fetcher, so the next case's fetcher() builds a new one with its own cache
        // state.
        JsonFetcher::resetSharedForTests();
    }
}

TEST_F(JsonFetcherTest, FeedWithoutAUsableAnswerFailsAndKeepsTheCachedCopy)
{
    struct Case {
        const char* name;
        Answer answer;
        int code;
    };
    // A bodiless 200 and an answer that is not a list become the fetcher's own 404. A 500 passes
    // on the request layer's error. Here code only picks which check applies.
    const QList<Case> cases {
        { "no answer", emptyBody(), 404 },
        { "not a list", Answer::json(QJsonObject { { "programs", feed("New") } }), 404 },
        { "server error", Answer::json(QJsonObject { { "error", "down" } }, 500), 0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        JsonFetcher& client = fetcher();
        client.jsonCache().storeValue(JsonFetcher::programFeedCacheKey(), feed("Old"));
        server.setCannedAnswer("GET", "/v1/categories/barn/programs", test.answer);

        Calls calls;
        client.fetchProgramFeed(calls.feed(), calls.failure());
        settle();

        // The cached copy is still delivered first, and neither the failure nor the answer
        // replaces it in the cache.
        EXPECT_EQ(calls.successes, QList<QJsonValue> { feed("Old") });
        ASSERT_EQ(calls.failures.size(), 1);
        if (test.code == 404)
            EXPECT_EQ(calls.failures.first(), FetchError::notFound("Programfeed not found"));
        else
            EXPECT_NE(calls.failures.first().domain, "Programfeed not found") << "the request layer's error is passed on";
        EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::programFeedCacheKey()), QJsonValue(feed("Old")));
        JsonFetcher::resetSharedForTests();
    }
}

TEST_F(JsonFetcherTest, SearchIndexDeliversEveryNonEmptyFreshAnswer)
{
    const QJsonArray index { indexElement("Alfa"), indexElement("Beta") };
    JsonFetcher& client = fetcher();
    client.jsonCache().storeValue(JsonFetcher::searchIndexCacheKey(), index);
    // The three answers are served in turn: the same index, an empty index, then a programme list.
    server.setCannedAnswers("GET", "/v1/search/indexelements",
                            { Answer::json(index), Answer::json(QJsonArray {}),
                              Answer::json(QJsonArray { QJsonObject { { "mediaUrl", "x" }, { "title", "Programme" } } }) });

    Calls identical;
    client.fetchAllPobboPrograms(identical.entries(), identical.failure());
    settle();
    // Unlike the feed, an identical fresh index is delivered a second time.
    EXPECT_EQ(identical.successes, (QList<QJsonValue> { QJsonArray { "Alfa", "Beta" }, QJsonArray { "Alfa", "Beta" } }));

    Calls empty;
    client.fetchAllPobboPrograms(empty.entries(), empty.failure());
    settle();
    EXPECT_EQ(empty.count(), 1) << "an empty index delivers nothing more";

    Calls programmeList;
    client.fetchAllPobboPrograms(programmeList.entries(), programmeList.failure());
    settle();
    EXPECT_EQ(programmeList.successes.size(), 1);
    ASSERT_EQ(programmeList.failures.size(), 1);
    // A fresh programme list is reported as 503, after the cached copy was delivered.
    EXPECT_EQ(programmeList.failures.first().code, 503);
    EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::searchIndexCacheKey()), QJsonValue(index))
        << "neither the empty index nor the programme list replaces the cached one";
    // The count still comes from the two-entry index that was kept.
    EXPECT_EQ(client.getAllPobboProgramsCount(), 2);
}

TEST_F(JsonFetcherTest, CachedSearchIndexReachesSuccessEvenWhenTheParserFails)
{
    // The search screen ends its loading on success; a failure alone would leave it loading.
    struct Case {
        const char* name;
        QJsonValue cached;
        QStringList order;  // before the call returns
    };
    // Each case stores its cached value. A parser failure on it is followed at once by success
    // with an empty list, and an empty list gives success alone. The fresh answer is SetUp's empty
    // index, which adds nothing once the loop runs.
    const QList<Case> cases {
        { "programme list", QJsonArray { QJsonObject { { "mediaUrl", "x" }, { "title", "Programme" } } },
          { "failure 503", "success" } },
        { "null", QJsonValue::Null, { "failure 404", "success" } },
        { "empty list", QJsonArray {}, { "success" } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        JsonFetcher& client = fetcher();
        client.jsonCache().storeValue(JsonFetcher::searchIndexCacheKey(), test.cached);

        Calls calls;
        client.fetchAllPobboPrograms(calls.entries(), calls.failure());
        EXPECT_EQ(calls.order, test.order);
        // A single delivery, with no titles in it, in every case.
        EXPECT_EQ(calls.successes, QList<QJsonValue> { QJsonArray {} });
        settle();
        EXPECT_EQ(calls.order, test.order) << "the fresh empty index adds nothing";
        JsonFetcher::resetSharedForTests();
    }
}

TEST_F(JsonFetcherTest, FreshSearchIndexIsListedOnceAndKeepsItsPlace)
{
    struct Case {
        const char* name;
        bool cached;
        QStringList listed;      // most recent first, before the call
        QString usedMeanwhile;   // a key used while the request is in flight
        QStringList expected;
    };
    // The fresh index is listed under "barn". Listed at the front when it was missing. Left in
    // place when it was listed without a value. Never moved ahead of a key used while its request
    // was in flight.
    const QList<Case> cases {
        { "not listed", false, { "a" }, "", { "barn", "a" } },
        { "listed without a value", false, { "a", "barn", "b" }, "", { "a", "barn", "b" } },
        { "another key used meanwhile", true, { "a", "barn" }, "s1", { "s1", "barn", "a" } },
    };
    const QJsonArray index { indexElement("Alfa") };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        JsonFetcher& client = fetcher();
        // listed is most recent first, so marking the keys from the back leaves the first one at
        // the front.
        for (auto key = test.listed.crbegin(); key != test.listed.crend(); ++key)
            client.jsonCache().usedProgram(*key);
        if (test.cached)
            client.jsonCache().storeValue(JsonFetcher::searchIndexCacheKey(), index);
        server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(index));

        Calls calls;
        client.fetchAllPobboPrograms(calls.entries(), calls.failure());
        // Marked used after the call returns but before the reply is handled.
        if (!test.usedMeanwhile.isEmpty())
            client.jsonCache().usedProgram(test.usedMeanwhile);
        settle();

        // A cached copy adds one delivery ahead of the fresh one.
        EXPECT_EQ(calls.successes.size(), test.cached ? 2 : 1);
        EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::searchIndexCacheKey()), QJsonValue(index));
        EXPECT_EQ(client.jsonCache().cacheUsageArray(), test.expected);
        // Puts back the empty stub, so the next case's new fetcher does not store this index when
        // it is created.
        server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(QJsonArray {}));
        JsonFetcher::resetSharedForTests();
    }
}

TEST_F(JsonFetcherTest, FreshSearchIndexEntersTheRecencyListAndSurvivesARestart)
{
    // The null element is stored with the rest and counted (3), but the parser skips it, so only
    // two titles arrive.
    const QJsonArray index { indexElement("Alfa"), QJsonValue::Null, indexElement("Beta") };
    server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(index));

    JsonFetcher& client = fetcher();
    EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::searchIndexCacheKey()), QJsonValue(index))
        << "the answer to the request a new fetcher sends is stored";
    EXPECT_EQ(client.jsonCache().cacheUsageArray(), QStringList { "barn" });
    EXPECT_EQ(client.getAllPobboProgramsCount(), 3);

    // Moving past the cache-handling delay starts the write to files. Waiting on the background
    // queue lets that write finish before the fetcher is dropped.
    loop.advance(JsonCache::cacheHandlingDelaySeconds);
    ASSERT_TRUE(platform::BackgroundQueue::waitForIdle());
    JsonFetcher::resetSharedForTests();

    // The next process: its own first request fails, the files give the cached index.
    server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(QJsonObject {}, 503));
    JsonFetcher& restarted = fetcher();
    Calls calls;
    // The index read back from the files is delivered first, and then the 503 reply fails.
    restarted.fetchAllPobboPrograms(calls.entries(), calls.failure());
    settle();
    const QJsonArray titles { "Alfa", "Beta" };
    EXPECT_EQ(calls.successes, QList<QJsonValue> { titles });
    EXPECT_EQ(calls.failures.size(), 1) << "the failed request is reported after the cached copy";
}

TEST_F(JsonFetcherTest, SeriesIsServedCachedFirstAndAnUnusableAnswerLeavesTheCache)
{
    struct Case {
        const char* name;
        Answer answer;
        QStringList titles;  // of the Series delivered, in order
        bool fails;
        QJsonObject cachedAfter;
    };
    // An identical answer gives one delivery and a differing one gives two, with the newer copy
    // cached. A bodiless answer and a non-object answer fail as "Object s/1 Not found", and the
    // cache keeps the old copy.
    const QList<Case> cases {
        { "identical", Answer::json(seriesAnswer("Old")), { "Old" }, false, seriesAnswer("Old") },
        { "differing", Answer::json(seriesAnswer("New")), { "Old", "New" }, false, seriesAnswer("New") },
        { "no answer", emptyBody(), { "Old" }, true, seriesAnswer("Old") },
        { "not an object", Answer::json(QJsonArray { seriesAnswer("New") }), { "Old" }, true, seriesAnswer("Old") },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        JsonFetcher& client = fetcher();
        // The cache key is the raw id, with its slash; only the request path escapes it.
        client.jsonCache().storeValue("s/1", seriesAnswer("Old"));
        server.setCannedAnswer("GET", "/v1/series/s/1", test.answer);

        QStringList titles;
        QStringList descriptions;
        Calls calls;
        client.fetchSeriesInfo(
            "s/1",
            [&](const std::shared_ptr<Series>& series) {
                // value_or keeps the lists aligned, so a missing field shows as "?" instead of
                // being skipped.
                titles.append(series->title().value_or("?"));
                descriptions.append(series->seriesDescription().value_or("?"));
            },
            calls.failure());
        settle();

        EXPECT_EQ(titles, test.titles);
        // The first delivery is always the cached copy, which carries its description into the
        // Series.
        EXPECT_EQ(descriptions.value(0), "about");
        EXPECT_EQ(server.requestLog().last().target, "/v1/series/s%2F1") << "the id stays one path segment";
        EXPECT_EQ(calls.failures, test.fails ? QList<FetchError> { FetchError::notFound("Object s/1 Not found") }
                                             : QList<FetchError> {});
        EXPECT_EQ(client.jsonCache().cachedValue("s/1"), QJsonValue(test.cachedAfter));
        EXPECT_EQ(client.jsonCache().cacheUsageArray().value(0), "s/1");
        JsonFetcher::resetSharedForTests();
    }
}

TEST_F(JsonFetcherTest, ChannelEntryIsPickedStoredAloneAndMarkedFirstToGo)
{
    JsonFetcher& client = fetcher();
    // usedProgram puts "other" into the recency list, so the channel key's position relative to it
    // can be checked.
    client.jsonCache().storeValue("other", 1, JsonCache::RecencyMove::usedProgram);
    // Null, a bare string, another channel and two matches: only the first match is kept.
    const QJsonArray channels { QJsonValue::Null, "zulpobbo", channel("nrk1"), channel("zulpobbo"),
                                channel("zulpobbo", "http://second") };
    server.setCannedAnswer("GET", "/v1/channels", Answer::json(channels));

    Calls first;
    client.fetchPobboChannel(first.channel(), first.failure());
    settle();
    EXPECT_EQ(first.successes, QList<QJsonValue> { channel("zulpobbo") });
    // Only the picked entry is stored under the channel key, not the whole list.
    EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::channelCacheKey()), QJsonValue(channel("zulpobbo")));
    // The channel key is listed after "other", behind a key that was used earlier.
    EXPECT_EQ(client.jsonCache().cacheUsageArray(), (QStringList { "other", "channels" }));

    // Same entry again: only the cached copy is delivered.
    Calls again;
    client.fetchPobboChannel(again.channel(), again.failure());
    settle();
    EXPECT_EQ(again.successes, QList<QJsonValue> { channel("zulpobbo") });
    EXPECT_TRUE(again.failures.isEmpty());
}

TEST_F(JsonFetcherTest, ChannelListWithoutTheChildrensChannelFailsAndKeepsTheCachedEntry)
{
    // A list without a match (one channelId is a number), a lone object instead of a list, and an
    // empty body all fail the same way.
    for (const Answer& answer : { Answer::json(QJsonArray { channel("nrk1"), QJsonObject { { "channelId", 7 } } }),
                                  Answer::json(channel("zulpobbo")), emptyBody() }) {
        SCOPED_TRACE(answer.body.toStdString());
        JsonFetcher& client = fetcher();
        client.jsonCache().storeValue(JsonFetcher::channelCacheKey(), channel("zulpobbo", "http://cached"));
        server.setCannedAnswer("GET", "/v1/channels", answer);

        Calls calls;
        client.fetchPobboChannel(calls.channel(), calls.failure());
        settle();

        EXPECT_EQ(calls.successes, QList<QJsonValue> { channel("zulpobbo", "http://cached") });
        EXPECT_EQ(calls.failures, QList<FetchError> { FetchError::notFound("channels not found") });
        EXPECT_EQ(client.jsonCache().cachedValue(JsonFetcher::channelCacheKey()),
                  QJsonValue(channel("zulpobbo", "http://cached")));
        // A plain storeValue does not list the key, and a failed answer does not list it either.
        EXPECT_TRUE(client.jsonCache().cacheUsageArray().isEmpty());
        JsonFetcher::resetSharedForTests();
    }
}

// --- Not cached ------------------------------------------------------------------------------

TEST_F(JsonFetcherTest, ProgramIsAskedForWithTheProfilesAgeLimit)
{
    // Set before fetcher() is called, so the program request carries viewerAgeLimit=6.
    setAgeLimit(6);
    JsonFetcher& client = fetcher();
    server.setCannedAnswer("GET", "/v1/programs/abcd12345678",
                           Answer::json(QJsonObject { { "programId", "abcd12345678" }, { "description", "Hei" } }));
    server.setCannedAnswer("GET", "/v1/programs/gone", emptyBody());

    std::shared_ptr<Program> program;
    Calls calls;
    client.fetchProgramInfoForProgram(QStringLiteral("abcd12345678"),
                                      [&](const std::shared_ptr<Program>& p) { program = p; }, calls.failure());
    // The id may be given as a QJsonValue. An empty body fails as "Object gone Not found" and the
    // success block is never called.
    client.fetchProgramInfoForProgram(QJsonValue("gone"), [&](const std::shared_ptr<Program>&) { ADD_FAILURE(); },
                                      calls.failure());
    settle();

    ASSERT_TRUE(program);
    EXPECT_EQ(program->toDictionary().value("programId"), "abcd12345678");
    EXPECT_EQ(server.requestsTo("/v1/programs/abcd12345678").value(0).queryItem("viewerAgeLimit"), "6");
    EXPECT_EQ(calls.failures, QList<FetchError> { FetchError::notFound("Object gone Not found") });
}

TEST_F(JsonFetcherTest, AgeLimitIsTheCurrentProfiles)
{
    DataHandler& store = DataHandler::sharedDataHandler();
    // With no current profile the limit is 0.
    store.setCurrentUserProfile(nullptr);
    EXPECT_EQ(JsonFetcher::viewerAgeLimit(), 0) << "no current profile";

    store.loadLastActiveUser();
    // Once a profile is loaded, its blocked-programs age becomes the viewer age limit.
    store.setBlockedProgramsAge(9);
    EXPECT_EQ(JsonFetcher::viewerAgeLimit(), 9);
    store.setBlockedProgramsAge(0);
}

TEST_F(JsonFetcherTest, OperationsThatNeverCallBack)
{
    JsonFetcher& client = fetcher();
    const qsizetype before = server.requestCount();
    Calls calls;
    auto program = [&](const std::shared_ptr<Program>&) { calls.successes.append(QJsonValue()); };

    // A numeric id, a null QVariant, a default Program, and any program fetch once the base URL is
    // empty.
    client.fetchProgramInfoForProgram(12345678, program, calls.failure());
    client.fetchProgramInfoForProgram(QVariant(), program, calls.failure());
    client.fetchNextProgramForProgram(Program(), program, calls.failure());
    Settings::instance().setValue("catalogueBaseURL", "");
    client.fetchProgramInfoForProgram(QStringLiteral("abcd12345678"), program, calls.failure());
    settle();
    // Advancing the clock by a second as well shows that no block is only delayed.
    loop.advance(1);

    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(calls.count(), 0);
}

TEST_F(JsonFetcherTest, MediaElementGivesThePartsStreamOrNotFound)
{
    // The statistics field is not needed for the stream, but it shows that the whole element
    // reaches the block unchanged.
    const QJsonObject answer { { "mediaAssets", QJsonArray { QJsonObject { { "url", "http://a/0.m3u8" } },
                                                             QJsonObject { { "url", "http://a/1.m3u8" } } } },
                               { "isLive", true }, { "statistics", QJsonObject { { "views", 3 } } } };
    // Canned answers are keyed by the decoded path. The target actually sent has %20.
    server.setCannedAnswer("GET", "/mediaelement/m 1", Answer::json(answer));
    JsonFetcher& client = fetcher();

    QString streamURL;
    bool live = false;
    QJsonObject whole;
    Calls calls;
    client.fetchMediaURL("m 1", 1, [&](const QString& url, bool isLive, const QJsonObject& element) {
        streamURL = url;
        live = isLive;
        whole = element;
    });
    // Parts 2 and -1 are outside the two assets. A nullptr success block is accepted, and both
    // calls fail alike.
    client.fetchMediaURL("m 1", 2, nullptr, calls.failure());
    client.fetchMediaURL("m 1", -1, nullptr, calls.failure());
    settle();

    EXPECT_EQ(streamURL, "http://a/1.m3u8");
    EXPECT_TRUE(live);
    EXPECT_EQ(whole, answer);
    EXPECT_EQ(calls.failures, QList<FetchError>(2, FetchError::notFound("Media element not found")));
    const catalogue::LoggedRequest request = server.requestsTo("/mediaelement/m 1").value(0);
    // The key is appended in the APIKey query parameter of the sent target.
    EXPECT_EQ(request.target, QByteArray("/mediaelement/m%201?APIKey=") + apiKey);
}

TEST_F(JsonFetcherTest, MediaElementErrorsDoNotCarryTheKey)
{
    server.setCannedAnswer("GET", "/mediaelement/m1", Answer::json(QJsonObject { { "error", "forbidden" } }, 403));
    JsonFetcher& client = fetcher();

    Calls calls;
    client.fetchMediaURL("m1", 0, nullptr, calls.failure());
    settle();

    ASSERT_EQ(calls.failures.size(), 1);
    const FetchError& error = calls.failures.first();
    // The failure carries the HTTP status and the requested URL in userInfo.
    EXPECT_EQ(error.userInfo.value("statusCode").toInt(), 403);
    // The URL ends at the path, so the query holding the key is left out.
    EXPECT_TRUE(error.userInfo.value("url").toString().endsWith("/mediaelement/m1"));
    for (auto it = error.userInfo.begin(); it != error.userInfo.end(); ++it)
        EXPECT_FALSE(it.value().toString().contains(apiKey)) << it.key().toStdString();
}

TEST_F(JsonFetcherTest, NewEpisodesPostsTheListAndNeedsANonEmptyAnswer)
{
    const QJsonArray watched { QJsonObject { { "seriesId", "x" }, { "lastSeen", 1 } } };
    const QJsonArray newEpisodes { QJsonObject { { "programId", "abcd12345678" } } };
    // The second answer is the JSON empty string, which counts as no answer.
    server.setCannedAnswers("POST", "/v1/series/newepisodes", { Answer::json(newEpisodes), Answer::json("") });
    JsonFetcher& client = fetcher();

    Calls calls;
    client.fetchNewEpisodesWithWatchedEpisodes(watched, calls.success(), calls.failure());
    settle();
    client.fetchNewEpisodesWithWatchedEpisodes(watched, calls.success(), calls.failure());
    settle();

    EXPECT_EQ(calls.successes, QList<QJsonValue> { newEpisodes });
    EXPECT_EQ(calls.failures, QList<FetchError> { FetchError::notFound("NewWpisodes not found") });
    const catalogue::LoggedRequest request = server.requestsTo("/v1/series/newepisodes").value(0);
    // The watched list is posted as the JSON request body.
    EXPECT_EQ(request.jsonBody().array(), watched);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(JsonFetcherTest, AutocompleteKeepsTheQueryInOneSegmentAndTheAgeLimitInTheQuery)
{
    struct Case {
        QString query;
        int ageLimit;
        QString path;       // as the server decodes it
        QByteArray target;  // as sent (the HTTP client writes "%2E" as the "." it stands for)
        QString limit;      // "viewerAgeLimit", empty when not sent
    };
    // Age 0 sends no viewerAgeLimit. "?", "#" and "&" in a query stay escaped in the path, and
    // non-ASCII text goes as UTF-8 escapes.
    const QList<Case> cases {
        { "a/b.c", 6, "/v1/search/autocomplete/a b.c", "/v1/search/autocomplete/a%20b.c?viewerAgeLimit=6", "6" },
        { "a/b.c", 0, "/v1/search/autocomplete/a b.c", "/v1/search/autocomplete/a%20b.c", "" },
        { "hva?#x&y", 9, "/v1/search/autocomplete/hva?#x&y",
          "/v1/search/autocomplete/hva%3F%23x%26y?viewerAgeLimit=9", "9" },
        { "blåbær", 6, "/v1/search/autocomplete/blåbær", "/v1/search/autocomplete/bl%C3%A5b%C3%A6r?viewerAgeLimit=6",
          "6" },
    };
    JsonFetcher& client = fetcher();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query.toStdString());
        // The limit is set per case on the same fetcher, so it is read when each search is made.
        setAgeLimit(test.ageLimit);
        server.clearRequestLog();
        server.setCannedAnswer("GET", test.path, Answer::json(QJsonArray { indexElement("Alfa") }));

        Calls calls;
        client.performElasticSearch(test.query, calls.entries(), calls.failure());
        settle();

        EXPECT_EQ(calls.successes, QList<QJsonValue> { QJsonArray { "Alfa" } });
        ASSERT_EQ(server.requestLog().size(), 1);
        const catalogue::LoggedRequest request = server.requestLog().first();
        EXPECT_EQ(request.path, test.path);
        EXPECT_EQ(request.target, test.target);
        EXPECT_EQ(request.queryItem("viewerAgeLimit"), test.limit);
    }

    const auto tracker = ZULGoogleAnalyticsLogger::defaultGALogger().getTracker();
    ASSERT_TRUE(tracker);
    // Each autocomplete request queues one analytics hit, so the queue holds one per case.
    ASSERT_EQ(platform::reporting::AnalyticsReporter::shared().queue().size(), cases.size());
    // The last hit has category "Search", action "Search request" and no label.
    const QVariantMap hit = tracker->lastHit();
    EXPECT_EQ(hit.value("ec").toString(), "Search");
    EXPECT_EQ(hit.value("ea").toString(), "Search request");
    EXPECT_FALSE(hit.contains("el"));
}

TEST_F(JsonFetcherTest, SearchAnswersThatAreEmptyOrUnusable)
{
    // A parser failure is followed by success with an empty list: the search screen shows
    // "No result" on success.
    struct Case {
        const char* name;
        Answer answer;
        QStringList order;
        QString failure;
        bool restartsCacheTimer;
    };
    const QString parser = "-[JsonFetcher parseAllProgramsToArray:failure:]";
    // An empty list or empty object gives only success with an empty list. A bodiless or "" answer
    // fails as "Object x/y Not found", using the query as given. A programme list, or a list
    // starting with null, gives a parser failure and then empty success. Only those last two leave
    // cache handling pending.
    const QList<Case> cases {
        { "empty list", Answer::json(QJsonArray {}), { "success" }, "", false },
        { "empty object", Answer::json(QJsonObject {}), { "success" }, "", false },
        { "no answer", emptyBody(), { "failure 404" }, "Object x/y Not found", false },
        { "empty text", Answer::json(""), { "failure 404" }, "Object x/y Not found", false },
        { "programme list", Answer::json(QJsonArray { QJsonObject { { "mediaUrl", "u" } } }),
          { "failure 503", "success" }, "All programs finds no media url, JSON  " + parser, true },
        { "first element null", Answer::json(QJsonArray { QJsonValue::Null, indexElement("Alfa") }),
          { "failure 404", "success" }, "All programs JSON null " + parser, true },
    };
    JsonFetcher& client = fetcher();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Let the pending write (from the fetcher's first request or the last case) run.
        loop.advance(JsonCache::cacheHandlingDelaySeconds);
        ASSERT_TRUE(platform::BackgroundQueue::waitForIdle());
        ASSERT_FALSE(client.jsonCache().isCacheHandlingPending());

        server.setCannedAnswer("GET", "/v1/search/autocomplete/x y", test.answer);
        Calls calls;
        client.performElasticSearch("x/y", calls.entries(), calls.failure());
        settle();

        EXPECT_EQ(calls.order, test.order);
        if (calls.successes.size() == 1) {
            // Whenever success comes, it carries no entries.
            EXPECT_EQ(calls.successes.first(), QJsonArray {});
        }
        if (!test.failure.isEmpty()) {
            EXPECT_EQ(calls.failures.value(0).domain, test.failure);
        }
        EXPECT_EQ(client.jsonCache().isCacheHandlingPending(), test.restartsCacheTimer);
    }
}

TEST_F(JsonFetcherTest, PlainSearchSendsNoAgeLimit)
{
    // The limit is set to 9, yet the plain search sends no query string at all.
    setAgeLimit(9);
    server.setCannedAnswer("GET", "/v1/search/a b", Answer::json(QJsonArray { 1 }));
    JsonFetcher& client = fetcher();

    Calls calls;
    client.performSearchWithQuery("a/b", calls.success(), calls.failure());
    settle();

    EXPECT_EQ(calls.successes, QList<QJsonValue> { QJsonArray { 1 } });
    EXPECT_TRUE(server.requestsTo("/v1/search/a b").value(0).query.isEmpty());
    // No hit is made, so the tracker is never created.
    EXPECT_TRUE(ZULGoogleAnalyticsLogger::defaultGALogger().getTracker() == nullptr) << "no analytics event";
}

TEST_F(JsonFetcherTest, GeoIpCheckDeliversTheAnswer)
{
    // The first answer is an object, and the second is an empty body, which fails.
    server.setCannedAnswers("GET", "/v1/system/isAddressNorwegian",
                            { Answer::json(QJsonObject { { "norwegianAddress", false } }), emptyBody() });
    JsonFetcher& client = fetcher();

    Calls calls;
    client.checkIpAddress(calls.success(), calls.failure());
    settle();
    client.checkIpAddress(calls.success(), calls.failure());
    settle();

    const QJsonObject notNorwegian { { "norwegianAddress", false } };
    EXPECT_EQ(calls.successes, QList<QJsonValue> { notNorwegian });
    EXPECT_EQ(calls.failures, QList<FetchError> { FetchError::notFound("isAddressNorwegian not found") });
}

TEST_F(JsonFetcherTest, AnswerArrivingAfterAResetStillReachesItsBlocks)
{
    server.setCannedAnswer("GET", "/v1/categories/barn/programs", Answer::json(feed("New")));
    Calls calls;
    // The request is sent, and the shared fetcher is dropped before its reply is handled.
    fetcher().fetchProgramFeed(calls.feed(), calls.failure());
    JsonFetcher::resetSharedForTests();
    settle();

    // The blocks still receive the answer.
    EXPECT_EQ(calls.successes, QList<QJsonValue> { feed("New") });
    // The new shared fetcher's cache does not receive the feed that answered the dropped fetcher.
    EXPECT_FALSE(fetcher().jsonCache().cachedValue(JsonFetcher::programFeedCacheKey()).has_value());
}

TEST_F(JsonFetcherTest, DotSegmentsAreNeverSent)
{
    // The HTTP client resolves "." and ".." in a path (also written as "%2E"), so such an id
    // would ask for another resource.
    JsonFetcher& client = fetcher();
    const qsizetype before = server.requestCount();

    Calls calls;
    client.fetchSeriesInfo("..", calls.series(), calls.failure());
    client.fetchMediaURL(".", 0, nullptr, calls.failure());
    client.performElasticSearch("..", calls.entries(), calls.failure());
    client.performSearchWithQuery(".", calls.success(), calls.failure());
    client.fetchProgramInfoForProgram(QStringLiteral(".."), [&](const std::shared_ptr<Program>&) { ADD_FAILURE(); },
                                      calls.failure());
    // Nothing is delivered synchronously, so a rejected id fails on a later turn.
    EXPECT_EQ(calls.count(), 0) << "failures come on a later turn, like any other";
    settle();

    // None of the five calls reaches the server.
    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(calls.failures, (QList<FetchError> { FetchError::notFound("Object .. Not found"),
                                                   FetchError::notFound("Media element not found"),
                                                   FetchError::notFound("Object .. Not found"),
                                                   FetchError::notFound("Object . Not found") }));
}

} // namespace
