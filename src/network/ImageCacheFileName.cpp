#include "network/ImageCacheFileName.h"

#include "platform/core/Files.h"

#include <QCryptographicHash>
#include <QDir>

namespace ImageCacheFileName {

namespace {

// '/' and '\\' are folder steps; '%' could be decoded into one by whoever reads the name next;
// control characters (C0, DEL and C1) have no safe spelling in a file name.
bool changesPath(QChar c)
{
    const char16_t code = c.unicode();
    return code == u'/' || code == u'\\' || code == u'%' || c.category() == QChar::Other_Control;
}

bool isDot(const QString& text, qsizetype i)
{
    return i >= 0 && i < text.size() && text.at(i) == QLatin1Char('.');
}

// A character of a surrogate pair whose other half is missing (the cut split the pair, or the id
// held a broken one); neither half alone has a file-system spelling.
bool isLoneSurrogate(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

} // namespace

QString safeIdPart(const QString& imageId)
{
    // Cut first, then replace one for one: see the header for why this order.
    const QString cut = imageId.left(idPrefixLength);
    QString part = cut;
    bool replaced = false;
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const bool inDotRun = isDot(cut, i) && (isDot(cut, i - 1) || isDot(cut, i + 1));
        if (changesPath(cut.at(i)) || inDotRun || isLoneSurrogate(cut, i)) {
            part[i] = QLatin1Char('_');
            replaced = true;
        }
    }
    if (!replaced)
        return part;
    // Replacing made the name ambiguous ("a/b", "a%b" and "a_b" would share it): the digest
    // of the whole id, as UTF-16 so that broken surrogates count too, tells them apart. It
    // follows "..", which a name without replacements never holds.
    const QByteArray utf16(reinterpret_cast<const char*>(imageId.utf16()), imageId.size() * qsizetype(sizeof(char16_t)));
    const QByteArray digest = QCryptographicHash::hash(utf16, QCryptographicHash::Sha256).toHex().left(digestLength);
    return part + QStringLiteral("..") + QString::fromLatin1(digest);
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
