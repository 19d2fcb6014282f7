#pragma once

#include "network/FetchError.h"
#include "network/JsonCache.h"
#include "network/SearchIndexEntry.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Small pieces shared by the catalogue client's request files.
namespace JsonFetcherSupport {

// The catalogue API's base URL from the settings (ends in "/").
QString catalogueBase();

// A URL from text that is already percent-encoded.
QUrl urlFromEncodedText(const QString& text);

// Calls `failure`, when there is one, with `error`.
inline void fail(const std::function<void(const FetchError&)>& failure, const FetchError& error)
{
    if (failure)
        failure(error);
}

// The search-index parser's entries for `json`; nullopt when the parser reported a failure
// (it has then called `failure`), so that the delivery ends in that one outcome.
std::optional<QList<SearchIndexEntry>> parsedSearchAnswer(const QJsonValue& json,
                                                          const std::function<void(const FetchError&)>& failure);

// Restarts the cache's write timer, when the cache still exists.
inline void restartCacheTimer(const std::weak_ptr<JsonCache>& cache)
{
    if (const auto alive = cache.lock())
        alive->bufferCallsToCacheHandling();
}

} // namespace JsonFetcherSupport
