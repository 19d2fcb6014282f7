/*
 * Serves pictures by image id and width from the on-disk cache, downloading when no cached width
 * fits. A shared State holds the folder, the index and the recency list under one mutex, beside a
 * DecodedImageCache with its own lock. Files are read and decoded outside that mutex, from a
 * snapshot of the folder and the id's widths. The constructor loads the state and subscribes to
 * memory warnings, which empty only the decoded pictures. Successful look-ups move the picture
 * used to the front of the recency list.
 */
#include "network/ImageFetcher.h"

#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "network/ImageFetcherState.h"
#include "platform/core/Files.h"
#include "platform/core/MemoryWarnings.h"
#include "platform/core/NotificationCenter.h"

using platform::Files;
using platform::MemoryWarnings;
using platform::NotificationCenter;

// --- State: loading and look-ups ----------------------------------------------------------------

void ImageFetcher::State::load()
{
    // applicationSupportPath creates the folder with its parents; when it cannot, the cache
    // works in memory only and every file operation is skipped.
    const QString supportFolder = Files::applicationSupportPath();
    // Both files are read before the lock is taken, so disk reads hold up no other thread; the
    // results then replace folder, index and list together.
    ImageIndex loadedIndex;
    ImageUsageList loadedUsage;
    if (!supportFolder.isEmpty()) {
        loadedIndex = ImageCacheFiles::readIndex(
            ImageCacheFileName::pathInsideFolder(supportFolder, ImageCacheFiles::indexFileName).value_or(QString()));
        loadedUsage = ImageCacheFiles::readUsage(
            ImageCacheFileName::pathInsideFolder(supportFolder, ImageCacheFiles::usageFileName).value_or(QString()));
    }
    std::lock_guard lock(mutex);
    folder = supportFolder;
    index = std::move(loadedIndex);
    usage = std::move(loadedUsage);
}

ImageFetcher::State::CachedPicture ImageFetcher::State::readPicture(const QString& folder, const QString& fileName)
{
    const std::optional<QString> path = ImageCacheFileName::pathInsideFolder(folder, fileName);
    if (!path)
        return {};
    // The stamp is taken before reading: a file changed meanwhile is kept under its old stamp
    // and so read again next time.
    const std::optional<platform::FileStamp> stamp = Files::stamp(*path);
    // A path that cannot be formed, a file with no stamp and a file that cannot be read all give
    // the default result, not NotAPicture.
    if (!stamp)
        return {};
    if (std::optional<QImage> kept = decoded.find(*path, *stamp))
        return { FileOutcome::Decoded, std::move(*kept) };
    const std::optional<QByteArray> data = Files::readFile(*path);
    if (!data)
        return {};
    QImage image = QImage::fromData(*data);
    // Bytes that decode to no picture are reported apart from a missing file and are not kept in
    // the decoded cache.
    if (image.isNull())
        return { FileOutcome::NotAPicture, {} };
    decoded.insert(*path, *stamp, image);
    return { FileOutcome::Decoded, std::move(image) };
}

ImageWidthFiles ImageFetcher::State::widthsOf(const QString& imageId, QString* folderSnapshot) const
{
    std::lock_guard lock(mutex);
    if (folderSnapshot)
        *folderSnapshot = folder;
    return index.value(imageId);
}

std::optional<ImageFetcher::State::Fitting> ImageFetcher::State::findFitting(const QString& imageId, int width)
{
    // Files are read and decoded outside the lock: other threads' look-ups need not wait.
    QString folderSnapshot;
    const ImageWidthFiles widths = widthsOf(imageId, &folderSnapshot);
    // Widths are tried smallest first: for 200, a cached 190 is tried before 210, and 180 or 220
    // never are. A file that fails to load falls through to the next close width.
    for (auto cached = widths.constBegin(); cached != widths.constEnd(); ++cached) {
        if (!ImageCacheIndex::imageWidthIsCloseEnough(cached.key(), width))
            continue;
        CachedPicture picture = readPicture(folderSnapshot, cached.value());
        if (picture.outcome == FileOutcome::Decoded)
            return Fitting { cached.key(), std::move(picture.image) };
    }
    return std::nullopt;
}

void ImageFetcher::State::usedImage(const QString& imageId, int width)
{
    // An id the index cannot carry never enters the recency list, just as storeDownloaded never
    // indexes it.
    if (!ImageCacheIndex::canIndex(imageId))
        return;
    std::lock_guard lock(mutex);
    ImageCacheIndex::usedImage(usage, imageId, width);
}

void ImageFetcher::State::dropEntry(const QString& imageId, int width, const QString& fileName)
{
    std::lock_guard lock(mutex);
    const auto id = index.find(imageId);
    // Only the entry that was read is removed: if the width now names another file, another thread
    // has replaced it and it stays.
    if (id == index.end() || id->value(width) != fileName)
        return;
    id->remove(width);
    if (id->isEmpty())
        index.erase(id);
    ImageCacheIndex::forgetImage(usage, imageId, width);
}

