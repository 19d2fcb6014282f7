/*
 * Keeps the process-wide streams folder behind a mutex and turns stream, variant and file names
 * into paths. A path is built only when each name is on a fixed list or matches the file pattern.
 * variantFolder checks the stream and variant names, and readStreamFile adds the file-name check
 * before opening the file.
 */
#include "catalogue/hls/StreamFolder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>

namespace catalogue::hls {

namespace {

QMutex folderMutex;
// Unset until setStreamsFolder is called; once set, even an empty string replaces the environment
// variable.
std::optional<QString> chosenFolder;

bool isStreamName(const QString& name)
{
    return name == QLatin1String(onDemandStream) || name == QLatin1String(firstPartStream) ||
           name == QLatin1String(secondPartStream) || name == QLatin1String(liveStream) ||
           name == QLatin1String(birthdayStream);
}

bool isVariantFileName(const QString& name)
{
    // Segment numbers have 1 to 6 digits, and tail names a single digit.
    static const QRegularExpression pattern(QStringLiteral("^(index\\.m3u8|seg[0-9]{1,6}\\.ts|tail[0-9]\\.ts)$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

void setStreamsFolder(const QString& folder)
{
    const QMutexLocker lock(&folderMutex);
    chosenFolder = folder;
}

QString streamsFolder()
{
    const QMutexLocker lock(&folderMutex);
    if (chosenFolder)
        return *chosenFolder;
    return qEnvironmentVariable("POBBO_TEST_STREAMS_DIR");
}

bool isVariantName(const QString& name)
{
    return name == QLatin1String("600") || name == QLatin1String("1400") || name == QLatin1String("audio");
}

QString variantFolder(const QString& stream, const QString& variant)
{
    const QString root = streamsFolder();
    if (root.isEmpty() || !isStreamName(stream) || !isVariantName(variant))
        return {};
    // Stream names such as "multipart/0" hold a slash, so those streams sit one folder deeper.
    return QDir(root).absoluteFilePath(stream + '/' + variant);
}

std::optional<QByteArray> readStreamFile(const QString& stream, const QString& variant, const QString& fileName)
{
    const QString folder = variantFolder(stream, variant);
    if (folder.isEmpty() || !isVariantFileName(fileName))
        return std::nullopt;
    QFile file(folder + '/' + fileName);
    // A missing or unreadable file gives nothing, just like a rejected name.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}  // namespace catalogue::hls
