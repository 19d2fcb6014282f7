/*
 * Decides whether the user's pictures folder may be used and lists its image files. Tests can
 * replace the status and the folder through two file-local optionals.
 */
#include "platform/services/PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::services {

namespace {
// An engaged value replaces the real answer; setting nullopt restores it.
std::optional<PhotoAuthorizationStatus> statusOverride;  // main thread only
std::optional<QString> folderOverride;
} // namespace

PhotoAuthorizationStatus PhotoLibrary::authorizationStatus()
{
    if (statusOverride)
        return *statusOverride;
    const QFileInfo folder(picturesFolder());
    // Authorized needs a directory that can be read and entered; a missing or unreadable folder is
    // Denied. NotDetermined and Restricted come only from the override.
    return folder.isDir() && folder.isReadable() && folder.isExecutable() ? PhotoAuthorizationStatus::Authorized
                                                                          : PhotoAuthorizationStatus::Denied;
}

void PhotoLibrary::setAuthorizationStatusForTesting(std::optional<PhotoAuthorizationStatus> status)
{
    statusOverride = status;
}

QString PhotoLibrary::picturesFolder()
{
    if (folderOverride)
        return *folderOverride;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibrary::setPicturesFolderForTesting(std::optional<QString> folder)
{
    folderOverride = std::move(folder);
}

QStringList PhotoLibrary::pictures(int limit)
{
    if (authorizationStatus() != PhotoAuthorizationStatus::Authorized)
        return {};
    const QDir folder(picturesFolder());
    // Readable files only, sorted by modification time.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable, QDir::Time);
    const QStringList kinds {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    QStringList paths;
    for (const QFileInfo& file : files) {
        // The limit counts kept pictures only; a limit of 0 or below returns nothing.
        if (paths.size() >= limit)
            break;
        // The suffix is lowercased first, so "IMG.JPG" counts; other kinds such as GIF are
        // skipped.
        if (kinds.contains(file.suffix().toLower()))
            paths << file.absoluteFilePath();
    }
    return paths;
}

} // namespace platform::services
