/*
 * Keeps the cache's dictionary, recency list, file paths and resync flag in one State that the
 * main thread and the background write tasks share, every field behind a single mutex. Stores,
 * moves and queries hold that mutex only briefly. bufferCallsToCacheHandling restarts a one-shot
 * timer, and its action queues cleanAndWrite on the background queue with the State held by shared
 * pointer. Writes hold a second mutex for their whole length and copy the state out under the
 * first, so file output runs without blocking stores.
 */
#include "network/JsonCache.h"

#include "platform/core/BackgroundQueue.h"
#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/PropertyList.h"

#include <algorithm>
#include <mutex>

using platform::BackgroundQueue;
using platform::Files;
using platform::Timer;

struct JsonCache::State {
    // Guards every field below.
    mutable std::mutex mutex;
    // Held for a whole write, so that snapshots reach the disk in the order they were taken.
    std::mutex writeMutex;

    // Key to raw answer; keys missing from the recency list are dropped at the next clean.
    Dictionary dictionary;
    // Most recent first; every move removes the key before inserting it, so each key stands once.
    QStringList usage;
    bool needsResync = false;
    QString cachePath;
    QString usagePath;

    // --- Called with `mutex` held ---
    void moveToFront(const QString& key)
    {
        // For example, [a, b, c] moving b gives [b, a, c].
        usage.removeAll(key);
        usage.prepend(key);
    }

    // For example, [a, b, c] moving a gives [b, c, a], so a is the first to fall outside the kept
    // prefix.
    void moveToEnd(const QString& key)
    {
        usage.removeAll(key);
        usage.append(key);
    }

    void insertIfMissing(const QString& key)
    {
        if (!usage.contains(key))
            usage.prepend(key);
    }

    // Returns the values of the first `keep` listed keys and trims the list to them; the caller
    // decides whether the dictionary is replaced. With 150 listed keys it keeps 100, with 40 it
    // keeps 39, and with none the max stops keep at 0 instead of -1, so the result is empty.
    Dictionary cleanLocked()
    {
        qsizetype keep = numberOfJSONEntriesToKeepAfterCacheCleaning;
        // A short list gives up only its least recent key.
        if (usage.size() < keep)
            keep = std::max<qsizetype>(usage.size() - 1, 0);
        needsResync = false;

        // Only this prefix survives; dictionary keys that are not listed never reach `cleaned`.
        const QStringList kept = usage.mid(0, keep);
        Dictionary cleaned;
        for (const QString& key : kept) {
            const auto found = dictionary.constFind(key);
            if (found != dictionary.constEnd())
                cleaned.insert(key, found.value());
            else
                needsResync = true;
        }

        // A listed key without a value means the list no longer describes the cache: start
        // again from the keys that are left, giving up their order.
        if (needsResync) {
            needsResync = false;
            // QMap keys come out sorted, so the rebuilt list is in key order, not recency order.
            usage = resyncLastUsedObjects(cleaned);
        } else {
            usage = kept;
        }
        return cleaned;
    }

    // --- Called without `mutex` ---
    void write()
    {
        // The snapshot is taken under `mutex` and then serialised and written with only writeMutex
        // held, so main-thread stores do not wait for the disk.
        std::lock_guard writeLock(writeMutex);
        Dictionary dictionarySnapshot;
        QStringList usageSnapshot;
        QString cacheFile;
        QString usageFile;
        {
            std::lock_guard lock(mutex);
            dictionarySnapshot = dictionary;
            usageSnapshot = usage;
            cacheFile = cachePath;
            usageFile = usagePath;
        }
        writeFiles(JsonCacheFiles::compactJson(dictionarySnapshot), usageSnapshot, cacheFile,
                   usageFile);
    }

    void cleanAndWrite()
    {
        std::lock_guard writeLock(writeMutex);
        QByteArray json;
        bool cleaned = false;
        Dictionary dictionarySnapshot;
        QStringList usageSnapshot;
        QString cacheFile;
        QString usageFile;
        {
            // Measure, clean and replace in one step: a store from the main thread waits for it
            // instead of landing in a dictionary that is about to be replaced.
            std::lock_guard lock(mutex);
            json = JsonCacheFiles::compactJson(dictionary);
            // The size is that of the compact text: 25,000,000 bytes triggers a clean, while
            // exactly 20,000,000 does not.
            if (json.size() > maxJSONCacheSize) {
                dictionary = cleanLocked();
                cleaned = true;
            }
            dictionarySnapshot = dictionary;
            usageSnapshot = usage;
            cacheFile = cachePath;
            usageFile = usagePath;
        }
        // The text is built again only after a clean; otherwise the text already measured is
        // written.
        if (cleaned)
            json = JsonCacheFiles::compactJson(dictionarySnapshot);
        writeFiles(json, usageSnapshot, cacheFile, usageFile);
    }

    static void writeFiles(const QByteArray& json, const QStringList& usageSnapshot,
                           const QString& cacheFile, const QString& usageFile)
    {
        // Empty paths mean the files were never loaded or there is no Documents folder.
        if (cacheFile.isEmpty() || usageFile.isEmpty())
            return;
        // Both files or neither: the list is serialised before anything touches the disk.
        const auto usageDocument = JsonCacheFiles::usagePropertyList(usageSnapshot);
        if (!usageDocument)
            return;
        // Write errors are not reported: the next quiet period writes again.
        Files::writeFile(cacheFile, json);
        // The cache file is written before the recency file.
        Files::writeFile(usageFile, *usageDocument);
    }
};

