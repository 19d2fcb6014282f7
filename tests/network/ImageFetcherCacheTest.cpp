// The image cache without the network: width fit, file names, the index files, restarts and the
// clean-up.

#include "network/DecodedImageCache.h"
#include "ImageFetcherTestSupport.h"

#include "network/ImageCacheIndex.h"
#include "platform/core/MainLoop.h"
#include "platform/core/MemoryWarnings.h"
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using platform::BackgroundQueue;
using platform::Files;
using namespace imagetest;

namespace {

class ImageFetcherCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the folder before reloading means the shared fetcher starts each test from no
        // files at all, whatever an earlier test left behind.
        clearCacheFolder();
        fetcher.reloadCache();
    }
    void TearDown() override
    {
        // Queued background work, such as a clean-up or a write of the index files, is allowed to
        // finish first, so nothing writes into the folder after it has been cleared for the next
        // test.
        BackgroundQueue::waitForIdle();
        clearCacheFolder();
        fetcher.reloadCache();
    }

    // Runs the clean-up task and waits for it.
    void cleanUp()
    {
        // The clean-up runs on the background queue, so the assertion that the queue reports idle
        // is what makes its results visible to the checks that follow.
        fetcher.cleanAndWriteCacheToDisk();
        ASSERT_TRUE(BackgroundQueue::waitForIdle());
    }

    // This is the process-wide instance, so its index, usage list and memory cache carry over from
    // test to test unless SetUp and TearDown reset them.
    ImageFetcher& fetcher = ImageFetcher::sharedFetcher();
};

QString numberedId(int i)
{
    // The number is padded to three digits: 7 gives "img007" and 42 gives "img042".
    return QStringLiteral("img%1").arg(i, 3, 10, QLatin1Char('0'));
}

// `count` pictures of width 300 whose files add up to `totalBytes`, recency in id order. The
// files are sparse: only their sizes matter to the clean-up.
void seedSizedCache(int count, qint64 totalBytes)
{
    // Each picture is seeded with a one-byte body. The list order gives recency, so img000 is the
    // most recent and the last id is the least recent.
    QList<SeededPicture> pictures;
    for (int i = 0; i < count; ++i)
        pictures.append({ numberedId(i), 300, QByteArray("x") });
    seedCache(pictures);
    // This is a ceiling division, so the files together reach at least totalBytes. For 51 MiB over
    // 120 files, 53,477,376 / 120 = 445,644.8 rounds up to 445,645 bytes each, 53,477,400 in all,
    // which is just over 51 MiB.
    const qint64 each = (totalBytes + count - 1) / count;
    for (int i = 0; i < count; ++i) {
        // Resizing grows the one-byte file to its share without writing picture data. Only the
        // file size is read by the size check and the clean-up.
        QFile file(pathOf(ImageCacheFileName::fileNameFor(numberedId(i), 300)));
        ASSERT_TRUE(file.resize(each));
    }
}

} // namespace

// --- Rules without files ---------------------------------------------------------------------------

TEST(ImageWidthFit, TenPercentEitherWayWithBothBoundsExcluded)
{
    // cached is the width of a kept picture, asked is the width requested, and fits is whether
    // imageWidth accepts the kept picture for that request.
    struct Case {
        int cached;
        int asked;
        bool fits;
    };
    // For 200 the single-precision bounds are exactly 180 and 220; in double precision
    // 200 x 1.1 lies just above 220 and would let 220 in.
    const Case cases[] = { { 181, 200, true },  { 219, 200, true },  { 180, 200, false }, { 220, 200, false },
                           { 200, 200, true },  { 901, 1000, true }, { 900, 1000, false }, { 1100, 1000, false },
                           { 0, 0, false },     { 10, 0, false } };
    // Both widths go into the failure message, so a failing row can be told apart from the others
    // in the table.
    for (const Case& c : cases)
        EXPECT_EQ(ImageFetcher::imageWidth(c.cached, c.asked), c.fits) << c.cached << " for " << c.asked;
}

