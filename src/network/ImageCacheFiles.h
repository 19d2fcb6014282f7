#pragma once

#include "network/ImageCacheIndex.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// The image cache on disk, all directly in one folder:
//   "<id>@<width>.jpeg"  one picture each, the image service's answer as received
//   "imagecache.plist"   XML property list: image id -> (width as decimal text -> file name)
//   "cacheusage.plist"   XML property list: array of {"glimmerId": id, "width": width text}
// Readers never fail loudly: a missing or damaged file reads as empty. Writers never throw
// and report failure only through their result.
namespace ImageCacheFiles {

inline const QString indexFileName = QStringLiteral("imagecache.plist");
inline const QString usageFileName = QStringLiteral("cacheusage.plist");
inline const QString pictureSuffix = QStringLiteral(".jpeg");

// The index; empty when the file is missing, is no property list, or anything in it is not of
// the form above (a width that is not a decimal number, a file name that is not a plain name
// inside the folder).
ImageIndex readIndex(const QString& path);
// The recency list; empty when the file is missing or damaged in the same sense. A picture
// listed twice is kept at its first (most recent) place.
ImageUsageList readUsage(const QString& path);

// The two documents; nothing when a value cannot stand in a property list.
std::optional<QByteArray> indexPropertyList(const ImageIndex& index);
std::optional<QByteArray> usagePropertyList(const ImageUsageList& usage);

// Writes a file of the cache: atomically, then marked as excluded from backup. A file that
// cannot be marked is deleted again, so a cache file either exists with the mark or not at all.
// The path is used as given (escapes in it are never decoded); a failure is logged. The one
// writer of cache files: CommonTools::writeCacheData forwards here.
bool writeCacheData(const QByteArray& data, const QString& path);

// Bytes of all picture files (names ending in ".jpeg") anywhere below `folder`.
qint64 pictureBytesBelow(const QString& folder);
// Deletes every picture file directly in `folder` whose name is not in `namesToKeep`.
// Failures are ignored: the next clean-up tries again.
void deletePicturesExcept(const QString& folder, const QSet<QString>& namesToKeep);

} // namespace ImageCacheFiles