// This one State is handed to every queued write.
JsonCache::JsonCache()
    : state_(std::make_shared<State>())
{
}

JsonCache::~JsonCache()
{
    // Stops a pending clean-and-write from calling into this object after it is gone.
    if (handleJSONCacheTimer_)
        handleJSONCacheTimer_->invalidate();
}

// --- Loading ---

void JsonCache::loadJSONCache()
{
    // The file is read before locking, so disk reads never hold up other users of the state.
    const QString path = JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheFileName);
    Dictionary loaded = JsonCacheFiles::readCache(path);
    std::lock_guard lock(state_->mutex);
    state_->cachePath = path;
    state_->dictionary = std::move(loaded);
}

void JsonCache::loadJSONUsageCache()
{
    const QString path = JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheUsageFileName);
    QStringList loaded = JsonCacheFiles::readUsage(path);
    std::lock_guard lock(state_->mutex);
    state_->usagePath = path;
    state_->usage = std::move(loaded);
}

// --- Entries ---

std::optional<QJsonValue> JsonCache::cachedValue(const QString& key) const
{
    std::lock_guard lock(state_->mutex);
    // A copy of the value leaves the lock; a key with no entry gives nullopt, but a stored JSON
    // null is returned.
    const auto found = state_->dictionary.constFind(key);
    if (found == state_->dictionary.constEnd())
        return std::nullopt;
    return found.value();
}

bool JsonCache::canCacheKey(const QString& key)
{
    return platform::PropertyList::canHoldText(key);
}

void JsonCache::storeValue(const QString& key, const QJsonValue& value, RecencyMove move)
{
    // Checked before locking; a rejected call changes neither the dictionary nor the list.
    if (value.isUndefined() || !canCacheKey(key))
        return;
    std::lock_guard lock(state_->mutex);
    state_->dictionary.insert(key, value);
    switch (move) {
    case RecencyMove::none:
        break;
    case RecencyMove::usedProgram:
        state_->moveToFront(key);
        break;
    case RecencyMove::markForDeletion:
        state_->moveToEnd(key);
        break;
    case RecencyMove::insertIfMissing:
        state_->insertIfMissing(key);
        break;
    }
}

// --- Recency ---

void JsonCache::usedProgram(const QString& key)
{
    if (!canCacheKey(key))
        return;
    std::lock_guard lock(state_->mutex);
    state_->moveToFront(key);
}

void JsonCache::markForDeletion(const QString& key)
{
    if (!canCacheKey(key))
        return;
    std::lock_guard lock(state_->mutex);
    state_->moveToEnd(key);
}

// --- Clean and write ---

void JsonCache::bufferCallsToCacheHandling()
{
    // Each call replaces the pending timer, so calls at 0 s and at 4 s run the task once, at 14 s.
    if (handleJSONCacheTimer_)
        handleJSONCacheTimer_->invalidate();
    // The destructor invalidates the timer, so the action never outlives this cache.
    handleJSONCacheTimer_ = Timer::scheduled(cacheHandlingDelaySeconds, false,
                                             [this](Timer&) { cleanAndWriteJsonCacheToDisk(); });
}

bool JsonCache::isCacheHandlingPending() const
{
    return handleJSONCacheTimer_ && handleJSONCacheTimer_->isValid();
}

void JsonCache::cleanAndWriteJsonCacheToDisk()
{
    // The task captures the shared State, not `this`, so it still works when the cache is
    // destroyed while the task is queued or running.
    BackgroundQueue::write(QStringLiteral("JSON cache"), [state = state_] { state->cleanAndWrite(); });
}

qint64 JsonCache::getCacheContentSize() const
{
    Dictionary snapshot;
    {
        std::lock_guard lock(state_->mutex);
        snapshot = state_->dictionary;
    }
    // Serialised outside the lock, from the copy.
    return JsonCacheFiles::compactJson(snapshot).size();
}

JsonCache::Dictionary JsonCache::cleanCache()
{
    std::lock_guard lock(state_->mutex);
    return state_->cleanLocked();
}

QStringList JsonCache::resyncLastUsedObjects(const Dictionary& dictionary)
{
    // QMap::keys returns keys in ascending order, so recency is not kept.
    return dictionary.keys();
}

void JsonCache::writeCacheToDisk()
{
    state_->write();
}

void JsonCache::invalidateCacheForObject(const QString& key)
{
    std::lock_guard lock(state_->mutex);
    // remove gives the count removed; a key that has no value keeps its place in the list.
    if (state_->dictionary.remove(key) > 0)
        state_->usage.removeAll(key);
}

void JsonCache::invalidateAllCache()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->dictionary.clear();
        state_->usage.clear();
    }
    // Written at once on this thread, not through the timer; a timer already pending still fires
    // and writes again.
    state_->write();
}

// --- Snapshots ---

JsonCache::Dictionary JsonCache::jsonDictionary() const
{
    std::lock_guard lock(state_->mutex);
    return state_->dictionary;
}

QStringList JsonCache::cacheUsageArray() const
{
    std::lock_guard lock(state_->mutex);
    return state_->usage;
}

bool JsonCache::jsonNeedsResync() const
{
    std::lock_guard lock(state_->mutex);
    return state_->needsResync;
}

QString JsonCache::jsonCacheFilePath() const
{
    std::lock_guard lock(state_->mutex);
    return state_->cachePath;
}

QString JsonCache::jsonCacheUsageFilePath() const
{
    std::lock_guard lock(state_->mutex);
    return state_->usagePath;
}