bool ImageFetcher::State::storeDownloaded(const QString& imageId, int width, const QByteArray& data,
                                          const QImage& image)
{
    if (!ImageCacheIndex::canIndex(imageId))
        return false;
    const QString fileName = ImageCacheFileName::fileNameFor(imageId, width);
    std::lock_guard lock(mutex);
    // With no folder, no path can be formed, so nothing is written or indexed.
    const std::optional<QString> path = ImageCacheFileName::pathInsideFolder(folder, fileName);
    if (!path || !ImageCacheFiles::writeCacheData(data, *path))
        return false;
    // The entry is added only after the file is written and marked, so it never names an unwritten
    // file.
    index[imageId].insert(width, fileName);
    ImageCacheIndex::usedImage(usage, imageId, width);
    // The picture is kept under the new file's stamp, so the next look-up decodes nothing.
    if (const std::optional<platform::FileStamp> stamp = Files::stamp(*path))
        decoded.insert(*path, *stamp, image);
    return true;
}

// --- ImageFetcher ---------------------------------------------------------------------------------

ImageFetcher& ImageFetcher::sharedFetcher()
{
    // Made once, thread-safely, and never destroyed: downloads may complete while static objects
    // are torn down.
    static ImageFetcher* const instance = new ImageFetcher();
    return *instance;
}

ImageFetcher::ImageFetcher()
    : state_(std::make_shared<State>())
{
    state_->load();
    // Decoded pictures are made again from their files: the first thing to give back.
    NotificationCenter::defaultCenter().addObserver(this, MemoryWarnings::notificationName(), nullptr,
                                                    [this](const platform::Notification&) { emptyMemoryCache(); });
}

ImageFetcher::~ImageFetcher()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    state_->cancelCacheHandling();
}

void ImageFetcher::reloadCache()
{
    state_->cancelCacheHandling();
    state_->decoded.clear();
    state_->load();
}

void ImageFetcher::fetchImageWithId(const QString& imageId, int width, SuccessBlock success, FailureBlock failure)
{
    if (const auto fitting = state_->findFitting(imageId, width)) {
        if (success)
            success(fitting->image);
        // The width recorded is the cached one that fit, which may differ from the one asked for.
        state_->usedImage(imageId, fitting->width);
        return;
    }
    State::download(state_, imageId, width, std::move(success), std::move(failure));
}

void ImageFetcher::fetchQuickImageWithId(const QString& imageId, int optimumWidth, SuccessBlock success,
                                         FailureBlock failure)
{
    QString folder;
    // Any cached width answers a quick fetch, however far it is from the optimum.
    const ImageWidthFiles widths = state_->widthsOf(imageId, &folder);
    if (widths.isEmpty()) {
        State::download(state_, imageId, optimumWidth, std::move(success), std::move(failure));
        return;
    }

    // The map is ordered by width: its last entry is the largest.
    const int largest = widths.lastKey();
    const QString fileName = widths.last();
    State::CachedPicture picture = state_->readPicture(folder, fileName);
    switch (picture.outcome) {
    case State::FileOutcome::Missing:
    case State::FileOutcome::NotAPicture:
        // The entry has outlived its file, or the file is damaged: forget the entry and fetch the
        // picture afresh. The damaged file is overwritten by the download or, failing that,
        // removed by the next clean-up, as no entry names it any more.
        state_->dropEntry(imageId, largest, fileName);
        State::download(state_, imageId, optimumWidth, std::move(success), std::move(failure));
        return;
    case State::FileOutcome::Decoded:
        break;
    }

    if (success)
        success(picture.image);
    // Only a picture under half the optimum is fetched again: with optimum 400, a cached 199 is
    // shown and then downloaded, so success may run twice, while 200 is only marked used.
    if (2LL * largest < optimumWidth)
        State::download(state_, imageId, optimumWidth, std::move(success), std::move(failure));
    else
        state_->usedImage(imageId, largest);
}

QImage ImageFetcher::getCachedImage(const QString& imageId, int width) const
{
    const auto fitting = state_->findFitting(imageId, width);
    // No close width that loads gives a null QImage; nothing is marked as used.
    return fitting ? fitting->image : QImage();
}

bool ImageFetcher::isImageCached(const QString& imageId, int width) const
{
    return state_->findFitting(imageId, width).has_value();
}

void ImageFetcher::emptyMemoryCache()
{
    state_->decoded.clear();
}

qint64 ImageFetcher::memoryCacheBytes() const
{
    return state_->decoded.bytes();
}

void ImageFetcher::usedImage(const QString& imageId, int atWidth)
{
    state_->usedImage(imageId, atWidth);
}

QString ImageFetcher::getStrippedFilePath(const QString& path) const
{
    return ImageCacheFileName::strippedFilePath(cacheFolder(), path);
}

// --- Snapshots ------------------------------------------------------------------------------------

ImageIndex ImageFetcher::imageDictionary() const
{
    // A copy is returned under the lock, consistent at that moment but not updated afterwards.
    std::lock_guard lock(state_->mutex);
    return state_->index;
}

ImageUsageList ImageFetcher::cacheUsageArray() const
{
    std::lock_guard lock(state_->mutex);
    return state_->usage;
}

QString ImageFetcher::cacheFolder() const
{
    std::lock_guard lock(state_->mutex);
    return state_->folder;
}

QString ImageFetcher::indexFilePath() const
{
    return ImageCacheFileName::pathInsideFolder(cacheFolder(), ImageCacheFiles::indexFileName).value_or(QString());
}

QString ImageFetcher::usageFilePath() const
{
    return ImageCacheFileName::pathInsideFolder(cacheFolder(), ImageCacheFiles::usageFileName).value_or(QString());
}
