/*
 * Exercises the Files helpers against a fresh temporary data root for each test. The tests cover
 * derived folders, confined path joining, whole-file replacement, reading, listing, guarded
 * removal and the backup-exclusion mark. With the SidecarOnly store, marks are kept in a
 * property-list record of root-relative paths, and the tests check how that record reloads, cleans
 * up, survives damage and takes concurrent updates. The fixture changes process-wide settings, so
 * TearDown puts each one back.
 */
#include <gtest/gtest.h>

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>
#include <vector>

#include <sys/xattr.h>
#include <unistd.h>

using platform::FileEntry;
using platform::Files;

namespace {

// Reads the exclusion attribute straight through getxattr into a one-byte buffer. A missing
// attribute makes the call return -1, which reports false here.
bool hasAttribute(const QString& path)
{
    char value = 0;
    return ::getxattr(QFile::encodeName(path).constData(), Files::exclusionAttributeName(), &value, 1) > 0;
}

// Flattens entries to their relative paths in listing order, so a whole listing is compared at
// once.
QStringList relativePaths(const QList<FileEntry>& entries)
{
    QStringList paths;
    for (const FileEntry& entry : entries)
        paths.append(entry.relativePath);
    return paths;
}

} // namespace

// Each test gets a fresh data root; the process-wide one is put back afterwards, and the test
// switches are always reset.
class FilesTest : public ::testing::Test {
protected:
    // Saves the current root before pointing Files at the temporary directory, so TearDown can
    // restore it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        previousRoot = Files::dataRoot();
        Files::setDataRoot(root.path());
    }

    // Clears every switch a test may set before restoring the root. The temporary directory is
    // removed only when the fixture is destroyed, which happens after this.
    void TearDown() override
    {
        Files::setForceExclusionFailure(false);
        Files::setExclusionStore(Files::ExclusionStore::Automatic);
        Files::setDataRoot(previousRoot);
    }

    // Creates the parent folders first, because writeFile fails in a folder that does not exist,
    // then writes through Files like real code does.
    QString writeFixture(const QString& relative, const QByteArray& data)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(Files::writeFile(path, data));
        return path;
    }

    QTemporaryDir root;
    QString previousRoot;
};

TEST_F(FilesTest, FoldersLiveUnderTheDataRootAndAreCreatedOnDemand)
{
    EXPECT_EQ(Files::dataRoot(), QDir::cleanPath(root.path()));
    // Nothing exists at setup. The path getters below create their folders on first call, which
    // the isFolder checks confirm.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("Documents")));

    EXPECT_EQ(Files::documentsPath(), root.filePath("Documents"));
    EXPECT_EQ(Files::applicationSupportPath(), root.filePath("Library/Application Support"));
    EXPECT_EQ(Files::libraryPath(), root.filePath("Library"));
    EXPECT_TRUE(Files::isFolder(root.filePath("Documents")));
    EXPECT_TRUE(Files::isFolder(root.filePath("Library/Application Support")));
}

