#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// One entry of a folder listing.
struct FileEntry {
    QString name;          // the entry's own name
    QString relativePath;  // relative to the listed folder, '/'-separated
    QString absolutePath;
    qint64 size = 0;       // bytes; 0 for folders
    bool isFolder = false;
    QDateTime modified;    // UTC
};

// What tells one content of a file from another without reading it: a file rewritten, replaced or
// deleted gets another stamp (or none).
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;  // last modification, ns since the epoch
    quint64 inode = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The app's files. Everything the app keeps lives under one data root:
//   <root>/Documents
//   <root>/Library
//   <root>/Library/Application Support
// The folders are created on demand. The root defaults to the user's data directory (or the
// environment variable POBBO_DATA_ROOT when set); the app and the tests set it with
// setDataRoot before anything reads or writes.
//
// Every operation reports success with a bool or std::optional and, when asked, a readable
// error text; none throws. All of them may be called from any thread.
class Files {
public:
    // --- The data root and its folders -----------------------------------------------------
    static void setDataRoot(const QString& path);
    static QString dataRoot();
    // The folders below, created when missing. Empty when a folder cannot be created.
    static QString documentsPath();
    static QString libraryPath();
    static QString applicationSupportPath();

    // `name` (which may hold '/'-separated subfolders) inside `folder`; refuses empty names,
    // absolute names and names that would leave the folder ("..").
    static std::optional<QString> pathIn(const QString& folder, const QString& name,
                                         QString* error = nullptr);

    // --- Files -----------------------------------------------------------------------------
    // Replaces the file in one step: the data goes to a temporary file beside it that is then
    // renamed over the old one, so readers see the old or the new content, never a part. The
    // folder must exist. The new file starts without the excluded-from-backup mark.
    static bool writeFile(const QString& path, const QByteArray& data, QString* error = nullptr);
    static std::optional<QByteArray> readFile(const QString& path, QString* error = nullptr);
    // Removes a file (not a folder). A missing file is an error.
    static bool removeFile(const QString& path, QString* error = nullptr);
    static bool exists(const QString& path);
    static bool isFolder(const QString& path);
    static std::optional<qint64> fileSize(const QString& path);
    // The stamp of a regular file; nullopt when it is missing or not a regular file. One stat.
    static std::optional<FileStamp> stamp(const QString& path);

    // --- Folders ---------------------------------------------------------------------------
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool createFolder(const QString& path, QString* error = nullptr);
    // Removes a folder with everything in it. Refuses the data root itself and its parents.
    static bool removeFolder(const QString& path, QString* error = nullptr);
    // The entries directly inside `folder`, sorted by name.
    static std::optional<QList<FileEntry>> list(const QString& folder, QString* error = nullptr);
    // Every entry below `folder` (folders too, symbolic links not followed), sorted by relative path.
    static std::optional<QList<FileEntry>> listRecursive(const QString& folder,
                                                         QString* error = nullptr);

    // --- Excluded from backup --------------------------------------------------------------
    // A mark on a file saying that backups should leave it out. It is kept as an extended
    // attribute of the file; where the file system refuses those, in a small record under the
    // data root. Either way it survives a restart. The file must exist.
    static bool setExcludedFromBackup(const QString& path, bool excluded, QString* error = nullptr);
    static bool isExcludedFromBackup(const QString& path);

    // Test switches. When failure is forced, setExcludedFromBackup fails as if the file system
    // had refused it. SidecarOnly skips extended attributes, to exercise the fallback record.
    enum class ExclusionStore { Automatic, SidecarOnly };
    static void setForceExclusionFailure(bool force);
    static void setExclusionStore(ExclusionStore store);

    // The name of the extended attribute and the path of the fallback record.
    static const char* exclusionAttributeName();
    static QString exclusionRecordPath();
};

} // namespace platform
