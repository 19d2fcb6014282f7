#pragma once

// The inside of ImageFetcher, shared by its source files; nothing else includes this.

#include "network/DecodedImageCache.h"
#include "network/ImageFetcher.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <optional>

namespace platform {
class Timer;
}

struct ImageFetcher::State : std::enable_shared_from_this<ImageFetcher::State> {
    // Guards folder, index and usage. Picture files are written and deleted under it too, so a
    // clean-up never deletes a file whose index entry is being made.
    mutable std::mutex mutex;
    // Held for a whole clean-up and write, so that snapshots reach the disk in the order taken.
    std::mutex cleanupMutex;

    QString folder;
    ImageIndex index;
    ImageUsageList usage;

    // Decoded pictures of the files, checked against each file's stamp; its own lock.
    DecodedImageCache decoded { decodedPictureBudgetBytes };

    // Main thread only.
    std::shared_ptr<platform::Timer> cleanupTimer;

    // --- Loading ---
    // (Re)reads folder, index and list from the current data root.
    void load();

    // --- Look-ups (without the lock held) ---
    enum class FileOutcome { Missing, NotAPicture, Decoded };
    struct CachedPicture {
        FileOutcome outcome = FileOutcome::Missing;
        QImage image;
    };
    // The picture of a file: from memory while the file is unchanged, else read and decoded.
    CachedPicture readPicture(const QString& folder, const QString& fileName);

    struct Fitting {
        int width = 0;
        QImage image;
    };
    // The first cached width (smallest first) that fits `width` and whose file decodes.
    std::optional<Fitting> findFitting(const QString& imageId, int width);
    // The id's widths and the folder, in one snapshot.
    ImageWidthFiles widthsOf(const QString& imageId, QString* folderSnapshot) const;

    void usedImage(const QString& imageId, int width);
    // Drops the index entry (and its recency entry) when it still names `fileName`.
    void dropEntry(const QString& imageId, int width, const QString& fileName);
    // Writes the downloaded picture's file and, once it is written, enters it in the index and at
    // the front of the recency list; `image`, decoded from `data`, is kept in memory for it.
    // False when the file could not be written.
    bool storeDownloaded(const QString& imageId, int width, const QByteArray& data, const QImage& image);

    // --- Download ---
    static void download(const std::shared_ptr<State>& state, const QString& imageId, int width,
                         SuccessBlock success, FailureBlock failure);
    // Background queue: decodes a downloaded answer and, when it is a picture, queues its store
    // as a write; a failure is heard of on the main thread.
    static void decodeDownloaded(const std::shared_ptr<State>& state, const QString& imageId, int width,
                                 const QByteArray& data, const SuccessBlock& success, const FailureBlock& failure);
    // Background writes: stores a decoded download; the caller then gets the picture on the main
    // thread.
    static void storeDecoded(const std::shared_ptr<State>& state, const QString& imageId, int width,
                             const QByteArray& data, const QImage& image, const SuccessBlock& success);

    // --- Clean-up and writing ---
    void bufferCallsToCacheHandling();
    bool isCacheHandlingPending() const;
    void cancelCacheHandling();
    void cleanAndWriteCacheToDisk();
    // The clean-up task itself (background queue).
    void cleanAndWrite();
    // With `mutex` held: clean as described in ImageFetcher::cleanCache.
    ImageIndex cleanLocked();
    // With `mutex` held: deletes the picture files that neither `keep` nor `kept` names.
    void deleteFilesLocked(const ImageUsageList& keep, const ImageIndex& kept) const;
    // Writes both index files from a snapshot; nothing when either cannot be serialised.
    static void writeFiles(const QString& folder, const ImageIndex& index, const ImageUsageList& usage);
    void write();
};
