#pragma once

#include "network/FetchError.h"
#include "network/JsonCache.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// Helpers shared by the catalogue client's request files.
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

// Calls `failure`, when there is one, with `error` on the next turn of the main loop: for a
// request that cannot be sent, so that its failure comes as late as any other.
void failLater(std::function<void(const FetchError&)> failure, const FetchError& error);

// Restarts the cache's write timer, when the cache still exists.
inline void restartCacheTimer(const std::weak_ptr<JsonCache>& cache)
{
    if (const auto alive = cache.lock())
        alive->bufferCallsToCacheHandling();
}

} // namespace JsonFetcherSupport
