#pragma once

#include "network/FetchError.h"
#include "network/JSONHelper.h"
#include "network/JsonCache.h"
#include "network/SearchIndexEntry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Program;
class Series;

// The app's single client of the catalogue API and of the media-element service. Every
// operation takes a success block and an optional failure block (a missing one makes failures
// silent) and reports back on the main thread. Used on the main thread.
//
// The search index, the main-screen feed, the children's channel entry and each series are
// kept in the persistent JSON cache and served cached-first: a cached copy reaches the success
// block before the operation returns, the request is sent all the same, and the fresh answer
// reaches the success block again when its text differs from the cached copy (the search index:
// whenever it is not empty).
//
// An id or query that cannot stand as one path segment of its own (empty, "." or "..": the
// HTTP client would resolve it to another resource) is never sent; the operation fails with its
// not-found error on the next turn of the main loop (the programme: does nothing).
//
// Requests in flight are not tracked: each completion carries what it needs, so completions that
// arrive after resetSharedForTests() still reach their blocks but no longer touch a cache.
class JsonFetcher {
public:
    using SuccessBlock = std::function<void(const QJsonValue& json)>;
    using FailureBlock = std::function<void(const FetchError& error)>;
    using SearchIndexSuccessBlock = std::function<void(const QList<SearchIndexEntry>& entries)>;
    using SeriesSuccessBlock = std::function<void(const std::shared_ptr<Series>& series)>;
    using ProgramSuccessBlock = std::function<void(const std::shared_ptr<Program>& program)>;
    using FeedSuccessBlock = std::function<void(const QJsonArray& programs)>;
    using ChannelSuccessBlock = std::function<void(const QJsonObject& channel)>;
    // Runs once a request has ended, after its last delivery or its failure.
    using RequestEndBlock = std::function<void()>;
    // The stream URL of the part asked for, whether the stream is live, and the whole answer.
    using MediaSuccessBlock = std::function<void(const QString& url, bool isLive, const QJsonObject& mediaElement)>;
    // The current profile's age limit, or nullopt when it cannot be read (then 0 is sent).
    using AgeLimitSource = std::function<std::optional<int>()>;

    // Cache keys.
    static QString searchIndexCacheKey() { return QStringLiteral("barn"); }
    static QString programFeedCacheKey() { return QStringLiteral("programfeed"); }
    static QString channelCacheKey() { return QStringLiteral("channels"); }

    // The shared instance, made on first use: it asks for the search index (with blocks that do
    // nothing, so the answer only fills the cache) and then loads the cache files.
    static JsonFetcher& sharedFetcher();
    // Drops the shared instance (pending cache writes are cancelled); the next sharedFetcher()
    // makes a new one, which reads the cache files again. For tests.
    static void resetSharedForTests();

    // --- Cached-first -------------------------------------------------------------------------
    // GET search/indexelements, cached under "barn". Entries of the search index. The cached
    // copy is parsed again at each delivery and its list goes to success even when the parser
    // reports a failure (then an empty list, after the failure). A fresh answer reaches success
    // and the cache only when it gives at least one entry; it enters the recency list at the
    // front when not listed yet, and otherwise keeps its place there.
    void fetchAllPobboPrograms(SearchIndexSuccessBlock success, FailureBlock failure = nullptr);
    // GET series/<id>, cached under the series id. No answer, or one that is not an object:
    // "Object <id> Not found", 404.
    void fetchSeriesInfo(const QString& seriesId, SeriesSuccessBlock success, FailureBlock failure = nullptr);
    // GET categories/barn/programs, cached under "programfeed". No answer, or one that is not a
    // list: "Programfeed not found", 404.
    void fetchProgramFeed(FeedSuccessBlock success, FailureBlock failure = nullptr);
    // GET channels; the entry "zulpobbo" is cached under "channels". No answer, or a list
    // without that entry: "channels not found", 404 (the cache stays as it is). `ended` runs
    // last, once the request has ended whatever its outcome; a fresh answer equal to the cached
    // copy reaches no other block.
    void fetchPobboChannel(ChannelSuccessBlock success, FailureBlock failure = nullptr,
                           RequestEndBlock ended = nullptr);