TEST(ImageCacheFileNameTest, IdCutTo22CharactersAndPathCharactersReplaced)
{
    // This is a character outside the Basic Multilingual Plane, which QString holds as two code
    // units. The cut cases below depend on that.
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
    // With 21 characters in front, a two-unit character places its first unit at position 22 and
    // its second at 23. The 22-unit cut therefore splits it.
    const QString a21(21, QLatin1Char('a'));
    // `part` is the id's share of the name; a name whose id needed replacing also carries
    // ".." and a digest of the whole id, so that such ids never share a file.
    struct Case {
        QString id;
        QString part;
        bool replaced;
    };
    // The cut keeps the first 22 units. The 30-character id becomes "abcdefghijklmnopqrstuv", and
    // 20 a's plus "..x" become 20 a's plus "..", a dot run that is then replaced by "__".
    const Case cases[] = {
        { "abcdefghij", "abcdefghij", false },
        { "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuv", false },
        { "../../etc/passwd", "______etc_passwd", true },
        { "a%2F..%2Fb", "a_2F___2Fb", true },
        { "..", "__", true },
        { "a...b.c", "a___b.c", true },
        { "a.b.c", "a.b.c", false },  // a single dot changes no path
        { QStringLiteral("a\\b\nc\x7f\u0085d"), "a_b_c__d", true },
        // Cut first: a dot run that the cut splits leaves one harmless dot.
        { a21 + "..x", a21 + ".", false },
        { QString(20, QLatin1Char('a')) + "..x", QString(20, QLatin1Char('a')) + "__", true },
        // A cut through a surrogate pair leaves no half of it behind; a whole pair stays.
        { a21 + smiley, a21 + "_", true },
        { "x" + smiley + "y", "x" + smiley + "y", false },
    };
    // A replaced id is followed by ".." then exactly 12 lowercase hex digits, then "@300.jpeg".
    const QRegularExpression marked(QStringLiteral("^\\.\\.[0-9a-f]{12}@300\\.jpeg$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QString name = ImageCacheFileName::fileNameFor(c.id, 300);
        ASSERT_TRUE(name.startsWith(c.part)) << name.toStdString();
        // rest is whatever the file name adds after the id's share, either the marker and suffix
        // or the suffix alone.
        const QString rest = name.mid(c.part.size());
        if (c.replaced)
            EXPECT_TRUE(marked.match(rest).hasMatch()) << name.toStdString();
        else
            EXPECT_EQ(rest, "@300.jpeg");
        // Only the id's share is checked for "..", because the marker itself begins with two dots.
        EXPECT_FALSE(c.part.contains("..") || name.contains('%') || name.contains('/')) << name.toStdString();
        // Every name that fileNameFor produces must pass the same plainness check that the loaders
        // apply to names read back from the index.
        EXPECT_TRUE(ImageCacheFileName::isPlainFileName(name)) << name.toStdString();
        // The same id must always give the same name, or a picture already on disk could no longer
        // be found after a restart.
        EXPECT_EQ(ImageCacheFileName::fileNameFor(c.id, 300), name) << "the same id always gets the same name";
    }
}

TEST(ImageCacheFileNameTest, IdsThatDifferOnlyInReplacedCharactersGetFilesOfTheirOwn)
{
    // All six ids reduce to "a_b" once the middle character is replaced. This includes the lone
    // low surrogate and the control character. Only the digest of the whole id can keep their
    // files apart.
    const QStringList ids { "a/b", "a%b", "a_b", "a\\b", "a\u0001b", QStringLiteral("a") + QChar(0xDC00) + "b" };
    QSet<QString> names;
    for (const QString& id : ids)
        names.insert(ImageCacheFileName::fileNameFor(id, 320));
    // The set must be as large as the list, so any two ids that produce the same name make this
    // check fail.
    EXPECT_EQ(names.size(), ids.size()) << QStringList(names.values()).join(", ").toStdString();
    EXPECT_TRUE(names.contains("a_b@320.jpeg")) << "an id that needed no replacement keeps its name";
}

TEST(ImageCacheFileNameTest, PathsStayDirectlyInsideTheFolder)
{
    using ImageCacheFileName::pathInsideFolder;
    // A plain name inside a non-empty folder is simply joined to it with a slash.
    EXPECT_EQ(pathInsideFolder("/data/cache", "a@1.jpeg"), std::optional<QString>("/data/cache/a@1.jpeg"));
    // An empty name, "." and "..", any name with a slash and an absolute path are all refused,
    // because each would point somewhere other than a file directly in the folder.
    for (const char* name : { "", ".", "..", "../a@1.jpeg", "sub/a@1.jpeg", "/etc/passwd" })
        EXPECT_FALSE(pathInsideFolder("/data/cache", name)) << name;
    EXPECT_FALSE(pathInsideFolder("", "a@1.jpeg"));
    // strippedFilePath reverses the join and takes off the folder and its slash.
    EXPECT_EQ(ImageCacheFileName::strippedFilePath("/data/cache", "/data/cache/a@1.jpeg"), "a@1.jpeg");
}

TEST(ImageCacheIndexTest, UsingAPictureTwiceLeavesOneEntryAtTheFront)
{
    // The usage list runs from most recent to least recent. Each entry is an id together with a
    // width.
    ImageUsageList usage { { "a", 100 }, { "b", 200 }, { "c", 300 } };
    // Using "c" once moves it to the front. Using it a second time finds it already there, so the
    // list still holds three entries.
    ImageCacheIndex::usedImage(usage, "c", 300);
    ImageCacheIndex::usedImage(usage, "c", 300);
    EXPECT_EQ(usage, (ImageUsageList { { "c", 300 }, { "a", 100 }, { "b", 200 } }));
    // The same id at another width is another picture.
    ImageCacheIndex::usedImage(usage, "a", 101);
    EXPECT_EQ(usage.size(), 4);
}

TEST(ImageCacheIndexTest, CleanKeepsTheMostRecentAndResyncsWhenTheListNamesAMissingPicture)
{
    ImageIndex index;
    index["a"] = { { 100, "a@100.jpeg" } };
    index["b"] = { { 200, "b@200.jpeg" } };
    index["c"] = { { 300, "c@300.jpeg" }, { 600, "c@600.jpeg" } };
    const ImageUsageList usage { { "c", 600 }, { "a", 100 }, { "c", 300 }, { "b", 200 } };

    // Fewer entries than the limit: all but the least recent one stay, in their order.
    ImageCacheIndex::Cleaned short_ = ImageCacheIndex::cleanCache(index, usage);
    EXPECT_FALSE(short_.resynced);
    EXPECT_EQ(short_.usage, usage.mid(0, 3));
    EXPECT_FALSE(short_.index.contains("b"));
    EXPECT_EQ(short_.index["c"].size(), 2);

    // A listed picture the index lacks: the list is rebuilt from the kept index.
    const ImageUsageList stale { { "gone", 1 }, { "b", 200 }, { "a", 100 } };
    // "gone" is listed but has no index entry, so the list is rebuilt from the index that was
    // kept. Only b@200 comes through.
    ImageCacheIndex::Cleaned resynced = ImageCacheIndex::cleanCache(index, stale, 2);
    EXPECT_TRUE(resynced.resynced);
    EXPECT_EQ(resynced.usage, (ImageUsageList { { "b", 200 } }));

    // An empty usage list names nothing, so no entry of the index is kept.
    EXPECT_TRUE(ImageCacheIndex::cleanCache(index, {}).index.isEmpty());
}

// --- Files, restarts and clean-up -------------------------------------------------------------------

TEST_F(ImageFetcherCacheTest, TheIndexSurvivesARestart)
{
    // serie-a has two widths and ep-b has one. Seeding order gives serie-a 300 as the most recent
    // until ep-b is used below.
    seedCache({ { "serie-a", 300, jpeg(300) }, { "serie-a", 600, jpeg(600) }, { "ep-b", 200, jpeg(200) } });
    fetcher.reloadCache();
    // Using ep-b moves it to the front before the files are written, so the restarted fetcher
    // should read that order back.
    fetcher.usedImage("ep-b", 200);
    fetcher.writeCacheToDisk();

    // A fresh ImageFetcher reads the index files from disk, just as it would at the next start.
    ImageFetcher restarted;
    EXPECT_EQ(restarted.imageDictionary(), fetcher.imageDictionary());
    EXPECT_EQ(restarted.cacheUsageArray(),
              (ImageUsageList { { "ep-b", 200 }, { "serie-a", 300 }, { "serie-a", 600 } }));
    // An asked width of 620 accepts cached widths strictly between 558 and 682, so 600 is served
    // and 300 is not.
    EXPECT_EQ(restarted.getCachedImage("serie-a", 620).width(), 600);
    // Both index files have to carry the backup exclusion after a plain write.
    EXPECT_TRUE(Files::isExcludedFromBackup(restarted.indexFilePath()));
    EXPECT_TRUE(Files::isExcludedFromBackup(restarted.usageFilePath()));
}

TEST_F(ImageFetcherCacheTest, DamagedIndexFilesGiveAnEmptyCache)
{
    struct Case {
        const char* what;
        QByteArray index;
        QByteArray usage;
    };
    // The valid usage file is built by the same serializer the cache uses, so it passes the
    // reader's checks.
    const QByteArray validUsage = *ImageCacheFiles::usagePropertyList({ { "a", 300 } });
    const Case cases[] = {
        { "not XML", "garbage", "garbage" },
        { "wrong top level", *platform::PropertyList::serialize(QVariantList { "a" }),
          *platform::PropertyList::serialize(QVariantMap { { "a", "b" } }) },
        { "width not a number",
          *platform::PropertyList::serialize(QVariantMap { { "a", QVariantMap { { "wide", "a@1.jpeg" } } } }),
          *platform::PropertyList::serialize(QVariantList { QVariantMap { { "glimmerId", "a" }, { "width", "x" } } }) },
        { "file name leaving the folder",
          *platform::PropertyList::serialize(QVariantMap { { "a", QVariantMap { { "300", "../a@300.jpeg" } } } }),
          *platform::PropertyList::serialize(QVariantList { QVariantMap { { "width", "300" } } }) },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFiles::indexFileName), c.index));
        ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFiles::usageFileName), c.usage));
        // Every case replaces both files before reloading, so each case is judged on its own
        // damaged pair.
        fetcher.reloadCache();
        EXPECT_TRUE(fetcher.imageDictionary().isEmpty()) << c.what;
        EXPECT_TRUE(fetcher.cacheUsageArray().isEmpty()) << c.what;
    }
    // Only the usage file is made valid again, while the index still holds the last damaged case.
    // The two files are therefore read and refused independently.
    ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFiles::usageFileName), validUsage));
    fetcher.reloadCache();
    EXPECT_EQ(fetcher.cacheUsageArray().size(), 1) << "one damaged file does not empty the other";
}

