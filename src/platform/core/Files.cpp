/*
 * Finds the app's data root and the standard folders under it, and offers file and folder
 * operations that report failures through an optional error text. The root comes from setDataRoot,
 * else the POBBO_DATA_ROOT environment variable, else Qt's standard data locations. Writes replace
 * the file through a QSaveFile rename, and writes and removals drop the fallback backup-exclusion
 * mark for that path through the detail functions; listings hide the record file of those marks.
 * Only the configured root is shared state, behind a mutex. removeFolder refuses the root, any
 * folder holding it, and "/".
 */
#include "platform/core/Files.h"

#include "platform/core/FilesDetail.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <sys/stat.h>
#include <mutex>

namespace platform {

using detail::setError;

namespace {

// Guards configuredRoot, which setDataRoot and dataRoot may touch from different threads; an empty
// value means no root is configured.
std::mutex rootMutex;
QString configuredRoot;

QString defaultDataRoot()
{
    // The environment variable wins over the standard locations; a relative value is made absolute
    // against the current directory.
    const QString fromEnvironment = qEnvironmentVariable("POBBO_DATA_ROOT");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    const QString app = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without an application name AppDataLocation is the shared data folder itself; never
    // spread our folders directly into it.
    if (!app.isEmpty() && QDir::cleanPath(app) != QDir::cleanPath(generic))
        return app;
    // Last resorts: a "pobbo" folder inside the shared data location, then one under the home
    // folder.
    if (!generic.isEmpty())
        return generic + QStringLiteral("/pobbo");
    return QDir::homePath() + QStringLiteral("/.local/share/pobbo");
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString folderUnderRoot(const QString& relative)
{
    // The folder is created on each call; when that fails the result is empty, and pathIn given
    // that empty folder reports "No folder given".
    const QString path = Files::dataRoot() + QLatin1Char('/') + relative;
    if (!QDir().mkpath(path)) {
        qWarning("Files: cannot create the folder %s", qPrintable(path));
        return {};
    }
    return path;
}

FileEntry entryFor(const QFileInfo& info, const QDir& base)
{
    FileEntry entry;
    entry.name = info.fileName();
    // Relative to the listed folder, so a recursive listing gives paths like "sub/a.txt".
    entry.relativePath = base.relativeFilePath(info.absoluteFilePath());
    entry.absolutePath = info.absoluteFilePath();
    entry.isFolder = info.isDir();
    // Folders always report size 0.
    entry.size = entry.isFolder ? 0 : info.size();
    entry.modified = info.lastModified().toUTC();
    return entry;
}

constexpr QDir::Filters listingFilters =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

bool checkListableFolder(const QString& folder, QString* error)
{
    const QFileInfo info(folder);
    if (!info.exists()) {
        setError(error, QStringLiteral("No folder at %1").arg(folder));
        return false;
    }
    if (!info.isDir()) {
        setError(error, QStringLiteral("%1 is not a folder").arg(folder));
        return false;
    }
    if (!info.isReadable()) {
        setError(error, QStringLiteral("The folder %1 cannot be read").arg(folder));
        return false;
    }
    return true;
}

// The fallback record of backup marks is bookkeeping, not content: listings leave it out.
bool isBookkeeping(const QFileInfo& info, const QString& recordPath)
{
    return info.absoluteFilePath() == recordPath;
}

} // namespace

// --- The data root -----------------------------------------------------------------------------

void Files::setDataRoot(const QString& path)
{
    std::lock_guard lock(rootMutex);
    // An empty path clears the setting; any other is stored cleaned and absolute, so "a/../b"
    // becomes "b" under the current directory.
    configuredRoot = path.isEmpty() ? QString() : cleanAbsolute(path);
}

QString Files::dataRoot()
{
    {
        // The lock is released before the default is worked out; the default is not cached and is
        // recomputed on every call.
        std::lock_guard lock(rootMutex);
        if (!configuredRoot.isEmpty())
            return configuredRoot;
    }
    return cleanAbsolute(defaultDataRoot());
}

QString Files::documentsPath()
{
    return folderUnderRoot(QStringLiteral("Documents"));
}

QString Files::libraryPath()
{
    return folderUnderRoot(QStringLiteral("Library"));
}

QString Files::applicationSupportPath()
{
    return folderUnderRoot(QStringLiteral("Library/Application Support"));
}

std::optional<QString> Files::pathIn(const QString& folder, const QString& name, QString* error)
{
    if (folder.isEmpty()) {
        setError(error, QStringLiteral("No folder given"));
        return std::nullopt;
    }
    if (name.isEmpty() || name.contains(QChar(0))) {
        setError(error, QStringLiteral("Invalid file name \"%1\"").arg(name));
        return std::nullopt;
    }
    if (QDir::isAbsolutePath(name)) {
        setError(error, QStringLiteral("The file name \"%1\" must be relative").arg(name));
        return std::nullopt;
    }
    // Example with folder "/d/x": "a/../b" cleans to "/d/x/b" but is refused for its ".." part;
    // "." cleans to "/d/x", which lacks the trailing slash, and is refused. The slash also stops
    // "/d/xy" from passing as inside "/d/x".
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + name);
    if (!joined.startsWith(base + QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        setError(error, QStringLiteral("The file name \"%1\" leaves its folder").arg(name));
        return std::nullopt;
    }
    return joined;
}

// --- Files -------------------------------------------------------------------------------------

bool detail::atomicWrite(const QString& path, const QByteArray& data, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No file path given"));
        return false;
    }
    // QSaveFile writes to a temporary file and renames it over the target on commit, so the old
    // content stays until the write fully succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    // A short write cancels, so the temporary file is discarded and the target is left as it was.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, reason));
        return false;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool Files::writeFile(const QString& path, const QByteArray& data, QString* error)
{
    if (!detail::atomicWrite(path, data, error))
        return false;
    // The rename made a new file; like the extended attribute, the fallback mark goes with the old one.
    detail::forgetExclusion(cleanAbsolute(path));
    return true;
}

std::optional<QByteArray> Files::readFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        setError(error, QStringLiteral("No file at %1").arg(path));
        return std::nullopt;
    }
    if (info.isDir()) {
        setError(error, QStringLiteral("%1 is a folder, not a file").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll can return partial data on failure, so the device error is checked rather than the
    // data.
    if (file.error() != QFileDevice::NoError) {
        setError(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return data;
}

bool Files::removeFile(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // A dangling symlink reports exists() false but can still be removed, hence the symlink check.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
        setError(error, QStringLiteral("No file at %1").arg(path));
        return false;
    }
    // A symlink to a folder is removed as a link, not refused as a folder.
    if (info.isDir() && !info.isSymLink()) {
        setError(error, QStringLiteral("%1 is a folder, not a file").arg(path));
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        setError(error, QStringLiteral("Cannot remove %1: %2").arg(path, file.errorString()));
        return false;
    }
    detail::forgetExclusion(cleanAbsolute(path));
    return true;
}

bool Files::exists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool Files::isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

std::optional<qint64> Files::fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return std::nullopt;
    return info.size();
}

std::optional<FileStamp> Files::stamp(const QString& path)
{
    struct stat status {};
    // stat follows symlinks, so a link to a regular file counts; folders and other kinds give
    // nullopt.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // Modification time in nanoseconds: seconds × 1,000,000,000 plus the nanosecond part. The
    // inode changes when the path gets a new file, as after writeFile's rename, even if size and
    // time match.
    return FileStamp { qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                       quint64(status.st_ino) };
}

// --- Folders -----------------------------------------------------------------------------------

bool Files::createFolder(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No folder path given"));
        return false;
    }
    const QFileInfo info(path);
    // An existing folder passes, and mkpath succeeds on it, so creating a folder that exists
    // returns true.
    if (info.exists() && !info.isDir()) {
        setError(error, QStringLiteral("%1 exists and is not a folder").arg(path));
        return false;
    }
    if (!QDir().mkpath(path)) {
        setError(error, QStringLiteral("Cannot create the folder %1").arg(path));
        return false;
    }
    return true;
}

bool Files::removeFolder(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("No folder path given"));
        return false;
    }
    const QString target = cleanAbsolute(path);
    const QString root = dataRoot();
    // Example with root "/d/app": "/d" is refused because the root starts with "/d/", while
    // "/d/app/Documents" is allowed. The target is cleaned first, so "/d/app/.." counts as "/d".
    if (target == QStringLiteral("/") || target == root || root.startsWith(target + QLatin1Char('/'))) {
        setError(error, QStringLiteral("Refusing to remove %1: it holds the data root").arg(target));
        return false;
    }
    if (!checkListableFolder(target, error))
        return false;
    if (!QDir(target).removeRecursively()) {
        setError(error, QStringLiteral("Cannot remove everything in %1").arg(target));
        return false;
    }
    // Marks are forgotten only once the removal has fully succeeded.
    detail::forgetExclusionsUnder(target);
    return true;
}

std::optional<QList<FileEntry>> Files::list(const QString& folder, QString* error)
{
    if (!checkListableFolder(folder, error))
        return std::nullopt;
    const QDir dir(folder);
    // The record file is matched by absolute path against every entry found.
    const QString recordPath = exclusionRecordPath();
    QList<FileEntry> entries;
    for (const QFileInfo& info : dir.entryInfoList(listingFilters, QDir::Name)) {
        if (!isBookkeeping(info, recordPath))
            entries.append(entryFor(info, dir));
    }
    return entries;
}

std::optional<QList<FileEntry>> Files::listRecursive(const QString& folder, QString* error)
{
    if (!checkListableFolder(folder, error))
        return std::nullopt;
    const QDir dir(folder);
    const QString recordPath = exclusionRecordPath();
    QList<FileEntry> entries;
    QDirIterator it(folder, listingFilters, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (!isBookkeeping(info, recordPath))
            entries.append(entryFor(info, dir));
    }
    // QDirIterator gives no order, so entries are sorted by relative path, which puts each folder
    // before its own contents: "a" sorts before "a/b".
    std::sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
        return a.relativePath < b.relativePath;
    });
    return entries;
}

} // namespace platform
