#pragma once

#include "platform/core/Files.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

// Decoded pictures of the image cache's files, kept in memory so that a picture shown once comes
// back without reading and decoding its file again. Entries go least recently used first once
// their pixels pass the byte budget. Each entry remembers the stamp its file had when it was
// decoded, and a look-up is answered only while the file still has that stamp: a file deleted,
// rewritten or damaged behind the cache's back is read from disk again, as if nothing were kept.
// May be used from any thread.
class DecodedImageCache {
public:
    explicit DecodedImageCache(qint64 byteBudget);

    // The picture decoded from `path` when it had `stamp`; moves it to the front.
    std::optional<QImage> find(const QString& path, const platform::FileStamp& stamp);
    // Keeps `image` as what `path` decodes to while it has `stamp`. A picture larger than the
    // whole budget is not kept.
    void insert(const QString& path, const platform::FileStamp& stamp, const QImage& image);
    void remove(const QString& path);
    // Forgets everything: what a memory warning asks.
    void clear();

    qint64 byteBudget() const { return byteBudget_; }
    qint64 bytes() const;
    int count() const;

private:
    struct Entry {
        QString path;
        platform::FileStamp stamp;
        QImage image;
        qint64 bytes = 0;
    };
    using Entries = std::list<Entry>;

    void eraseLocked(Entries::iterator entry);

    const qint64 byteBudget_;
    mutable std::mutex mutex_;
    Entries recency_;  // most recently used first
    QHash<QString, Entries::iterator> byPath_;
    qint64 bytes_ = 0;
};
