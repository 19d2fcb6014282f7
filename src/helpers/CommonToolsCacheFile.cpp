// Files of the image cache: written in one step and kept out of backups.

#include "helpers/CommonTools.h"

#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "platform/core/Files.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCacheFile, "pobbo.helpers.cachefile")
}

bool CommonTools::writeCacheData(const QByteArray& data, const QString& filePath)
{
    // One writer for every cache file: the image cache's.
    return ImageCacheFiles::writeCacheData(data, filePath);
}

bool CommonTools::writeCacheData(const QByteArray& data, const QString& cacheFolder, const QString& fileName)
{
    const std::optional<QString> path = ImageCacheFileName::pathInsideFolder(cacheFolder, fileName);
    if (!path) {
        qCWarning(lcCacheFile).noquote() << "refused a cache file name that is not a plain name:" << fileName;
        return false;
    }
    return writeCacheData(data, *path);
}

QString CommonTools::cacheFileNameForImage(const QString& imageId, qint64 width)
{
    return ImageCacheFileName::fileNameFor(imageId, width);
}
