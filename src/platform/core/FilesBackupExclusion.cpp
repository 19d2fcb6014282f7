// The excluded-from-backup mark of Files: an extended attribute where the file system takes
// one, else an entry in a small property-list record under the data root.

#include "platform/core/Files.h"

#include "platform/core/FilesDetail.h"
#include "platform/core/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/xattr.h>

namespace platform {

using detail::setError;

namespace {

// The extended attribute holding the mark; setAttribute stores a single byte '1' under this name.
constexpr char attributeName[] = "user.pobbo.excluded-from-backup";

// Guards forceFailure, exclusionStore and record. Every function that touches the record takes
// this lock first, and the helpers ending in Locked expect their caller to hold it.
std::mutex exclusionMutex;
bool forceFailure = false;
Files::ExclusionStore exclusionStore = Files::ExclusionStore::Automatic;

// The fallback record, loaded once per data root. Paths inside the data root are kept
// relative to it, others absolute.
struct Record {
    QString root;
    QSet<QString> paths;
    bool loaded = false;
};
// The one in-memory copy of the fallback record, shared by all threads under exclusionMutex.
Record record;

QString cleanAbsolute(const QString& path)
{
    // Resolves a relative path against the current directory and drops "." and ".." parts and
    // doubled slashes, so differently spelled names of one file give one key.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Example: with root "/data", "/data/Library/a.db" gives "Library/a.db", while "/data2/x" stays
// absolute because the test includes the slash; the root itself also stays absolute.
QString recordKey(const QString& absolutePath, const QString& root)
{
    if (absolutePath.startsWith(root + QLatin1Char('/')))
        return absolutePath.mid(root.size() + 1);
    return absolutePath;
}

// Rereads only when the data root changed since the last load. The record is marked loaded before
// the file is read, so a missing or damaged file leaves an empty set and is not retried on each
// call.
void loadRecordLocked()
{
    const QString root = Files::dataRoot();
    if (record.loaded && record.root == root)
        return;
    record = Record { root, {}, true };
    const QString path = Files::exclusionRecordPath();
    if (!QFileInfo::exists(path))
        return;
    QString error;
    const auto value = PropertyList::readFile(path, &error);
    if (!value || value->typeId() != QMetaType::QVariantList) {
        // A damaged record loses only the fallback marks; the next change rewrites it.
        qWarning("Files: ignoring the damaged backup-exclusion record: %s",
                 qPrintable(value ? path + QStringLiteral(": not an array") : error));
        return;
    }
    // Items that are not strings are skipped; the rest become marks.
    for (const QVariant& item : value->toList()) {
        if (item.typeId() == QMetaType::QString)
            record.paths.insert(item.toString());
    }
}

bool saveRecordLocked(QString* error)
{
    const QString path = Files::exclusionRecordPath();
    // An empty set removes the file rather than writing an empty array, so a missing record means
    // no fallback marks.
    if (record.paths.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            setError(error, QStringLiteral("Cannot remove the backup-exclusion record %1").arg(path));
            return false;
        }
        return true;
    }
    // Sorting makes the written file the same for the same set of marks.
    QStringList sorted(record.paths.begin(), record.paths.end());
    std::sort(sorted.begin(), sorted.end());
    const auto document = PropertyList::serialize(QVariant(sorted), error);
    if (!document)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("Cannot create the folder of %1").arg(path));
        return false;
    }
    // atomicWrite leaves the backup marks alone, unlike writeFile, whose new file starts unmarked.
    return detail::atomicWrite(path, *document, error);
}

bool setAttribute(const QByteArray& nativePath, int* failure)
{
    const char value = '1';
    // On failure errno goes to *failure so the caller can tell a vanished file (ENOENT) from a
    // file system that refuses attributes.
    if (::setxattr(nativePath.constData(), attributeName, &value, 1, 0) == 0)
        return true;
    *failure = errno;
    return false;
}

void removeAttribute(const QByteArray& nativePath)
{
    ::removexattr(nativePath.constData(), attributeName); // absent or unsupported: nothing to clear
}

