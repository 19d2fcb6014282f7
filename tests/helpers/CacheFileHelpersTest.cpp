/*
 * Checks that writeCacheData writes bytes only as a plain file inside the given cache folder,
 * marks the file excluded from backup and leaves nothing behind when it fails. It also checks that
 * cacheFileNameForImage turns any image id into such a file name. The fixture works in a temporary
 * root with the cache two levels down, and allFiles lists every file under the root, so a write
 * that escapes the cache folder still shows up.
 */
#include <gtest/gtest.h>

#include "helpers/CommonTools.h"
#include "platform/core/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "model/QtPrinters.h" // readable Qt values in failure messages

using platform::Files;

namespace {

class CacheFileHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("outside/cache"));
    }
    // The forced exclusion failure is set through a static on Files, so it is switched off after
    // every test.
    void TearDown() override { Files::setForceExclusionFailure(false); }

    QString cacheFolder() const { return root.filePath("outside/cache"); }
    // Every file below the temporary root, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        // Hidden files are included so that a name starting with a dot is not missed.
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root.path()).relativeFilePath(it.next()));
        files.sort();
        return files;
    }

    QTemporaryDir root;
};

TEST_F(CacheFileHelpersTest, WrittenFileIsExcludedFromBackup)
{
    const QString path = cacheFolder() + "/a@300.jpeg";
    ASSERT_TRUE(CommonTools::writeCacheData("jpeg", path));
    EXPECT_EQ(Files::readFile(path), QByteArray("jpeg"));
    EXPECT_TRUE(Files::isExcludedFromBackup(path));
}

TEST_F(CacheFileHelpersTest, NothingIsLeftWhenTheWriteOrTheMarkFails)
{
    // A missing subfolder is not created. With the backup mark forced to fail, the data written
    // for b must not remain either.
    EXPECT_FALSE(CommonTools::writeCacheData("jpeg", cacheFolder() + "/missing/a@300.jpeg"));
    Files::setForceExclusionFailure(true);
    EXPECT_FALSE(CommonTools::writeCacheData("jpeg", cacheFolder() + "/b@300.jpeg"));
    EXPECT_TRUE(allFiles().isEmpty()) << allFiles().join(", ").toStdString();
}

TEST_F(CacheFileHelpersTest, PercentEscapesInAPathAreNotDecoded)
{
    // The escapes stay literal, so the file lands directly in the cache folder under that exact
    // name.
    ASSERT_TRUE(CommonTools::writeCacheData("x", cacheFolder() + "/a%2F..%2F..%2Fb@1.jpeg"));
    EXPECT_EQ(allFiles(), QStringList { "outside/cache/a%2F..%2F..%2Fb@1.jpeg" });
}

TEST_F(CacheFileHelpersTest, ImageIdsNeverLeaveTheCacheFolder)
{
    for (const QString id : { "../../x", "a%2F..%2Fb", "..", "/etc/passwd", "a\\..\\b", "\n..\t" }) {
        const QString name = CommonTools::cacheFileNameForImage(id, 300);
        EXPECT_TRUE(CommonTools::writeCacheData("x", cacheFolder(), name)) << id.toStdString();
    }
    for (const QString& file : allFiles())
        EXPECT_TRUE(file.startsWith("outside/cache/") && file.count('/') == 2) << file.toStdString();
    // Six ids give six distinct files, so none overwrote another.
    EXPECT_EQ(allFiles().size(), 6);

    // A name that is not a plain file name is refused outright.
    for (const QString name : { "../a@1.jpeg", "sub/a@1.jpeg", "..", "" })
        EXPECT_FALSE(CommonTools::writeCacheData("x", cacheFolder(), name)) << name.toStdString();
    EXPECT_EQ(allFiles().size(), 6);
}

TEST_F(CacheFileHelpersTest, CacheFileNameKeepsTheIdsFirst22Characters)
{
    // The name is 22 characters, then @ and the size, then .jpeg; this plain id gets no digest.
    EXPECT_EQ(CommonTools::cacheFileNameForImage("abcdefghijklmnopqrstuvwxyz", 640), "abcdefghijklmnopqrstuv@640.jpeg");
    // Path-changing characters are replaced one for one, runs of dots and "%" among them, and a
    // digest of the id then keeps such ids apart.
    EXPECT_TRUE(CommonTools::cacheFileNameForImage("../../x", 300).startsWith("______x.."));
    EXPECT_TRUE(CommonTools::cacheFileNameForImage("a%2F..%2Fb", 300).startsWith("a_2F___2Fb.."));
    // Both ids become a_b once cleaned, so only the digest keeps their names apart.
    EXPECT_NE(CommonTools::cacheFileNameForImage("a/b", 300), CommonTools::cacheFileNameForImage("a%b", 300));
}

} // namespace