TEST_F(ImageFetcherCacheTest, ACleanUpRemovesPictureFilesThatNoEntryNames)
{
    seedCache({ { "kept", 300, jpeg(300) } });
    // The orphan has a picture's name pattern but no index entry names it. notes.txt does not have
    // a picture's name pattern.
    ASSERT_TRUE(Files::writeFile(pathOf("orphan@300.jpeg"), jpeg(300)));
    ASSERT_TRUE(Files::writeFile(pathOf("notes.txt"), "not a picture"));
    fetcher.reloadCache();

    cleanUp();
    EXPECT_TRUE(pictureFileExists("kept", 300));
    EXPECT_FALSE(Files::exists(pathOf("orphan@300.jpeg")));
    EXPECT_TRUE(Files::exists(pathOf("notes.txt"))) << "only pictures are the cache's to delete";
    // The clean-up leaves this file alone, so the test removes it itself before the folder is
    // cleared.
    Files::removeFile(pathOf("notes.txt"));
}

TEST_F(ImageFetcherCacheTest, Over50MiBKeepsThe100MostRecentPictures)
{
    // 120 files of 445,645 bytes come to just over 51 MiB, which the size check reports as 51.
    seedSizedCache(120, 51LL * 1048576);
    fetcher.reloadCache();
    ASSERT_EQ(fetcher.getCacheContentSize(), 51);

    cleanUp();
    const ImageUsageList usage = fetcher.cacheUsageArray();
    ASSERT_EQ(usage.size(), 100);
    // img000 was seeded as the most recent, so it heads the list. img099 is the hundredth and last
    // entry kept.
    EXPECT_EQ(usage.first(), (ImageUse { numberedId(0), 300 }));
    EXPECT_EQ(usage.last(), (ImageUse { numberedId(99), 300 }));
    EXPECT_EQ(fetcher.imageDictionary().size(), 100);
    // Files img100 to img119 belonged to the dropped entries and are deleted. The first hundred
    // stay.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(pictureFileExists(numberedId(i), 300), i < 100) << numberedId(i).toStdString();

    // What was written is what a restart reads.
    ImageFetcher restarted;
    EXPECT_EQ(restarted.cacheUsageArray(), usage);
    EXPECT_EQ(restarted.imageDictionary(), fetcher.imageDictionary());
}

