#include "network/ImageCacheFileName.h"

#include "platform/core/Files.h"

#include <QDir>

namespace ImageCacheFileName {

namespace {

bool changesPath(QChar c)
{
    const char16_t code = c.unicode();
    return code == u'/' || code == u'\\' || code < 0x20 || code == 0x7f;
}

} // namespace

QString safeIdPart(const QString& imageId)
{
    QString part = imageId.left(idPrefixLength);
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        // The cut can split a surrogate pair, and an id can hold a broken one; neither half
        // alone has a file-system spelling.
        const bool pairedHigh = c.isHighSurrogate() && i + 1 < part.size() && part.at(i + 1).isLowSurrogate();
        const bool pairedLow = c.isLowSurrogate() && i > 0 && part.at(i - 1).isHighSurrogate();
        if (changesPath(c) || (c.isSurrogate() && !pairedHigh && !pairedLow))
            part[i] = QLatin1Char('_');
    }
    return part;
}

QString fileNameFor(const QString& imageId, qint64 width)
{
    return safeIdPart(imageId) + QLatin1Char('@') + QString::number(width) + QStringLiteral(".jpeg");
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

std::optional<QString> pathInsideFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !isPlainFileName(name))
        return std::nullopt;
    const std::optional<QString> path = platform::Files::pathIn(folder, name);
    // pathIn cleans the path; a plain name must come back as a direct child of the folder.
    if (!path || *path != QDir::cleanPath(folder) + QLatin1Char('/') + name)
        return std::nullopt;
    return path;
}

QString strippedFilePath(const QString& folder, const QString& path)
{
    const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
    if (path.startsWith(prefix))
        return path.mid(prefix.size());
    return path;
}

} // namespace ImageCacheFileName
