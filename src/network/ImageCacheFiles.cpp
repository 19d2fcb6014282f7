/*
 * Reads and writes the image cache's two property-list documents and its picture files through
 * platform::Files and PropertyList. The readers check every value and return an empty result at
 * the first malformed one rather than a partial one. The serialisers build the same shapes back,
 * with widths as decimal text. writeCacheData is the write step for each file, and the last two
 * functions measure and prune the pictures in the folder.
 */
#include "network/ImageCacheFiles.h"

#include "network/ImageCacheFileName.h"
#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QLoggingCategory>
#include <QVariantList>
#include <QVariantMap>

using platform::Files;
using platform::PropertyList;

namespace ImageCacheFiles {

namespace {

Q_LOGGING_CATEGORY(lcImageCacheFiles, "pobbo.network.imagecache")

const QString glimmerIdKey = QStringLiteral("glimmerId");
const QString widthKey = QStringLiteral("width");

std::optional<QVariant> readPropertyList(const QString& path)
{
    // An empty path, as callers pass when no path inside the folder could be formed, reads the
    // same as a missing file.
    if (path.isEmpty() || !Files::exists(path))
        return std::nullopt;
    return PropertyList::readFile(path);
}

// A width as the files write it: decimal text. Integers are taken too, as a hand-edited file
// may hold them.
std::optional<int> widthFrom(const QVariant& value)
{
    // Only text and 64-bit integers pass: a LongLong 300 becomes "300" and then 300, while text
    // such as "wide", or a number beyond int range, fails toInt.
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    bool ok = false;
    const int width = value.toString().toInt(&ok);
    return ok ? std::optional<int>(width) : std::nullopt;
}

} // namespace

ImageIndex readIndex(const QString& path)
{
    const std::optional<QVariant> document = readPropertyList(path);
    if (!document || document->typeId() != QMetaType::QVariantMap)
        return {};
    ImageIndex index;
    const QVariantMap ids = document->toMap();
    for (auto id = ids.constBegin(); id != ids.constEnd(); ++id) {
        // One id whose widths are not a dictionary discards the whole index, not just that id.
        if (id.value().typeId() != QMetaType::QVariantMap)
            return {};
        const QVariantMap widths = id.value().toMap();
        ImageWidthFiles files;
        for (auto width = widths.constBegin(); width != widths.constEnd(); ++width) {
            // The key is always text here, so it takes widthFrom's string branch; the value must
            // be text forming a plain name, or the whole index is discarded.
            const std::optional<int> pixels = widthFrom(width.key());
            const QString name = width.value().toString();
            if (!pixels || width.value().typeId() != QMetaType::QString
                || !ImageCacheFileName::isPlainFileName(name))
                return {};
            // Keys that parse to the same width, such as "0300" and "300", keep the first in key
            // order, here "0300".
            if (!files.contains(*pixels))
                files.insert(*pixels, name);
        }
        // An id left with no widths is not indexed at all.
        if (!files.isEmpty())
            index.insert(id.key(), files);
    }
    return index;
}

ImageUsageList readUsage(const QString& path)
{
    const std::optional<QVariant> document = readPropertyList(path);
    if (!document || document->typeId() != QMetaType::QVariantList)
        return {};
    ImageUsageList usage;
    for (const QVariant& element : document->toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            return {};
        const QVariantMap entry = element.toMap();
        const QVariant id = entry.value(glimmerIdKey);
        const std::optional<int> width = widthFrom(entry.value(widthKey));
        if (id.typeId() != QMetaType::QString || !width)
            return {};
        const ImageUse use { id.toString(), *width };
        if (!usage.contains(use))
            usage.append(use);
    }
    return usage;
}

std::optional<QByteArray> indexPropertyList(const ImageIndex& index)
{
    QVariantMap ids;
    for (auto id = index.constBegin(); id != index.constEnd(); ++id) {
        QVariantMap widths;
        for (auto width = id->constBegin(); width != id->constEnd(); ++width)
            widths.insert(QString::number(width.key()), width.value());
        ids.insert(id.key(), widths);
    }
    return PropertyList::serialize(ids);
}

std::optional<QByteArray> usagePropertyList(const ImageUsageList& usage)
{
    QVariantList entries;
    entries.reserve(usage.size());
    for (const ImageUse& use : usage)
        entries.append(QVariantMap { { glimmerIdKey, use.glimmerId }, { widthKey, QString::number(use.width) } });
    return PropertyList::serialize(entries);
}

bool writeCacheData(const QByteArray& data, const QString& path)
{
    // The path is taken as it stands: decoding escapes here would let "%2F" in an image id turn
    // into a folder step.
    QString error;
    if (!Files::writeFile(path, data, &error)) {
        qCWarning(lcImageCacheFiles).noquote() << error;
        return false;
    }
    // A mark that fails, or a call that throws, leads to the written file being removed and the
    // error logged.
    bool marked = false;
    try {
        marked = Files::setExcludedFromBackup(path, true, &error);
    } catch (...) {
        error = QStringLiteral("marking %1 failed").arg(path);
    }
    if (marked)
        return true;
    qCWarning(lcImageCacheFiles).noquote() << error;
    Files::removeFile(path);
    return false;
}

qint64 pictureBytesBelow(const QString& folder)
{
    // The listing is recursive, so pictures in subfolders count here though deletePicturesExcept
    // never reaches them.
    const auto entries = Files::listRecursive(folder);
    // A folder that cannot be listed counts as zero bytes.
    if (!entries)
        return 0;
    qint64 bytes = 0;
    for (const platform::FileEntry& entry : *entries) {
        if (!entry.isFolder && entry.name.endsWith(pictureSuffix))
            bytes += entry.size;
    }
    return bytes;
}

void deletePicturesExcept(const QString& folder, const QSet<QString>& namesToKeep)
{
    const auto entries = Files::list(folder);
    if (!entries)
        return;
    for (const platform::FileEntry& entry : *entries) {
        // Folders, files such as the two property lists, and kept names are passed over.
        if (entry.isFolder || !entry.name.endsWith(pictureSuffix) || namesToKeep.contains(entry.name))
            continue;
        // A name that does not resolve to a direct child of the folder is left alone.
        if (const auto path = ImageCacheFileName::pathInsideFolder(folder, entry.name))
            Files::removeFile(*path);
    }
}

} // namespace ImageCacheFiles