TEST_F(ImageFetcherCacheTest, Under51MiBNothingIsDeleted)
{
    // 50.9 MiB is 53,372,518 bytes, which gives 444,771 per file and 53,372,520 in all. That is
    // below 51 MiB and is reported as 50.
    seedSizedCache(120, qint64(50.9 * 1048576));
    fetcher.reloadCache();
    ASSERT_EQ(fetcher.getCacheContentSize(), 50);

    cleanUp();
    // Although 120 is more than 100 pictures, nothing is dropped. The count limit here only comes
    // into play once the size check reaches 51.
    EXPECT_EQ(fetcher.cacheUsageArray().size(), 120);
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(pictureFileExists(numberedId(i), 300)) << numberedId(i).toStdString();
}

TEST_F(ImageFetcherCacheTest, CacheHitsServeFittingPicturesAndMoveThemToTheFront)
{
    // b at 500 holds 2000 bytes that are not a picture, so it can never be decoded.
    seedCache({ { "a", 300, jpeg(300) }, { "b", 190, jpeg(190) }, { "b", 500, QByteArray(2000, 'x') } });
    fetcher.reloadCache();

    // The undecodable 500 fits 480 but is passed over; the 300 is not within 10 %.
    EXPECT_TRUE(fetcher.getCachedImage("b", 480).isNull());
    EXPECT_FALSE(fetcher.isImageCached("b", 480));
    // For 200, the band runs from 180 to 220 with both bounds excluded, so 190 is served.
    EXPECT_EQ(fetcher.getCachedImage("b", 200).width(), 190);
    EXPECT_EQ(fetcher.cacheUsageArray().first(), (ImageUse { "a", 300 })) << "a look-up leaves the list alone";

    int successes = 0;
    QImage served;
    for (int i = 0; i < 2; ++i) {
        // Each hit moves b@190 to the front. Doing it twice checks that the entry is moved, not
        // duplicated.
        fetcher.fetchImageWithId("b", 200, [&](const QImage& image) {
            ++successes;
            served = image;
        });
    }
    // Served on the caller's thread before the call returned.
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(served.width(), 190);
    // The other entries keep their seeded order behind the moved one.
    EXPECT_EQ(fetcher.cacheUsageArray(), (ImageUsageList { { "b", 190 }, { "a", 300 }, { "b", 500 } }));
    EXPECT_FALSE(fetcher.isCacheHandlingPending()) << "serving from the cache does not start the quiet period";
}

