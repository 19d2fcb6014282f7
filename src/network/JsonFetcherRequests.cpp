// The catalogue client's operations that are not cached: programme, new episodes, media
// element, search and the geo-IP check.

#include "network/JsonFetcher.h"

#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/JsonFetcherCacheRules.h"
#include "network/JsonFetcherSupport.h"
#include "network/JsonFetcherURLs.h"
#include "network/MediaElement.h"
#include "platform/core/Settings.h"

#include <functional>

using JsonFetcherCacheRules::isNothingOrEmpty;
using JsonFetcherSupport::catalogueBase;
using JsonFetcherSupport::fail;
using JsonFetcherSupport::restartCacheTimer;
using JsonFetcherSupport::urlFromEncodedText;

namespace {

// The id as text, when it is text.
std::optional<QString> textOf(const QVariant& id)
{
    if (id.typeId() == QMetaType::QString)
        return id.toString();
    if (id.typeId() == QMetaType::QJsonValue && id.toJsonValue().isString())
        return id.toJsonValue().toString();
    return std::nullopt;
}

// An empty list or object: an answer that found nothing.
bool hasNoElements(const QJsonValue& json)
{
    return (json.isArray() && json.toArray().isEmpty()) || (json.isObject() && json.toObject().isEmpty());
}

bool isFetchable(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && !url.host().isEmpty();
}

// A failure block that passes errors on without the media-element key: the HTTP client's
// errors carry the URL, and the URL of a media element carries the key in its query.
JsonFetcher::FailureBlock withoutApiKey(JsonFetcher::FailureBlock failure, const QUrl& url, const QString& apiKey)
{
    if (!failure)
        return nullptr;
    const QString shownUrl = url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return [failure = std::move(failure), shownUrl, apiKey](const FetchError& error) {
        FetchError scrubbed = error;
        for (auto it = scrubbed.userInfo.begin(); it != scrubbed.userInfo.end(); ++it) {
            if (it.key() == QLatin1String("url"))
                it.value() = shownUrl;
            else if (!apiKey.isEmpty() && it.value().typeId() == QMetaType::QString && it.value().toString().contains(apiKey))
                it.value() = it.value().toString().replace(apiKey, QLatin1String("(hidden)"));
        }
        failure(scrubbed);
    };
}

// The searches' shared outcome rules. A query that makes no URL, and no answer or one with empty
// text, fail with "Object <query> Not found"/404. Any other answer goes to `deliver`, which says
// whether the cache's write timer restarts.
void fetchSearchAnswer(JSONHelper& jsonHelper, const std::weak_ptr<JsonCache>& cache,
                       const std::optional<QString>& url, const QString& query,
                       std::function<bool(const QJsonValue&)> deliver, JsonFetcher::FailureBlock failure)
{
    const FetchError notFound = FetchError::notFound(QStringLiteral("Object %1 Not found").arg(query));
    if (!url) {
        JsonFetcherSupport::failLater(std::move(failure), notFound);
        return;
    }
    jsonHelper.getJSONFromURL(
        urlFromEncodedText(*url), {},
        [cache, notFound, deliver = std::move(deliver), failure](const QJsonValue& json) {
            if (isNothingOrEmpty(json)) {
                fail(failure, notFound);
                return;
            }
            if (deliver(json))
                restartCacheTimer(cache);
        },
        failure);
}

} // namespace

void JsonFetcher::fetchProgramInfoForProgram(const QVariant& programId, ProgramSuccessBlock success,
                                             FailureBlock failure)
{
    const std::optional<QString> id = textOf(programId);
    if (!id)
        return;
    const std::optional<QString> text = JsonFetcherURLs::program(catalogueBase(), *id, viewerAgeLimit());
    const QUrl url = text ? urlFromEncodedText(*text) : QUrl();
    if (!isFetchable(url))
        return;

    jsonHelper_.getJSONFromURL(
        url, {},
        [id = *id, success, failure](const QJsonValue& json) {
            const auto program = std::dynamic_pointer_cast<Program>(JSONHelper().fromJSON(json, QStringLiteral("Program")));
            if (!program) {
                fail(failure, FetchError::notFound(QStringLiteral("Object %1 Not found").arg(id)));
                return;
            }
            if (success)
                success(program);
        },
        failure);
}

