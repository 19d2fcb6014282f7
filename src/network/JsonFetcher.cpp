#include "network/JsonFetcher.h"

#include "network/JsonFetcherCacheRules.h"
#include "network/JsonFetcherSupport.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "store/DataHandler.h"

#include <QJsonArray>

#include <mutex>

namespace {

std::mutex sharedFetcherLock;
std::unique_ptr<JsonFetcher> sharedInstance;

JsonFetcher::AgeLimitSource ageLimitOverride;

// The parser's name closes each of its failure messages, so a report tells where it came from.
const QString parserName = QStringLiteral("-[JsonFetcher parseAllProgramsToArray:failure:]");

} // namespace

namespace JsonFetcherSupport {

QString catalogueBase()
{
    return platform::Settings::instance().catalogueBaseURL();
}

QUrl urlFromEncodedText(const QString& text)
{
    return QUrl(text, QUrl::TolerantMode);
}

void failLater(std::function<void(const FetchError&)> failure, const FetchError& error)
{
    if (failure)
        platform::MainLoop::post([failure = std::move(failure), error] { failure(error); });
}

} // namespace JsonFetcherSupport

// --- The shared instance ---

JsonFetcher& JsonFetcher::sharedFetcher()
{
    std::lock_guard guard(sharedFetcherLock);
    if (!sharedInstance)
        sharedInstance.reset(new JsonFetcher());
    return *sharedInstance;
}

void JsonFetcher::resetSharedForTests()
{
    std::unique_ptr<JsonFetcher> dropped;
    {
        std::lock_guard guard(sharedFetcherLock);
        dropped = std::move(sharedInstance);
    }
}

JsonFetcher::JsonFetcher()
    : cache_(std::make_shared<JsonCache>())
{
    // The search index is asked for first, before the files are read: this first request has
    // no cached copy to deliver, and its answer lands in the loaded cache (answers come back
    // on a later turn of the main loop).
    fetchAllPobboPrograms([](const QList<SearchIndexEntry>&) {}, [](const FetchError&) {});
    cache_->loadJSONCache();
    cache_->loadJSONUsageCache();
}

JsonFetcher::~JsonFetcher() = default;

// --- Cache queries ---

int JsonFetcher::getAllPobboProgramsCount() const
{
    const std::optional<QJsonValue> cached = cache_->cachedValue(searchIndexCacheKey());
    return cached && cached->isArray() ? int(cached->toArray().size()) : 0;
}

// --- The search-index parser ---

QList<SearchIndexEntry> JsonFetcher::parseAllProgramsToArray(const QJsonValue& json, const FailureBlock& failure)
{
    using JsonFetcherSupport::fail;
    QList<SearchIndexEntry> entries;

    if (JsonFetcherCacheRules::isNothingOrEmpty(json)) {
        fail(failure, FetchError::notFound(QStringLiteral("All programs Not found %1").arg(parserName)));
        return entries;
    }

    const QJsonArray elements = json.toArray();
    const bool hasFirst = json.isArray() && !elements.isEmpty();
    // A first element that is not an object holds no entry, like a null one.
    if (json.isNull() || (hasFirst && !elements.first().isObject())) {
        fail(failure, FetchError::notFound(QStringLiteral("All programs JSON null %1").arg(parserName)));
        return entries;
    }
    // Search-index elements carry no media URL; an element with one belongs to a programme list.
    if (hasFirst && elements.first().toObject().contains(QLatin1String("mediaUrl"))) {
        fail(failure, FetchError::unusableAnswer(QStringLiteral("All programs finds no media url, JSON  %1").arg(parserName)));
        return entries;
    }

    for (const QJsonValue& element : elements) {
        if (element.isObject())
            entries.append(SearchIndexEntry::fromElement(element.toObject()));
    }
    return entries;
}

// --- Age limit ---

int JsonFetcher::viewerAgeLimit()
{
    const std::optional<int> limit = ageLimitOverride ? ageLimitOverride() : storedViewerAgeLimit();
    return limit.value_or(0);
}

void JsonFetcher::setAgeLimitSourceForTests(AgeLimitSource source)
{
    ageLimitOverride = std::move(source);
}

std::optional<int> JsonFetcher::storedViewerAgeLimit()
{
    return DataHandler::sharedDataHandler().getBlockedProgramsAge();
}