TEST_F(ImageFetcherCacheTest, PicturesKeptInMemoryFollowTheirFiles)
{
    seedCache({ { "a", 300, jpeg(300, Qt::red) } });
    fetcher.reloadCache();
    const QImage first = fetcher.getCachedImage("a", 300);
    ASSERT_FALSE(first.isNull());
    // The same pixel buffer is returned both times, which shows the second look-up came from
    // memory.
    EXPECT_EQ(fetcher.getCachedImage("a", 300).constBits(), first.constBits()) << "a second look-up decodes nothing";

    // Rewritten behind the fetcher's back: the new picture is read.
    ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFileName::fileNameFor("a", 300)), jpeg(310)));
    // The rewrite changes the file, so the kept decode no longer matches it. The new 310-wide file
    // fits 300, since the band is 270 to 330.
    EXPECT_EQ(fetcher.getCachedImage("a", 300).width(), 310);
    // Damaged: passed over as before.
    ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFileName::fileNameFor("a", 300)), QByteArray(2000, 'x')));
    // The damaged file is passed over in memory too. The earlier decode is not used in its place.
    EXPECT_TRUE(fetcher.getCachedImage("a", 300).isNull());
    // Deleted: gone.
    ASSERT_TRUE(Files::writeFile(pathOf(ImageCacheFileName::fileNameFor("a", 300)), jpeg(300)));
    ASSERT_FALSE(fetcher.getCachedImage("a", 300).isNull());
    ASSERT_TRUE(Files::removeFile(pathOf(ImageCacheFileName::fileNameFor("a", 300))));
    // Once the file is gone, neither the memory copy nor the index entry is enough to serve it.
    EXPECT_TRUE(fetcher.getCachedImage("a", 300).isNull());
    EXPECT_FALSE(fetcher.isImageCached("a", 300));

    seedCache({ { "b", 400, jpeg(400) } });
    fetcher.reloadCache();
    ASSERT_FALSE(fetcher.getCachedImage("b", 400).isNull());
    // The look-up just before this decoded b, so memory holds at least that picture.
    EXPECT_GT(fetcher.memoryCacheBytes(), 0);
    fetcher.emptyMemoryCache();
    EXPECT_EQ(fetcher.memoryCacheBytes(), 0);
    // After the memory cache is emptied, the picture is decoded again from its file.
    EXPECT_FALSE(fetcher.getCachedImage("b", 400).isNull()) << "the file still serves";
}

