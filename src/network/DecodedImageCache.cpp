/*
 * Keeps decoded pictures in a std::list ordered most recent first, with a QHash from path to list
 * iterator so that look-ups and removals need no scan. Every public method takes the one mutex,
 * and eraseLocked, called only with it held, keeps the byte count, the list and the hash in step.
 */
#include "network/DecodedImageCache.h"

DecodedImageCache::DecodedImageCache(qint64 byteBudget)
    : byteBudget_(byteBudget)
{
}

std::optional<QImage> DecodedImageCache::find(const QString& path, const platform::FileStamp& stamp)
{
    std::lock_guard lock(mutex_);
    const auto found = byPath_.constFind(path);
    if (found == byPath_.constEnd())
        return std::nullopt;
    const Entries::iterator entry = found.value();
    // A different stamp means the file changed after decoding, so the entry is dropped here rather
    // than left to age out.
    if (entry->stamp != stamp) {
        eraseLocked(entry);
        return std::nullopt;
    }
    // splice relinks the node without copying it, so the iterator stored in byPath_ stays valid.
    recency_.splice(recency_.begin(), recency_, entry);
    return entry->image;
}

void DecodedImageCache::insert(const QString& path, const platform::FileStamp& stamp, const QImage& image)
{
    const qint64 imageBytes = image.sizeInBytes();
    std::lock_guard lock(mutex_);
    // An old entry for the path goes even when the new picture is then refused as null or too
    // large.
    if (const auto found = byPath_.constFind(path); found != byPath_.constEnd())
        eraseLocked(found.value());
    if (image.isNull() || imageBytes > byteBudget_)
        return;
    recency_.push_front(Entry { path, stamp, image, imageBytes });
    byPath_.insert(path, recency_.begin());
    bytes_ += imageBytes;
    // Eviction runs from the back; the new front entry fits the budget alone, so the loop stops
    // before reaching it.
    while (bytes_ > byteBudget_)
        eraseLocked(std::prev(recency_.end()));
}

void DecodedImageCache::remove(const QString& path)
{
    std::lock_guard lock(mutex_);
    if (const auto found = byPath_.constFind(path); found != byPath_.constEnd())
        eraseLocked(found.value());
}

void DecodedImageCache::clear()
{
    std::lock_guard lock(mutex_);
    recency_.clear();
    byPath_.clear();
    bytes_ = 0;
}

qint64 DecodedImageCache::bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

int DecodedImageCache::count() const
{
    std::lock_guard lock(mutex_);
    return int(recency_.size());
}

void DecodedImageCache::eraseLocked(Entries::iterator entry)
{
    bytes_ -= entry->bytes;
    byPath_.remove(entry->path);
    recency_.erase(entry);
}
