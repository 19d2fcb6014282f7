/*
 * Debounces and runs the cache clean-up, and writes the index files. Each download restarts a
 * one-shot main-thread timer; when it fires, the clean-up goes to the background write queue.
 * There it measures the folder, then trims or prunes the index, list and files under `mutex`, and
 * writes both index files outside it. Every clean-up, write and invalidation holds `cleanupMutex`
 * throughout, so their snapshots reach the disk in the order taken. The public ImageFetcher
 * methods forward to the shared State.
 */
#include "network/ImageFetcherState.h"

#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/MainLoop.h"

#include <QSet>

using platform::BackgroundQueue;
using platform::MainLoop;
using platform::Timer;

namespace {

// Sizes are whole MiB by integer division: 53,477,375 bytes gives 50, which is not above the
// limit, so a clean-up needs at least 53,477,376 bytes (51 MiB).
constexpr qint64 bytesPerMiB = 1'048'576;

} // namespace

// --- State ----------------------------------------------------------------------------------------

void ImageFetcher::State::bufferCallsToCacheHandling()
{
    // The timer lives on the main thread only; the posted call holds a weak pointer, so a state
    // already released is not revived.
    if (!MainLoop::isMainThread()) {
        MainLoop::post([weak = weak_from_this()] {
            if (const auto state = weak.lock())
                state->bufferCallsToCacheHandling();
        });
        return;
    }
    // Dropping the old timer keeps one quiet period at a time: each download pushes the clean-up
    // back by another 10 seconds.
    if (cleanupTimer)
        cleanupTimer->invalidate();
    cleanupTimer = Timer::scheduled(cacheHandlingDelaySeconds, false, [weak = weak_from_this()](Timer&) {
        if (const auto state = weak.lock())
            state->cleanAndWriteCacheToDisk();
    });
}

bool ImageFetcher::State::isCacheHandlingPending() const
{
    return cleanupTimer && cleanupTimer->isValid();
}

void ImageFetcher::State::cancelCacheHandling()
{
    if (cleanupTimer)
        cleanupTimer->invalidate();
    cleanupTimer.reset();
}

void ImageFetcher::State::cleanAndWriteCacheToDisk()
{
    // The task holds a strong pointer, so it finishes even after the fetcher is destroyed.
    BackgroundQueue::write(QStringLiteral("image cache clean-up"), [state = shared_from_this()] { state->cleanAndWrite(); });
}

void ImageFetcher::State::cleanAndWrite()
{
    // `mutex` is taken only briefly, so fetches are not blocked while the folder is measured.
    std::lock_guard order(cleanupMutex);
    QString folderSnapshot;
    {
        std::lock_guard lock(mutex);
        folderSnapshot = folder;
    }
    // No folder means no cache location: nothing is measured, deleted or written.
    if (folderSnapshot.isEmpty())
        return;
    const qint64 sizeMiB = ImageCacheFiles::pictureBytesBelow(folderSnapshot) / bytesPerMiB;

    ImageIndex indexSnapshot;
    ImageUsageList usageSnapshot;
    {
        std::lock_guard lock(mutex);
        if (sizeMiB > maxImageCacheSizeMiB)
            index = cleanLocked();
        else
            // Below the limit nothing recent goes; files that no entry names (left by a damaged
            // index, say) do.
            deleteFilesLocked(usage, index);
        indexSnapshot = index;
        usageSnapshot = usage;
    }
    writeFiles(folderSnapshot, indexSnapshot, usageSnapshot);
}

ImageIndex ImageFetcher::State::cleanLocked()
{
    ImageCacheIndex::Cleaned cleaned = ImageCacheIndex::cleanCache(index, usage);
    usage = cleaned.usage;
    // Files named by neither the new list nor the cut index are deleted.
    deleteFilesLocked(usage, cleaned.index);
    return cleaned.index;
}