TEST_F(ImageFetcherCacheTest, AMemoryWarningLetsThePicturesKeptInMemoryGo)
{
    seedCache({ { "b", 400, jpeg(400) } });
    fetcher.reloadCache();
    ASSERT_FALSE(fetcher.getCachedImage("b", 400).isNull());
    ASSERT_GT(fetcher.memoryCacheBytes(), 0);
    platform::MemoryWarnings::post();
    // The check right after post shows that the warning has emptied the memory cache by the time
    // post returns.
    EXPECT_EQ(fetcher.memoryCacheBytes(), 0);
    EXPECT_FALSE(fetcher.getCachedImage("b", 400).isNull()) << "the file still serves";
}

TEST(DecodedImageCacheTest, LeastRecentlyUsedGoFirstOnceOverBudget)
{
    // ARGB32 uses 4 bytes per pixel, so 100 × 100 × 4 comes to 40,000 bytes.
    QImage picture(100, 100, QImage::Format_ARGB32);  // 40 000 bytes
    picture.fill(Qt::white);
    // The 100,000-byte budget holds two such pictures at 80,000. A third would bring the total to
    // 120,000.
    DecodedImageCache cache(100'000);
    const platform::FileStamp stamp { 1, 2, 3 };
    cache.insert("a", stamp, picture);
    cache.insert("b", stamp, picture);
    ASSERT_TRUE(cache.find("a", stamp));  // a is now the most recent
    // Inserting c goes over budget. The find of a made b the least recently used, so b is evicted.
    cache.insert("c", stamp, picture);
    EXPECT_FALSE(cache.find("b", stamp));
    EXPECT_TRUE(cache.find("a", stamp));
    EXPECT_TRUE(cache.find("c", stamp));
    EXPECT_EQ(cache.bytes(), 80'000);

    // An entry counts only for the exact stamp it was stored with.
    EXPECT_FALSE(cache.find("a", platform::FileStamp { 1, 2, 4 })) << "another stamp is another file";
    EXPECT_FALSE(cache.find("a", stamp)) << "and the stale entry is dropped";
    // At 200 × 200 × 4 = 160,000 bytes, this picture is over the whole budget by itself. It is not
    // stored and evicts nothing.
    cache.insert("huge", stamp, QImage(200, 200, QImage::Format_ARGB32));
    EXPECT_FALSE(cache.find("huge", stamp));
    // After the stale a was dropped, c is the only picture left at 40,000 bytes, and it survives
    // the refused insert.
    EXPECT_TRUE(cache.find("c", stamp)) << "a picture over the whole budget evicts nothing";
}

TEST_F(ImageFetcherCacheTest, InvalidateEmptiesTheCacheAndItsFiles)
{
    seedCache({ { "a", 300, jpeg(300) }, { "b", 400, jpeg(400) } });
    fetcher.reloadCache();

    // Invalidating clears the index in memory, deletes the picture files and writes the empty
    // index. The restart below relies on that write.
    fetcher.invalidateImageCache();
    EXPECT_TRUE(fetcher.imageDictionary().isEmpty());
    EXPECT_FALSE(pictureFileExists("a", 300));
    EXPECT_FALSE(pictureFileExists("b", 400));
    ImageFetcher restarted;
    EXPECT_TRUE(restarted.imageDictionary().isEmpty());
    EXPECT_TRUE(Files::exists(restarted.indexFilePath())) << "the emptied index is written";
}

TEST_F(ImageFetcherCacheTest, ACacheFileThatCannotBeExcludedFromBackupIsDeleted)
{
    const QString path = pathOf("x@1.jpeg");
    // A normal write succeeds, and the new file carries the backup exclusion.
    EXPECT_TRUE(ImageCacheFiles::writeCacheData("data", path));
    EXPECT_TRUE(Files::isExcludedFromBackup(path));

    Files::setForceExclusionFailure(true);
    // When the exclusion fails, the write reports failure. The check further down shows that the
    // earlier file at this path is gone as well.
    EXPECT_FALSE(ImageCacheFiles::writeCacheData("data", path));
    Files::setForceExclusionFailure(false);
    EXPECT_FALSE(Files::exists(path));
    // A missing parent folder makes the write fail. No folder is created for it.
    EXPECT_FALSE(ImageCacheFiles::writeCacheData("data", pathOf("missing-folder/x@1.jpeg")));
}
