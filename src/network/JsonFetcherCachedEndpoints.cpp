// The four cached-first operations of the catalogue client: search index, series, feed and
// channel entry. Each delivers its cached copy before returning, sends the request all the
// same, and on the answer stores it and delivers it again under its own rule.

#include "network/JsonFetcher.h"

#include "model/Series.h"
#include "network/JsonFetcherCacheRules.h"
#include "network/JsonFetcherSupport.h"
#include "network/JsonFetcherURLs.h"

using JsonFetcherCacheRules::differs;
using JsonFetcherSupport::catalogueBase;
using JsonFetcherSupport::fail;
using JsonFetcherSupport::restartCacheTimer;
using JsonFetcherSupport::urlFromEncodedText;
using RecencyMove = JsonCache::RecencyMove;

namespace {

// A series answer as a Series; nullptr when the answer is not an object.
std::shared_ptr<Series> seriesFrom(const QJsonValue& json)
{
    return std::dynamic_pointer_cast<Series>(JSONHelper().fromJSON(json, QStringLiteral("Series")));
}

void store(const std::weak_ptr<JsonCache>& cache, const QString& key, const QJsonValue& value, RecencyMove move)
{
    if (const auto alive = cache.lock())
        alive->storeValue(key, value, move);
}

} // namespace

void JsonFetcher::fetchAllPobboPrograms(SearchIndexSuccessBlock success, FailureBlock failure)
{
    const QString key = searchIndexCacheKey();
    if (const std::optional<QJsonValue> cached = cache_->cachedValue(key)) {
        // The cached copy is checked again at every delivery. Its list reaches success even
        // after the parser has reported a failure: the search screen takes success with an
        // empty list as the end of loading ("No result").
        const QList<SearchIndexEntry> entries = parseAllProgramsToArray(*cached, failure);
        if (success)
            success(entries);
        cache_->usedProgram(key);
    }

    const std::weak_ptr<JsonCache> cache = cache_;
    jsonHelper_.getJSONFromURL(
        urlFromEncodedText(JsonFetcherURLs::searchIndex(catalogueBase())), {},
        [cache, key, success, failure](const QJsonValue& json) {
            const QList<SearchIndexEntry> entries = parseAllProgramsToArray(json, failure);
            if (!entries.isEmpty()) {
                // Listed, so that a clean-up never drops the index; an index already listed keeps
                // its place (delivering a cached copy is what moves it).
                store(cache, key, json, RecencyMove::insertIfMissing);
                if (success)
                    success(entries);
            }
            restartCacheTimer(cache);
        },
        failure);
}

void JsonFetcher::fetchSeriesInfo(const QString& seriesId, SeriesSuccessBlock success, FailureBlock failure)
{
    std::optional<QJsonValue> delivered;
    if (const std::optional<QJsonValue> cached = cache_->cachedValue(seriesId)) {
        // A cached value that is no series counts as no cached copy.
        if (const std::shared_ptr<Series> series = seriesFrom(*cached)) {
            delivered = cached;
            if (success)
                success(series);
            cache_->usedProgram(seriesId);
        }
    }

    const std::optional<QString> url = JsonFetcherURLs::series(catalogueBase(), seriesId);
    if (!url) {
        JsonFetcherSupport::failLater(std::move(failure), FetchError::notFound(QStringLiteral("Object %1 Not found").arg(seriesId)));
        return;
    }
    const std::weak_ptr<JsonCache> cache = cache_;
    jsonHelper_.getJSONFromURL(
        urlFromEncodedText(*url), {},
        [cache, seriesId, delivered, success, failure](const QJsonValue& json) {
            const std::shared_ptr<Series> series = seriesFrom(json);
            if (!series) {
                fail(failure, FetchError::notFound(QStringLiteral("Object %1 Not found").arg(seriesId)));
                return;
            }
            store(cache, seriesId, json, RecencyMove::usedProgram);
            if ((!delivered || differs(*delivered, json)) && success)
                success(series);
            restartCacheTimer(cache);
        },
        failure);
}

void JsonFetcher::fetchProgramFeed(FeedSuccessBlock success, FailureBlock failure)
{
    const QString key = programFeedCacheKey();
    std::optional<QJsonValue> delivered;
    if (const std::optional<QJsonValue> cached = cache_->cachedValue(key); cached && cached->isArray()) {
        delivered = cached;
        if (success)
            success(cached->toArray());
        cache_->usedProgram(key);
    }

    const std::weak_ptr<JsonCache> cache = cache_;
    jsonHelper_.getJSONFromURL(
        urlFromEncodedText(JsonFetcherURLs::programFeed(catalogueBase())), {},
        [cache, key, delivered, success, failure](const QJsonValue& json) {
            // The feed is a list of programmes; anything else is no feed.
            if (!json.isArray()) {
                fail(failure, FetchError::notFound(QStringLiteral("Programfeed not found")));
                return;
            }
            store(cache, key, json, RecencyMove::usedProgram);
            if ((!delivered || differs(*delivered, json)) && success)
                success(json.toArray());
            restartCacheTimer(cache);
        },
        failure);
}

void JsonFetcher::fetchPobboChannel(ChannelSuccessBlock success, FailureBlock failure, RequestEndBlock ended)
{
    const QString key = channelCacheKey();
    std::optional<QJsonValue> delivered;
    if (const std::optional<QJsonValue> cached = cache_->cachedValue(key); cached && cached->isObject()) {
        delivered = cached;
        if (success)
            success(cached->toObject());
    }

    const auto end = [ended] {
        if (ended)
            ended();
    };
    const std::weak_ptr<JsonCache> cache = cache_;
    jsonHelper_.getJSONFromURL(
        urlFromEncodedText(JsonFetcherURLs::channels(catalogueBase())), {},
        [cache, key, delivered, success, failure, end](const QJsonValue& json) {
            const std::optional<QJsonObject> channel = JsonFetcherCacheRules::pobboChannelEntry(json);
            if (!channel) {
                // Every request ends in one outcome; the cached entry stays as it is.
                fail(failure, FetchError::notFound(QStringLiteral("channels not found")));
                end();
                return;
            }
            // The entry changes with each day's schedule: first to go at a clean-up.
            store(cache, key, *channel, RecencyMove::markForDeletion);
            if ((!delivered || differs(*delivered, *channel)) && success)
                success(*channel);
            restartCacheTimer(cache);
            end();
        },
        [failure, end](const FetchError& error) {
            fail(failure, error);
            end();
        });
}