void ImageFetcher::State::deleteFilesLocked(const ImageUsageList& keep, const ImageIndex& kept) const
{
    if (folder.isEmpty())
        return;
    QSet<QString> names;
    for (const ImageUse& use : keep)
        names.insert(ImageCacheFileName::fileNameFor(use.glimmerId, use.width));
    // Names from the index count too, so a file indexed but absent from the recency list survives.
    for (const ImageWidthFiles& widths : kept) {
        for (const QString& name : widths)
            names.insert(name);
    }
    ImageCacheFiles::deletePicturesExcept(folder, names);
}

void ImageFetcher::State::writeFiles(const QString& folder, const ImageIndex& index, const ImageUsageList& usage)
{
    const auto indexPath = ImageCacheFileName::pathInsideFolder(folder, ImageCacheFiles::indexFileName);
    const auto usagePath = ImageCacheFileName::pathInsideFolder(folder, ImageCacheFiles::usageFileName);
    if (!indexPath || !usagePath)
        return;
    // Both files or neither: both documents are made before anything touches the disk.
    const auto indexDocument = ImageCacheFiles::indexPropertyList(index);
    const auto usageDocument = ImageCacheFiles::usagePropertyList(usage);
    // Checked before either write, so a failed serialisation never leaves one file newer than the
    // other.
    if (!indexDocument || !usageDocument)
        return;
    // Write errors are not reported: the next clean-up writes again.
    ImageCacheFiles::writeCacheData(*indexDocument, *indexPath);
    ImageCacheFiles::writeCacheData(*usageDocument, *usagePath);
}

void ImageFetcher::State::write()
{
    // Same lock order as cleanAndWrite, `cleanupMutex` then `mutex`, which rules out a deadlock
    // between them.
    std::lock_guard order(cleanupMutex);
    QString folderSnapshot;
    ImageIndex indexSnapshot;
    ImageUsageList usageSnapshot;
    {
        std::lock_guard lock(mutex);
        folderSnapshot = folder;
        indexSnapshot = index;
        usageSnapshot = usage;
    }
    writeFiles(folderSnapshot, indexSnapshot, usageSnapshot);
}

// --- ImageFetcher ---------------------------------------------------------------------------------

void ImageFetcher::bufferCallsToCacheHandling()
{
    state_->bufferCallsToCacheHandling();
}

bool ImageFetcher::isCacheHandlingPending() const
{
    return state_->isCacheHandlingPending();
}

void ImageFetcher::cleanAndWriteCacheToDisk()
{
    state_->cleanAndWriteCacheToDisk();
}

qint64 ImageFetcher::getCacheContentSize() const
{
    const QString folder = cacheFolder();
    return folder.isEmpty() ? 0 : ImageCacheFiles::pictureBytesBelow(folder) / bytesPerMiB;
}

ImageIndex ImageFetcher::cleanCache()
{
    std::lock_guard lock(state_->mutex);
    return state_->cleanLocked();
}

void ImageFetcher::deleteCacheFiles(const ImageUsageList& keep) const
{
    std::lock_guard lock(state_->mutex);
    // With an empty index, only the names in `keep` protect files.
    state_->deleteFilesLocked(keep, {});
}

void ImageFetcher::writeCacheToDisk()
{
    state_->write();
}

void ImageFetcher::invalidateImageCache()
{
    // Waiting here lets a running clean-up finish, so its later write cannot restore the entries
    // just cleared.
    std::lock_guard order(state_->cleanupMutex);
    QString folderSnapshot;
    {
        std::lock_guard lock(state_->mutex);
        state_->index.clear();
        state_->usage.clear();
        // Empty `keep` and `kept` name nothing, so every picture file is deleted.
        state_->deleteFilesLocked({}, {});
        folderSnapshot = state_->folder;
    }
    // The decoded pictures have their own lock and are cleared outside `mutex`.
    state_->decoded.clear();
    State::writeFiles(folderSnapshot, {}, {});
}