bool hasAttribute(const QByteArray& nativePath)
{
    char value = 0;
    // Only a one-byte buffer is offered: a value that does not fit makes getxattr fail, which
    // reads as no mark.
    return ::getxattr(nativePath.constData(), attributeName, &value, 1) > 0;
}

} // namespace

const char* Files::exclusionAttributeName()
{
    return attributeName;
}

QString Files::exclusionRecordPath()
{
    return dataRoot() + QStringLiteral("/Library/.excluded-from-backup.plist");
}

void Files::setForceExclusionFailure(bool force)
{
    std::lock_guard lock(exclusionMutex);
    forceFailure = force;
}

void Files::setExclusionStore(ExclusionStore store)
{
    std::lock_guard lock(exclusionMutex);
    exclusionStore = store;
}

bool Files::setExcludedFromBackup(const QString& path, bool excluded, QString* error)
{
    // The lock is held for the whole call, so the record lookup, the change and the save happen as
    // one step.
    std::lock_guard lock(exclusionMutex);
    if (forceFailure) {
        setError(error, QStringLiteral("Cannot mark %1 as excluded from backup: refused").arg(path));
        return false;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setError(error, QStringLiteral("No file at %1").arg(path));
        return false;
    }
    const QString absolute = cleanAbsolute(path);
    const QByteArray nativePath = QFile::encodeName(absolute);
    loadRecordLocked();
    const QString key = recordKey(absolute, record.root);

    // Clearing removes both the attribute and any record entry, since the mark may sit in either
    // place.
    if (!excluded) {
        removeAttribute(nativePath);
        if (record.paths.remove(key))
            return saveRecordLocked(error);
        return true;
    }

    int failure = 0;
    // When the attribute is set, any leftover record entry for the file is dropped, so the mark
    // lives in one place. In SidecarOnly mode setAttribute is not called and failure stays 0, so
    // control falls through to the record.
    if (exclusionStore == ExclusionStore::Automatic && setAttribute(nativePath, &failure)) {
        if (record.paths.remove(key))
            return saveRecordLocked(error);
        return true;
    }
    // The file vanished between the existence check and setxattr.
    if (failure == ENOENT) {
        setError(error, QStringLiteral("No file at %1").arg(path));
        return false;
    }
    // The file system keeps no attributes here (or refused this one): remember it ourselves.
    if (record.paths.contains(key))
        return true;
    record.paths.insert(key);
    // The insertion is undone when saving fails, so memory matches the record on disk.
    if (!saveRecordLocked(error)) {
        record.paths.remove(key);
        return false;
    }
    return true;
}

bool Files::isExcludedFromBackup(const QString& path)
{
    // A missing file reads as not excluded, even if a record entry for it remains.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString absolute = cleanAbsolute(path);
    // The attribute is read without the lock; only the record needs it.
    if (hasAttribute(QFile::encodeName(absolute)))
        return true;
    std::lock_guard lock(exclusionMutex);
    loadRecordLocked();
    return record.paths.contains(recordKey(absolute, record.root));
}

void detail::forgetExclusion(const QString& absolutePath)
{
    std::lock_guard lock(exclusionMutex);
    loadRecordLocked();
    // Save errors are dropped here, as no error text is asked for.
    if (record.paths.remove(recordKey(absolutePath, record.root)))
        saveRecordLocked(nullptr);
}

void detail::forgetExclusionsUnder(const QString& absoluteFolder)
{
    std::lock_guard lock(exclusionMutex);
    loadRecordLocked();
    // The folder becomes the same key form as the entries, relative or absolute; the trailing
    // slash keeps "a/b" from matching "a/bc/x".
    const QString prefix = recordKey(absoluteFolder, record.root) + QLatin1Char('/');
    bool changed = false;
    for (auto it = record.paths.begin(); it != record.paths.end();) {
        if (it->startsWith(prefix)) {
            it = record.paths.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        saveRecordLocked(nullptr);
}

} // namespace platform
