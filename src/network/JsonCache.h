#pragma once

#include "network/JsonCacheFiles.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {
class Timer;
}

// The persistent cache of raw catalogue answers ("barn", "programfeed", "channels" and one key
// per series). It lives in memory as key -> JSON value plus a recency list of keys (most
// recently used first), and on disk as "jsoncache.plist" and "jsoncacheusage.plist" in
// Documents. Entries have no expiry: one stays until a newer answer replaces it or a clean-up
// drops it.
//
// Stores and moves come from the main thread; ten seconds after the last call to
// bufferCallsToCacheHandling a background task measures the cache, trims it to the most recent
// keys when it has grown past maxJSONCacheSize, and writes both files. The dictionary and the
// recency list sit behind one lock shared by both sides, and the measure-clean-replace step
// holds it throughout, so a store made while the task runs is never lost.
class JsonCache {
public:
    using Dictionary = JsonCacheFiles::Dictionary;

    // How a store moves its key in the recency list.
    enum class RecencyMove {
        none,             // leave the list as it is
        usedProgram,      // to the front: kept longest
        markForDeletion,  // to the end: first to go at a clean-up
        insertIfMissing,  // to the front when not listed yet; a listed key keeps its place
    };

    static constexpr int numberOfJSONEntriesToKeepAfterCacheCleaning = 100;
    // Bytes of the compact JSON text of the whole cache.
    static constexpr qint64 maxJSONCacheSize = 20'000'000;
    // Quiet period before the clean-and-write task runs.
    static constexpr double cacheHandlingDelaySeconds = 10.0;

    // An empty cache without file paths; loadJSONCache and loadJSONUsageCache read the files.
    JsonCache();
    // Cancels a pending write; a write already running finishes on its own.
    ~JsonCache();
    JsonCache(const JsonCache&) = delete;
    JsonCache& operator=(const JsonCache&) = delete;

    // --- Loading (once, at start) --------------------------------------------------------------
    // Replaces the dictionary with the content of "jsoncache.plist" (empty when the file is
    // missing or damaged) and remembers the file's path for writing.
    void loadJSONCache();
    // Replaces the recency list with the content of "jsoncacheusage.plist" (empty when the
    // file is missing or damaged) and remembers the file's path for writing.
    void loadJSONUsageCache();

    // --- Entries -------------------------------------------------------------------------------
    // The value stored under `key`, or nullopt when there is none. A stored JSON null is a value.
    std::optional<QJsonValue> cachedValue(const QString& key) const;
    // Whether `key` can be cached: the recency list is a property list, and one key it cannot
    // carry would stop both files from being written again. Other keys are never stored.
    static bool canCacheKey(const QString& key);
    // Stores `value` under `key`, replacing the old value whole, and moves the key as asked, in
    // one step under the lock. An undefined value is nothing and is not stored, and neither is
    // a key that cannot be cached.
    void storeValue(const QString& key, const QJsonValue& value,
                    RecencyMove move = RecencyMove::none);

    // --- Recency -------------------------------------------------------------------------------
    // Each key stands at most once in the list; a key that cannot be cached never enters it.
    void usedProgram(const QString& key);      // to the front
    void markForDeletion(const QString& key);  // to the end

    // --- Clean and write -----------------------------------------------------------------------
    // (Re)starts the one-shot timer; when it fires, cleanAndWriteJsonCacheToDisk runs. Main
    // thread only.
    void bufferCallsToCacheHandling();
    bool isCacheHandlingPending() const;
    // Hands the clean-and-write task to the background queue and returns.
    void cleanAndWriteJsonCacheToDisk();

    // Bytes of the compact JSON text of the whole dictionary.
    qint64 getCacheContentSize() const;
    // The dictionary cut down to the most recent keys of the recency list (100, or all but the
    // least recent one when fewer are listed); keys outside the list are dropped. Replaces the
    // recency list with the kept keys, or rebuilds it from the kept dictionary's keys when a
    // listed key had no value (jsonNeedsResync). Does not replace the dictionary itself.
    Dictionary cleanCache();
    // The keys of `dictionary`, as a recency list.
    static QStringList resyncLastUsedObjects(const Dictionary& dictionary);
    // Writes both files from one snapshot, each atomically; when either cannot be serialised,
    // neither is written. Does nothing before the paths are known (before loading).
    void writeCacheToDisk();

    // Drops `key`'s value and its place in the recency list, when it has a value.
    void invalidateCacheForObject(const QString& key);
    // Empties the cache and writes both files at once, on the caller's thread.
    void invalidateAllCache();

    // --- Snapshots -----------------------------------------------------------------------------
    Dictionary jsonDictionary() const;
    QStringList cacheUsageArray() const;
    bool jsonNeedsResync() const;
    QString jsonCacheFilePath() const;
    QString jsonCacheUsageFilePath() const;

private:
    // The dictionary, the recency list, the paths and their lock; shared with the background
    // task, which keeps it alive when the cache goes away while a write runs.
    struct State;

    std::shared_ptr<State> state_;
    std::shared_ptr<platform::Timer> handleJSONCacheTimer_;
};