TEST_F(FilesTest, PathInKeepsNamesInsideTheirFolder)
{
    const QString folder = root.path();
    EXPECT_EQ(Files::pathIn(folder, "jsoncache.plist"), folder + "/jsoncache.plist");
    EXPECT_EQ(Files::pathIn(folder, "images/a@320.jpeg"), folder + "/images/a@320.jpeg");

    // Each name is empty, absolute, or resolves to the folder itself or above it, so pathIn
    // returns nothing and fills in the error.
    for (const QString& bad : { QString(), QStringLiteral("../escape"), QStringLiteral("a/../../b"),
                                QStringLiteral("/etc/passwd"), QStringLiteral("."), QStringLiteral("a/..") }) {
        QString error;
        EXPECT_FALSE(Files::pathIn(folder, bad, &error)) << qPrintable(bad);
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(FilesTest, WriteReplacesTheFileInOneStep)
{
    const QString path = writeFixture("Documents/cache.plist", "old content");
    // A second name for the old file: an in-place write would change what it shows, a
    // replacement by rename leaves it alone.
    const QString oldName = root.filePath("old-link");
    // link returns 0 once the second name for the same file exists.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldName).constData()), 0);

    QString error;
    ASSERT_TRUE(Files::writeFile(path, "new content", &error)) << qPrintable(error);
    EXPECT_EQ(Files::readFile(path), QByteArray("new content"));
    EXPECT_EQ(Files::readFile(oldName), QByteArray("old content"));
    // The hard link sits in the root, not in Documents, so only the target file should be listed.
    EXPECT_EQ(relativePaths(*Files::list(root.filePath("Documents"))), QStringList { "cache.plist" })
        << "no temporary files left behind";
}

TEST_F(FilesTest, FailedWritesAndReadsSayWhyAndLeaveNothing)
{
    QString error;
    const QString inMissingFolder = root.filePath("missing/file.plist");
    // Writing never creates parent folders: the error names the path and the folder stays absent.
    EXPECT_FALSE(Files::writeFile(inMissingFolder, "data", &error));
    EXPECT_TRUE(error.contains(inMissingFolder)) << qPrintable(error);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("missing")));

    QDir(root.path()).mkdir("folder");
    // A folder at the target path is neither replaced by a write nor read as a file.
    EXPECT_FALSE(Files::writeFile(root.filePath("folder"), "data", &error));
    EXPECT_TRUE(Files::isFolder(root.filePath("folder")));
    EXPECT_FALSE(Files::readFile(root.filePath("folder"), &error));
    EXPECT_TRUE(error.contains("folder")) << qPrintable(error);

    EXPECT_FALSE(Files::readFile(root.filePath("absent"), &error));
    EXPECT_TRUE(error.contains("No file")) << qPrintable(error);
    // removeFile refuses both a missing path and a folder.
    EXPECT_FALSE(Files::removeFile(root.filePath("absent"), &error));
    EXPECT_FALSE(Files::removeFile(root.filePath("folder"), &error));
}