void JsonFetcher::fetchNewEpisodesWithWatchedEpisodes(const QJsonArray& watchedEpisodes, SuccessBlock success,
                                                      FailureBlock failure)
{
    jsonHelper_.postJSONFromURL(
        urlFromEncodedText(JsonFetcherURLs::newEpisodes(catalogueBase())), watchedEpisodes,
        [success, failure](const QJsonValue& json) {
            if (isNothingOrEmpty(json)) {
                fail(failure, FetchError::notFound(QStringLiteral("NewWpisodes not found")));
                return;
            }
            if (success)
                success(json);
        },
        failure);
}

void JsonFetcher::fetchMediaURL(const QString& mediaId, int part, MediaSuccessBlock success, FailureBlock failure)
{
    const platform::Settings& settings = platform::Settings::instance();
    const QString apiKey = settings.mediaElementApiKey();
    const std::optional<QString> text = JsonFetcherURLs::mediaElement(settings.mediaElementBaseURL(), mediaId, apiKey);
    if (!text) {
        JsonFetcherSupport::failLater(std::move(failure), FetchError::notFound(QStringLiteral("Media element not found")));
        return;
    }
    // This URL carries the key: it is handed to the request layer and to nothing else.
    const QUrl url = urlFromEncodedText(*text);
    FailureBlock safeFailure = withoutApiKey(std::move(failure), url, apiKey);

    jsonHelper_.getJSONFromURL(
        url, {},
        [part, success, safeFailure](const QJsonValue& json) {
            const MediaElement element(json.toObject());
            const std::optional<QString> streamURL = json.isObject() ? element.streamURL(part) : std::nullopt;
            if (!streamURL) {
                fail(safeFailure, FetchError::notFound(QStringLiteral("Media element not found")));
                return;
            }
            if (success)
                success(*streamURL, element.isLive(), element.json());
        },
        safeFailure);
}

void JsonFetcher::fetchNextProgramForProgram(const Program&, ProgramSuccessBlock, FailureBlock)
{
    // The catalogue has no "next programme" request: callers pick the next episode themselves.
}

void JsonFetcher::performElasticSearch(const QString& query, SearchIndexSuccessBlock success, FailureBlock failure)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(QStringLiteral("Search"), QStringLiteral("Search request"),
                                                         QString());
    fetchSearchAnswer(
        jsonHelper_, cache_, JsonFetcherURLs::autocomplete(catalogueBase(), query, viewerAgeLimit()), query,
        [success, failure](const QJsonValue& json) {
            if (hasNoElements(json)) {
                if (success)
                    success({});
                return false;
            }
            // The list reaches success even after the parser has reported a failure: the search
            // screen takes success with an empty list as the end of loading ("No result").
            const QList<SearchIndexEntry> entries = parseAllProgramsToArray(json, failure);
            if (success)
                success(entries);
            return true;
        },
        failure);
}

void JsonFetcher::checkIpAddress(SuccessBlock success, FailureBlock failure)
{
    const std::weak_ptr<JsonCache> cache = cache_;
    jsonHelper_.getJSONFromURL(
        urlFromEncodedText(JsonFetcherURLs::isAddressNorwegian(catalogueBase())), {},
        [cache, success, failure](const QJsonValue& json) {
            if (json.isUndefined()) {
                fail(failure, FetchError::notFound(QStringLiteral("isAddressNorwegian not found")));
                return;
            }
            if (success)
                success(json);
            restartCacheTimer(cache);
        },
        failure);
}

void JsonFetcher::performSearchWithQuery(const QString& query, SuccessBlock success, FailureBlock failure)
{
    fetchSearchAnswer(
        jsonHelper_, cache_, JsonFetcherURLs::search(catalogueBase(), query), query,
        [success](const QJsonValue& json) {
            if (success)
                success(json);
            return true;
        },
        failure);
}
