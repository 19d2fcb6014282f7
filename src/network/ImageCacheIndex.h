#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The in-memory form of the image cache's bookkeeping and the rules that work on it alone,
// without files or locks.

// One picture in the recency list: an image id at one width.
struct ImageUse {
    QString glimmerId;
    int width = 0;

    friend bool operator==(const ImageUse&, const ImageUse&) = default;
};

// Width in pixels -> file name (relative to the cache folder), smallest width first.
using ImageWidthFiles = QMap<int, QString>;
// Image id -> the widths cached for it.
using ImageIndex = QMap<QString, ImageWidthFiles>;
// Most recently used first; each picture at most once.
using ImageUsageList = QList<ImageUse>;

namespace ImageCacheIndex {

// How many pictures a clean-up keeps.
inline constexpr int numberOfEntriesToKeepAfterCacheCleaning = 100;

// Whether a cached `width` may stand in for `specifiedWidth`: strictly within 10 % either way.
// The bounds are computed in single precision, so that for 200 the bounds are exactly 180 and
// 220 (in double precision 200 x 1.1 comes out just above 220 and would admit 220).
bool imageWidthIsCloseEnough(int width, int specifiedWidth);

// Whether `imageId` can enter the index: both index files are property lists, and one id they
// cannot carry would stop them from being written again. Such a picture is shown, not cached.
bool canIndex(const QString& imageId);

// Moves {id, width} to the front of `usage`, removing it wherever else it stands.
void usedImage(ImageUsageList& usage, const QString& imageId, int width);
// Removes {id, width} from `usage`.
void forgetImage(ImageUsageList& usage, const QString& imageId, int width);

// One entry per id and width of `index`, in the index's order.
ImageUsageList resyncLastUsedObjects(const ImageIndex& index);

// What a clean-up leaves: the index cut down to the most recently used pictures, and the
// recency list that goes with it.
struct Cleaned {
    ImageIndex index;
    ImageUsageList usage;
    // A kept recency entry named a picture the index did not have, so the list was rebuilt
    // from the kept index.
    bool resynced = false;
};

// Keeps the first `keep` entries of the recency list (all but the least recent one when the
// list is shorter than `keep`; nothing when it is empty) and the index entries they name.
Cleaned cleanCache(const ImageIndex& index, const ImageUsageList& usage,
                   int keep = numberOfEntriesToKeepAfterCacheCleaning);

} // namespace ImageCacheIndex