TEST_F(FilesTest, ReadsBackEmptyAndBinaryFiles)
{
    // The explicit length keeps the leading zero byte and everything after it, which a plain
    // C-string constructor would cut off.
    const QByteArray binary("\x00\xff\x10zero", 7);
    EXPECT_EQ(Files::readFile(writeFixture("b.bin", binary)), binary);
    // An empty file reads back as a present but empty array, unlike the empty optional returned on
    // failure.
    const auto empty = Files::readFile(writeFixture("e.bin", QByteArray()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(Files::fileSize(root.filePath("b.bin")), 7);
}

TEST_F(FilesTest, ListsShallowAndRecursivelyWithSizes)
{
    writeFixture("Documents/b.txt", "12345");
    writeFixture("Documents/a.txt", "1");
    writeFixture("Documents/.hidden", "12");
    writeFixture("Documents/sub/deep/c.jpeg", "123");

    const auto shallow = Files::list(root.filePath("Documents"));
    ASSERT_TRUE(shallow);
    // Entries are sorted by name and include dot files, so index 2 is b.txt.
    EXPECT_EQ(relativePaths(*shallow), (QStringList { ".hidden", "a.txt", "b.txt", "sub" }));
    EXPECT_EQ(shallow->at(2).size, 5);
    EXPECT_EQ(shallow->at(2).name, "b.txt");
    EXPECT_FALSE(shallow->at(2).isFolder);
    EXPECT_TRUE(shallow->at(3).isFolder);
    // Folders report size 0.
    EXPECT_EQ(shallow->at(3).size, 0);
    EXPECT_EQ(shallow->at(3).absolutePath, root.filePath("Documents/sub"));

    const auto all = Files::listRecursive(root.filePath("Documents"));
    ASSERT_TRUE(all);
    // The recursive listing puts each folder before its contents, with paths relative to the
    // listed folder.
    EXPECT_EQ(relativePaths(*all),
              (QStringList { ".hidden", "a.txt", "b.txt", "sub", "sub/deep", "sub/deep/c.jpeg" }));
    EXPECT_EQ(all->last().size, 3);

    QString error;
    EXPECT_FALSE(Files::list(root.filePath("nowhere"), &error));
    EXPECT_TRUE(error.contains("nowhere"));
    // Listing a file instead of a folder fails.
    EXPECT_FALSE(Files::listRecursive(root.filePath("Documents/a.txt"), &error));
    EXPECT_TRUE(error.contains("not a folder"));
}

TEST_F(FilesTest, RemoveFolderRefusesTheDataRootAndItsParents)
{
    writeFixture("Documents/sub/x", "1");
    QString error;
    // The data root, its parent and the file-system root are all refused, and the file inside
    // stays; a folder within the root is removed along with its contents.
    EXPECT_FALSE(Files::removeFolder(root.path(), &error));
    EXPECT_FALSE(Files::removeFolder(root.filePath(".."), &error));
    EXPECT_FALSE(Files::removeFolder("/", &error));
    EXPECT_TRUE(Files::exists(root.filePath("Documents/sub/x")));

    EXPECT_TRUE(Files::removeFolder(root.filePath("Documents/sub"), &error)) << qPrintable(error);
    EXPECT_FALSE(Files::exists(root.filePath("Documents/sub")));
}

TEST_F(FilesTest, ExclusionMarkIsSetClearedAndGoesWithTheFile)
{
    const QString path = writeFixture("Library/Application Support/a@320.jpeg", "jpeg");
    EXPECT_FALSE(Files::isExcludedFromBackup(path));

    QString error;
    ASSERT_TRUE(Files::setExcludedFromBackup(path, true, &error)) << qPrintable(error);
    EXPECT_TRUE(Files::isExcludedFromBackup(path));

    ASSERT_TRUE(Files::setExcludedFromBackup(path, false, &error));
    EXPECT_FALSE(Files::isExcludedFromBackup(path));

    // A rewrite is a new file, which starts unmarked.
    ASSERT_TRUE(Files::setExcludedFromBackup(path, true, &error));
    ASSERT_TRUE(Files::writeFile(path, "new jpeg"));
    // The mark belonged to the replaced file, so the file written by writeFile starts unmarked.
    EXPECT_FALSE(Files::isExcludedFromBackup(path));

    // Marking a missing file fails with a No file message, and the file reads as unmarked.
    EXPECT_FALSE(Files::setExcludedFromBackup(root.filePath("absent.jpeg"), true, &error));
    EXPECT_TRUE(error.contains("No file")) << qPrintable(error);
    EXPECT_FALSE(Files::isExcludedFromBackup(root.filePath("absent.jpeg")));
}

TEST_F(FilesTest, ForcedExclusionFailureIsReportedAndLeavesTheFileUnmarked)
{
    const QString path = writeFixture("Library/Application Support/b@640.jpeg", "jpeg");
    // The switch makes setExcludedFromBackup fail without marking anything. TearDown clears it
    // even if the test stops early.
    Files::setForceExclusionFailure(true);
    QString error;
    EXPECT_FALSE(Files::setExcludedFromBackup(path, true, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Files::isExcludedFromBackup(path));

    Files::setForceExclusionFailure(false);
    EXPECT_TRUE(Files::setExcludedFromBackup(path, true, &error));
}

TEST_F(FilesTest, FallbackRecordKeepsMarksAcrossARestart)
{
    // SidecarOnly keeps marks only in the record, so no extended attribute is written.
    Files::setExclusionStore(Files::ExclusionStore::SidecarOnly);
    const QString path = writeFixture("Library/Application Support/c@320.jpeg", "jpeg");
    const QString other = writeFixture("Documents/keep.txt", "x");
    QString error;
    ASSERT_TRUE(Files::setExcludedFromBackup(path, true, &error)) << qPrintable(error);
    EXPECT_FALSE(hasAttribute(path));

    // The record is an ordinary property list under the data root, not part of any listing.
    EXPECT_EQ(platform::PropertyList::readFile(Files::exclusionRecordPath()),
              QVariant(QVariantList { QStringLiteral("Library/Application Support/c@320.jpeg") }));
    EXPECT_FALSE(relativePaths(*Files::listRecursive(root.path())).contains("Library/.excluded-from-backup.plist"));

    // Moving to another root and back reads the record from disk again.
    QTemporaryDir elsewhere;
    // Switching roots drops the loaded record, and switching back rereads it from disk.
    Files::setDataRoot(elsewhere.path());
    EXPECT_FALSE(Files::isExcludedFromBackup(path)) << "a different root has its own record";
    Files::setDataRoot(root.path());
    EXPECT_TRUE(Files::isExcludedFromBackup(path));
    EXPECT_FALSE(Files::isExcludedFromBackup(other));

    // Removing the file drops its record, so a new file of that name starts unmarked.
    ASSERT_TRUE(Files::removeFile(path));
    // The file is recreated with QFile instead of writeFile, so only a stale record entry could
    // mark it.
    QFile recreated(path);
    ASSERT_TRUE(recreated.open(QIODevice::WriteOnly));
    recreated.close();
    EXPECT_FALSE(Files::isExcludedFromBackup(path));
    // Once its last entry is gone, the record file itself is deleted.
    EXPECT_FALSE(Files::exists(Files::exclusionRecordPath()));
}

TEST_F(FilesTest, DamagedFallbackRecordOnlyLosesTheFallbackMarks)
{
    Files::setExclusionStore(Files::ExclusionStore::SidecarOnly);
    QDir().mkpath(root.filePath("Library"));
    QFile record(Files::exclusionRecordPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // A truncated property list that cannot be parsed, naming the file it would mark.
    record.write("<plist><array><string>Documents/d.jpeg");
    record.close();
    QDir().mkpath(root.filePath("Documents"));
    QFile file(root.filePath("Documents/d.jpeg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = file.fileName();

    // An unreadable record reads as having no marks; it does not fail.
    EXPECT_FALSE(Files::isExcludedFromBackup(path));
    QString error;
    // Marking rewrites the record as a valid list that parses again.
    ASSERT_TRUE(Files::setExcludedFromBackup(path, true, &error)) << qPrintable(error);
    EXPECT_TRUE(platform::PropertyList::readFile(Files::exclusionRecordPath()).has_value());
    EXPECT_TRUE(Files::isExcludedFromBackup(path));
}

TEST_F(FilesTest, ConcurrentWritersLoseNoFallbackMarks)
{
    // Image files are written and marked from background threads at the same time.
    Files::setExclusionStore(Files::ExclusionStore::SidecarOnly);
    const QString folder = Files::applicationSupportPath();
    std::vector<std::thread> writers;
    // Eight threads each write and mark ten files, 80 in all. A read-modify-write of the record
    // that lost an update would leave fewer than 80 entries.
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([t, folder] {
            for (int i = 0; i < 10; ++i) {
                const QString path = folder + QStringLiteral("/%1-%2.jpeg").arg(t).arg(i);
                if (Files::writeFile(path, "jpeg"))
                    Files::setExcludedFromBackup(path, true);
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();

    const auto record = platform::PropertyList::readFile(Files::exclusionRecordPath());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->toList().size(), 80);
    const auto entries = Files::list(folder);
    ASSERT_TRUE(entries);
    // The folder holds only the 80 images: no temporary files are left, and the record lives
    // outside this folder.
    EXPECT_EQ(entries->size(), 80);
    for (const FileEntry& entry : *entries)
        EXPECT_TRUE(Files::isExcludedFromBackup(entry.absolutePath)) << qPrintable(entry.name);
}
