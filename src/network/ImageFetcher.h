#pragma once

#include "network/FetchError.h"
#include "network/ImageCacheIndex.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// The app's single client of the image-scaling service, which answers a JPEG of an image id
// scaled to a width in pixels ("<imageServiceBaseURL>?glimmerId=<id>&width=<w>"). Every picture
// it downloads is kept as a file in the Application Support folder, with an index of the widths
// held per image id and a recency list. A cached picture within 10 % of the asked width serves a
// request; otherwise the picture is downloaded at that width. When the picture files grow past
// 50 MiB, a clean-up keeps the 100 most recently used pictures.
//
// Pictures once decoded stay in memory, up to a budget of pixel bytes (least recently used out
// first), and are served from there while their file is unchanged.
//
// Fetches may be called from any thread. A cache hit calls success on the caller's thread before
// the call returns; a download's success or failure runs on the main thread. The index and the
// recency list sit behind one lock shared with the background clean-up. The files change only
// through the clean-up task, which runs once per 10-second quiet period after a download (serving
// from the cache does not start the quiet period), and through invalidateImageCache.
//
// Every answer of the service is judged by its body, whatever its HTTP status, since its error
// pages are told apart from pictures that way. Failure blocks receive the HTTP client's error
// unchanged when no answer came (no connection, timeout, ...) or one of:
//   "Id is empty!"                 404  the id is empty; nothing is sent
//   "Image <id> cannot be fetched at width <w>"
//                                  400  a download at a width of 0 or less; nothing is sent
//   "Image <id> gave server error" 503  the answer brought fewer than 1024 bytes
//   "Image <id> returned nil"      503  the answer is no picture
class ImageFetcher {
public:
    using SuccessBlock = std::function<void(const QImage& image)>;
    using FailureBlock = std::function<void(const FetchError& error)>;

    // Picture files above this many whole MiB start a clean-up.
    static constexpr qint64 maxImageCacheSizeMiB = 50;
    static constexpr int numberOfImagesToKeepAfterCacheCleaning = ImageCacheIndex::numberOfEntriesToKeepAfterCacheCleaning;
    // Quiet period after a download before the clean-up task runs.
    static constexpr double cacheHandlingDelaySeconds = 10.0;
    // Shorter answers are the service's error pages, not pictures.
    static constexpr qsizetype minimumImageBytes = 1024;
    static constexpr int requestTimeoutMs = 60'000;
    // Pixel bytes of decoded pictures kept in memory: a pad screen of tiles and a page or two.
    static constexpr qint64 decodedPictureBudgetBytes = 48LL * 1024 * 1024;

    // The shared instance, made on first use from any thread; it lives to the end of the process.
    static ImageFetcher& sharedFetcher();

    // A fetcher on the cache of the current data root: creates the folder when missing and reads
    // both index files (a missing or damaged file gives an empty index or list).
    ImageFetcher();
    // Cancels a pending clean-up; downloads and a clean-up already running finish on their own.
    ~ImageFetcher();
    ImageFetcher(const ImageFetcher&) = delete;
    ImageFetcher& operator=(const ImageFetcher&) = delete;

    // --- Fetching -------------------------------------------------------------------------------
    // A cached picture that fits `width`, else a download at `width`. A missing failure block
    // makes failures silent.
    void fetchImageWithId(const QString& imageId, int width, SuccessBlock success,
                          FailureBlock failure = nullptr);
    // The largest cached width at once; then, when twice that width is less than `optimumWidth`,
    // a download at `optimumWidth` (success runs a second time with the sharper picture). With
    // nothing cached, a download. A largest width whose file is gone or is no picture is dropped
    // from the index and the picture downloaded at `optimumWidth`.
    void fetchQuickImageWithId(const QString& imageId, int optimumWidth, SuccessBlock success,
                               FailureBlock failure = nullptr);
    // A fitting cached picture, or a null image. Never downloads; leaves the recency list alone.
    QImage getCachedImage(const QString& imageId, int width) const;
    // Whether a fitting cached picture exists and decodes.
    bool isImageCached(const QString& imageId, int width) const;
    // Empties the index and the list, deletes every picture file of the folder and writes both
    // index files, on the caller's thread.
    void invalidateImageCache();
    // Forgets the decoded pictures kept in memory (the files stay): what a memory warning asks.
    void emptyMemoryCache();
    qint64 memoryCacheBytes() const;

    // Reads the cache anew from the Application Support folder of the current data root,
    // forgetting the index and list in memory and a pending clean-up: what a restart does.
    // Tests call it on the shared fetcher after setting their data root. Main thread.
    void reloadCache();

    // --- The steps of the cache, for tests ------------------------------------------------------
    static bool imageWidth(int imageWidth, int isCloseEnoughToSpecifiedWidth)
    {
        return ImageCacheIndex::imageWidthIsCloseEnough(imageWidth, isCloseEnoughToSpecifiedWidth);
    }
    // Moves {id, width} to the front of the recency list.
    void usedImage(const QString& imageId, int atWidth);
    // (Re)starts the one-shot quiet-period timer; when it fires, cleanAndWriteCacheToDisk runs.
    // From another thread the restart is posted to the main thread.
    void bufferCallsToCacheHandling();
    bool isCacheHandlingPending() const;
    // Hands the clean-up task to the background queue and returns. The task measures the picture
    // files; above the limit it cleans the cache and takes the cleaned index; otherwise it
    // deletes picture files that no index entry names. Then it writes both index files.
    void cleanAndWriteCacheToDisk();
    // Whole MiB of picture files below the cache folder.
    qint64 getCacheContentSize() const;
    // Replaces the recency list by the most recent entries, deletes the picture files the new
    // list does not name and returns the index cut to those entries (the index itself is left
    // for the caller to replace).
    ImageIndex cleanCache();
    static ImageUsageList resyncLastUsedObjects(const ImageIndex& index)
    {
        return ImageCacheIndex::resyncLastUsedObjects(index);
    }
    // Deletes every picture file directly in the folder that no entry of `keep` names.
    void deleteCacheFiles(const ImageUsageList& keep) const;
    // Writes "imagecache.plist" and then "cacheusage.plist" from one snapshot; when either cannot
    // be serialised, neither is written.
    void writeCacheToDisk();
    // The name under the cache folder of a path in it.
    QString getStrippedFilePath(const QString& path) const;

    // --- Snapshots ------------------------------------------------------------------------------
    ImageIndex imageDictionary() const;
    ImageUsageList cacheUsageArray() const;
    QString cacheFolder() const;
    QString indexFilePath() const;
    QString usageFilePath() const;

private:
    // Index, list, folder, lock and timer; shared with downloads and the background task, which
    // keep it alive when the fetcher goes away first.
    struct State;

    std::shared_ptr<State> state_;
};