    // --- Not cached ---------------------------------------------------------------------------
    // GET programs/<id>?viewerAgeLimit=<current profile's limit>. `programId` must be text (a
    // QString, or a QJsonValue holding one); any other id, or a URL that cannot be formed,
    // makes the call do nothing at all. No answer, or one that is not an object:
    // "Object <id> Not found", 404.
    void fetchProgramInfoForProgram(const QVariant& programId, ProgramSuccessBlock success,
                                    FailureBlock failure = nullptr);
    // POST series/newepisodes with `watchedEpisodes` ({"seriesId", "lastSeen"} objects) as the
    // body. No answer or an empty one: "NewWpisodes not found", 404.
    void fetchNewEpisodesWithWatchedEpisodes(const QJsonArray& watchedEpisodes, SuccessBlock success,
                                             FailureBlock failure = nullptr);
    // GET <media id>?APIKey=<key> on the media-element service. An answer without a stream URL
    // for `part`: "Media element not found", 404. The key never appears in the error passed on.
    void fetchMediaURL(const QString& mediaId, int part, MediaSuccessBlock success, FailureBlock failure = nullptr);
    // Does nothing: sends no request and calls neither block.
    void fetchNextProgramForProgram(const Program& program, ProgramSuccessBlock success,
                                    FailureBlock failure = nullptr);
    // Autocomplete: reports the search to analytics, then GET search/autocomplete/<escaped query>
    // with ?viewerAgeLimit=<limit> when the current profile's limit is 1 or more. No answer or an
    // empty one: "Object <query> Not found", 404; an empty list gives an empty list. Any other
    // answer is parsed and its list goes to success, also after a parser failure (then an empty
    // list, after the failure), and the cache's write timer restarts.
    void performElasticSearch(const QString& query, SearchIndexSuccessBlock success, FailureBlock failure = nullptr);
    // GET system/isAddressNorwegian; success gets the answer as parsed ({"norwegianAddress":
    // boolean}). No answer: "isAddressNorwegian not found", 404.
    void checkIpAddress(SuccessBlock success, FailureBlock failure = nullptr);
    // GET search/<escaped query>, without age limit or analytics. No answer or an empty one:
    // "Object <query> Not found", 404.
    void performSearchWithQuery(const QString& query, SuccessBlock success, FailureBlock failure = nullptr);

    // The number of elements of the cached search index; 0 when there is none.
    int getAllPobboProgramsCount() const;

    // The search-index parser: one entry per object element, in order. No answer or an empty
    // one: "All programs Not found ...", 404; null, or a first element that is null or not an
    // object: "All programs JSON null ...", 404; a first element with "mediaUrl" (a programme
    // list): "All programs finds no media url, JSON  ...", 503. Each failure returns an empty list;
    // a value that is not a list, and an empty list, give an empty list without failure.
    static QList<SearchIndexEntry> parseAllProgramsToArray(const QJsonValue& json, const FailureBlock& failure);

    // --- Age limit ----------------------------------------------------------------------------
    // The limit sent as "viewerAgeLimit": the current profile's, 0 when it cannot be read.
    static int viewerAgeLimit();
    // Replaces where the limit is read from; nullptr restores the profile store. For tests.
    static void setAgeLimitSourceForTests(AgeLimitSource source);

    JsonCache& jsonCache() { return *cache_; }
    const JsonCache& jsonCache() const { return *cache_; }
    const JSONHelper& jsonHelper() const { return jsonHelper_; }

    ~JsonFetcher();
    JsonFetcher(const JsonFetcher&) = delete;
    JsonFetcher& operator=(const JsonFetcher&) = delete;

private:
    JsonFetcher();

    // The current profile's limit as the profile store has it; nullopt when it cannot be read.
    static std::optional<int> storedViewerAgeLimit();

    std::shared_ptr<JsonCache> cache_;
    JSONHelper jsonHelper_;
};
