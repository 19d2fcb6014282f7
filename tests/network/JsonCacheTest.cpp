/*
 * Tests JsonCache, which keeps JSON values under string keys together with a recency list of those
 * keys. It saves them as a compact JSON file and a property-list usage file. A TestLoop stands in
 * for the main loop: advancing its time fires the delayed clean-and-write timer.
 * BackgroundQueue::waitForIdle then waits for the background task that trims an oversized cache to
 * its most recent keys and writes both files. Draining the loop applies what that task posted
 * back. The tests cover the quiet period before a write, recency moves, cleaning, stores made
 * during a clean, reloading after a restart, damaged files, and keys a property list cannot carry.
 * Each test starts and ends with both files removed.
 */
#include "network/JsonCache.h"

#include "platform/core/Files.h"
#include "platform/core/MainLoop.h"
#include "platform/core/PropertyList.h"
#include "support/TestLoop.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>

using platform::BackgroundQueue;
using platform::Files;
using platform::PropertyList;
using RecencyMove = JsonCache::RecencyMove;

namespace {

// Lists compare as joined text, so a failure prints readably.
std::string joined(const QStringList& list)
{
    return list.join(QLatin1Char(',')).toStdString();
}

// Gives `prefix` followed by 0 up to count − 1; for ("old-", 3) that is old-0, old-1, old-2.
QStringList numberedKeys(const QString& prefix, int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(prefix + QString::number(i));
    return keys;
}

QString cacheFile()
{
    return JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheFileName);
}

QString usageFile()
{
    return JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheUsageFileName);
}

QByteArray fileContent(const QString& path)
{
    // An unreadable or missing file reads as empty bytes.
    return Files::readFile(path).value_or(QByteArray());
}

QStringList usageOnDisk()
{
    const auto value = PropertyList::readFile(usageFile());
    // The marker tells a file that cannot be read apart from one that holds an empty list.
    return value ? value->toStringList() : QStringList{"<unreadable>"};
}

QJsonObject cacheOnDisk()
{
    // A file that does not parse as a JSON object gives an empty object.
    return QJsonDocument::fromJson(fileContent(cacheFile())).object();
}

// A value that takes the cache past its size limit on its own.
QJsonValue bigValue(qsizetype length = JsonCache::maxJSONCacheSize)
{
    // The default length alone reaches the limit; a shorter length lets a test reach an exact
    // total size.
    return QString(length, QLatin1Char('x'));
}

class JsonCacheTest : public ::testing::Test {
protected:
    void SetUp() override { removeFiles(); }
    void TearDown() override
    {
        // Waiting first means a write still running from the test cannot recreate the files after
        // they are removed.
        BackgroundQueue::waitForIdle();
        removeFiles();
    }

    static void removeFiles()
    {
        for (const QString& path : {cacheFile(), usageFile()}) {
            if (Files::exists(path))
                Files::removeFile(path);
        }
    }

    // Both files are loaded, as at start-up, so a test starts from whatever is on disk.
    static std::unique_ptr<JsonCache> loadedCache()
    {
        auto cache = std::make_unique<JsonCache>();
        cache->loadJSONCache();
        cache->loadJSONUsageCache();
        return cache;
    }

    // Lets the clean-and-write timer fire and waits for the background task.
    void runCacheHandling(double seconds = JsonCache::cacheHandlingDelaySeconds)
    {
        // Advancing the time fires the timer, which starts the background task. Waiting lets that
        // task finish, and draining applies on the main loop what it posted back, such as the
        // cleaned dictionary.
        loop.advance(seconds);
        ASSERT_TRUE(BackgroundQueue::waitForIdle());
        loop.drainPosted();
    }

    static void runCleanAndWrite(JsonCache& cache)
    {
        // Starts the task directly, with no timer and no quiet period.
        cache.cleanAndWriteJsonCacheToDisk();
        ASSERT_TRUE(BackgroundQueue::waitForIdle());
    }

    TestLoop loop;
};

TEST_F(JsonCacheTest, StoresWithinTheQuietPeriodWriteBothFilesOnceAfterTheLast)
{
    auto cache = loadedCache();
    const QJsonArray index{QJsonObject{{"title", "Fuglesang"}, {"programId", "p1"}}};
    const QJsonArray feed{QJsonObject{{"programId", "p2"}, {"title", "Æ ø å"}}};
    const QJsonObject channel{{"channelId", "zulpobbo"}, {"mediaUrl", "https://x/y.m3u8"}};

    // The three stores come 4 s apart and each is followed by a buffer call, so the delay is
    // counted again from the third.
    cache->storeValue("barn", index, RecencyMove::usedProgram);
    cache->bufferCallsToCacheHandling();
    loop.advance(4);
    cache->storeValue("programfeed", feed, RecencyMove::usedProgram);
    cache->bufferCallsToCacheHandling();
    loop.advance(4);
    cache->storeValue("channels", channel, RecencyMove::markForDeletion);
    cache->bufferCallsToCacheHandling();

    // 9.9 s after the last buffer call nothing is on disk and the write is still pending; the next
    // 0.1 s completes the delay.
    runCacheHandling(9.9);
    EXPECT_FALSE(Files::exists(cacheFile()));
    EXPECT_FALSE(Files::exists(usageFile()));
    EXPECT_TRUE(cache->isCacheHandlingPending());

    runCacheHandling(0.1);
    EXPECT_FALSE(cache->isCacheHandlingPending());
    const QJsonObject expected{{"barn", index}, {"programfeed", feed}, {"channels", channel}};
    // Compact JSON holds no line breaks, which the next check confirms; the usage file is an XML
    // property list.
    EXPECT_EQ(fileContent(cacheFile()), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    EXPECT_FALSE(fileContent(cacheFile()).contains('\n'));
    EXPECT_TRUE(fileContent(usageFile()).startsWith("<?xml"));
    // programfeed was used last so it leads, barn follows, and channels was marked for deletion so
    // it is last.
    EXPECT_EQ(joined(usageOnDisk()), "programfeed,barn,channels");

    // No second write follows.
    removeFiles();
    // After a full minute with no new buffer call, nothing is written a second time.
    runCacheHandling(60);
    EXPECT_FALSE(Files::exists(cacheFile()));
    EXPECT_FALSE(Files::exists(usageFile()));
}

struct RecencyCase {
    const char* name;
    // Most recent first, as the usage list is ordered.
    QStringList start;  // most recent first
    RecencyMove move;
    QString key;
    QStringList expected;
};

class JsonCacheRecencyTest : public JsonCacheTest,
                             public ::testing::WithParamInterface<RecencyCase> {};

TEST_P(JsonCacheRecencyTest, MovesTheKeyAndHoldsItOnce)
{
    const RecencyCase& c = GetParam();
    JsonCache cache;
    // Each use puts its key first, so using the start list from its end rebuilds it in its given
    // order.
    for (auto it = c.start.crbegin(); it != c.start.crend(); ++it)
        cache.usedProgram(*it);
    ASSERT_EQ(joined(cache.cacheUsageArray()), joined(c.start));

    if (c.move == RecencyMove::usedProgram)
        cache.usedProgram(c.key);
    else
        cache.markForDeletion(c.key);
    EXPECT_EQ(joined(cache.cacheUsageArray()), joined(c.expected));
}

// A use moves the key to the front and a mark moves it to the back. A key not yet listed is added
// at that end, and a key already in place stays, so no key appears twice.
INSTANTIATE_TEST_SUITE_P(
    Moves, JsonCacheRecencyTest,
    ::testing::Values(
        RecencyCase{"UsedFrontKeyStays", {"a", "b", "c"}, RecencyMove::usedProgram, "a", {"a", "b", "c"}},
        RecencyCase{"UsedNewKeyGoesFirst", {"a", "b"}, RecencyMove::usedProgram, "x", {"x", "a", "b"}},
        RecencyCase{"UsedLastKeyGoesFirst", {"a", "b", "c"}, RecencyMove::usedProgram, "c", {"c", "a", "b"}},
        RecencyCase{"MarkedFirstKeyGoesLast", {"a", "b", "c"}, RecencyMove::markForDeletion, "a", {"b", "c", "a"}},
        RecencyCase{"MarkedLastKeyStays", {"a", "b"}, RecencyMove::markForDeletion, "b", {"a", "b"}},
        RecencyCase{"MarkedNewKeyGoesLast", {"a", "b"}, RecencyMove::markForDeletion, "x", {"a", "b", "x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JsonCacheTest, StoreMovesItsKeyInTheSameStep)
{
    JsonCache cache;
    // s1 goes first, channels goes last, then barn goes before s1, giving barn, s1, channels.
    cache.storeValue("s1", QJsonObject{{"seriesId", "s1"}}, RecencyMove::usedProgram);
    cache.storeValue("channels", QJsonObject{{"channelId", "zulpobbo"}}, RecencyMove::markForDeletion);
    cache.storeValue("barn", QJsonArray{}, RecencyMove::usedProgram);
    // Storing with no move replaces the value and leaves the key where it is.
    cache.storeValue("s1", QJsonValue(QJsonValue::Null));  // replaces, does not move
    // An Undefined value is not stored, and its key is not listed despite the move.
    cache.storeValue("nothing", QJsonValue(QJsonValue::Undefined), RecencyMove::usedProgram);

    EXPECT_EQ(joined(cache.cacheUsageArray()), "barn,s1,channels");
    EXPECT_EQ(cache.cachedValue("s1"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(cache.cachedValue("nothing"), std::nullopt);
}

struct CleanCase {
    int listedKeys;  // the last of them is "channels", marked for deletion
    int keptKeys;
};

class JsonCacheCleanTest : public JsonCacheTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(JsonCacheCleanTest, OversizedCacheKeepsTheMostRecentKeys)
{
    const CleanCase& c = GetParam();
    auto cache = loadedCache();
    // One fewer series key than listed, because channels takes the last place. They are stored
    // from the end, so series-0 is the most recent.
    QStringList recency = numberedKeys("series-", c.listedKeys - 1);
    for (auto it = recency.crbegin(); it != recency.crend(); ++it)
        cache->storeValue(*it, QJsonObject{{"seriesId", *it}}, RecencyMove::usedProgram);
    cache->storeValue("channels", QJsonObject{{"channelId", "zulpobbo"}}, RecencyMove::markForDeletion);
    recency.append("channels");
    // Never used, so never listed: the clean drops it whatever its age.
    cache->storeValue("unlisted", bigValue());
    ASSERT_GT(cache->getCacheContentSize(), JsonCache::maxJSONCacheSize);

    cache->bufferCallsToCacheHandling();
    runCacheHandling();

    // With 150 listed keys the first 100 remain. With 100 listed, all remain, channels included.
    // With 40 listed, the marked channels key at the end is dropped and 39 remain.
    const QStringList kept = recency.mid(0, c.keptKeys);
    EXPECT_EQ(joined(cache->cacheUsageArray()), joined(kept));
    QStringList sortedKept = kept;
    sortedKept.sort();
    // The dictionary's keys come back sorted, so they are compared with a sorted copy of the kept
    // keys.
    EXPECT_EQ(joined(cache->jsonDictionary().keys()), joined(sortedKept));
    EXPECT_EQ(joined(usageOnDisk()), joined(kept));
    EXPECT_EQ(joined(cacheOnDisk().keys()), joined(sortedKept));
}

INSTANTIATE_TEST_SUITE_P(Limits, JsonCacheCleanTest,
                         ::testing::Values(CleanCase{150, 100}, CleanCase{100, 100}, CleanCase{40, 39}),
                         [](const auto& info) {
                             return std::to_string(info.param.listedKeys) + "Keys";
                         });

TEST_F(JsonCacheTest, CleansOnlyAboveTheSizeLimit)
{
    for (const qint64 excess : {0, 1}) {
        SCOPED_TRACE(excess);
        auto cache = loadedCache();
        // Each use puts its key first, so the list ends as a, b, c with c the least recent.
        cache->storeValue("c", QString(), RecencyMove::usedProgram);
        cache->storeValue("b", "y", RecencyMove::usedProgram);
        cache->storeValue("a", "x", RecencyMove::usedProgram);
        // c holds an empty string, so replacing it with `padding` characters brings the total to
        // the limit plus `excess`, here 0 or 1.
        const qint64 padding = JsonCache::maxJSONCacheSize + excess - cache->getCacheContentSize();
        cache->storeValue("c", bigValue(padding));
        ASSERT_EQ(cache->getCacheContentSize(), JsonCache::maxJSONCacheSize + excess);

        runCleanAndWrite(*cache);

        // At exactly the limit nothing is dropped. One unit over, the least recent key c, which
        // holds the padding, is dropped.
        const char* expectedKeys = excess > 0 ? "a,b" : "a,b,c";
        EXPECT_EQ(joined(cache->jsonDictionary().keys()), expectedKeys);
        EXPECT_EQ(joined(cache->cacheUsageArray()), expectedKeys);
        EXPECT_EQ(joined(cacheOnDisk().keys()), expectedKeys);
        // Each pass starts from empty files, since the next pass loads the cache again.
        removeFiles();
    }
}

TEST_F(JsonCacheTest, ListedKeyWithoutValueRebuildsTheListFromTheKeptKeys)
{
    JsonCache cache;
    // Each use goes first, so the list ends as b, ghost, a, c.
    for (const char* key : {"c", "a", "ghost", "b"})
        cache.usedProgram(key);
    for (const char* key : {"a", "b", "c"})
        cache.storeValue(key, QJsonObject{{"seriesId", key}});

    // Three kept places: b, ghost, a. The ghost has no value, so the order cannot be trusted.
    const JsonCache::Dictionary cleaned = cache.cleanCache();
    // c is outside the kept places, so only a and b keep their values.
    EXPECT_EQ(joined(cleaned.keys()), "a,b");
    // With a listed key lacking a value, the list is rebuilt from the cleaned dictionary, here in
    // key order.
    EXPECT_EQ(joined(cache.cacheUsageArray()), joined(JsonCache::resyncLastUsedObjects(cleaned)));
    EXPECT_EQ(joined(cache.cacheUsageArray()), "a,b");
    EXPECT_FALSE(cache.jsonNeedsResync());
    // The clean hands its result back; only the clean-and-write task installs it.
    EXPECT_EQ(joined(cache.jsonDictionary().keys()), "a,b,c");
}

TEST_F(JsonCacheTest, StoresMadeWhileTheCleanRunsAreKept)
{
    auto cache = loadedCache();
    for (const QString& key : numberedKeys("old-", 20))
        cache->storeValue(key, QJsonObject{{"seriesId", key}}, RecencyMove::usedProgram);
    cache->storeValue("unlisted", bigValue());

    // The task is started and the stores below run while it may still be cleaning on the
    // background queue.
    cache->cleanAndWriteJsonCacheToDisk();
    // Spread the stores over the task's run. At most 100 of them, all more recent than the old
    // keys, so whether one lands before or after the clean, it must be kept.
    const QStringList fresh = numberedKeys("fresh-", JsonCache::numberOfJSONEntriesToKeepAfterCacheCleaning);
    for (const QString& key : fresh) {
        cache->storeValue(key, QJsonObject{{"seriesId", key}}, RecencyMove::usedProgram);
        // The pause spreads the stores over the task's run, so some land before the clean and some
        // after it.
        QThread::msleep(2);
    }
    ASSERT_TRUE(BackgroundQueue::waitForIdle());

    const JsonCache::Dictionary dictionary = cache->jsonDictionary();
    // The clean did run: the unlisted big value is gone.
    EXPECT_FALSE(dictionary.contains("unlisted"));
    const QStringList usage = cache->cacheUsageArray();
    QStringList lost;
    for (const QString& key : fresh) {
        if (!dictionary.contains(key) || !usage.contains(key))
            lost.append(key);
    }
    // Any fresh key missing from either the dictionary or the list is named in the failure
    // message.
    EXPECT_EQ(joined(lost), "");
}

TEST_F(JsonCacheTest, SurvivesARestart)
{
    // Nested arrays, non-ASCII text, an emoji and a null field must all come back unchanged after
    // a reload.
    const QJsonObject series{{"seriesId", "s1"}, {"seasonIds", QJsonArray{QJsonObject{{"id", 1}}}},
                             {"title", "Blåbær 🍓"}, {"category", QJsonValue::Null}};
    const QJsonArray index{QJsonObject{{"title", "A"}, {"legalAge", 6}}, QJsonValue::Null};
    {
        auto cache = loadedCache();
        cache->storeValue("s1", series, RecencyMove::usedProgram);
        cache->storeValue("barn", index, RecencyMove::usedProgram);
        cache->storeValue("channels", QJsonObject{{"channelId", "zulpobbo"}},
                          RecencyMove::markForDeletion);
        // Stores give barn, s1, channels; using s1 again brings it to the front, which the
        // restarted cache must keep.
        cache->usedProgram("s1");
        cache->bufferCallsToCacheHandling();
        runCacheHandling();
    }

    auto restarted = loadedCache();
    EXPECT_EQ(restarted->cachedValue("s1"), QJsonValue(series));
    EXPECT_EQ(restarted->cachedValue("barn"), QJsonValue(index));
    EXPECT_EQ(restarted->cachedValue("channels"), QJsonValue(QJsonObject{{"channelId", "zulpobbo"}}));
    EXPECT_EQ(joined(restarted->cacheUsageArray()), "s1,barn,channels");
    // The restarted cache reports the same file paths the tests read and remove.
    EXPECT_EQ(restarted->jsonCacheFilePath(), cacheFile());
    EXPECT_EQ(restarted->jsonCacheUsageFilePath(), usageFile());
}

struct DamagedCase {
    const char* name;
    QByteArray cacheContent;
    QByteArray usageContent;
    const char* loadedKeys;
    const char* loadedUsage;
};

class JsonCacheDamagedFilesTest : public JsonCacheTest,
                                  public ::testing::WithParamInterface<DamagedCase> {};

// The opening of an XML property list, used to build usage files that are cut short or hold the
// wrong content.
const QByteArray usageHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

// Whatever the files hold, the cache starts empty and the next write replaces both files with
// well-formed ones.
TEST_P(JsonCacheDamagedFilesTest, StartEmptyAndAreReplacedByTheNextWrite)
{
    const DamagedCase& c = GetParam();
    ASSERT_TRUE(Files::writeFile(cacheFile(), c.cacheContent));
    ASSERT_TRUE(Files::writeFile(usageFile(), c.usageContent));

    auto cache = loadedCache();
    EXPECT_EQ(joined(cache->jsonDictionary().keys()), c.loadedKeys);
    EXPECT_EQ(joined(cache->cacheUsageArray()), c.loadedUsage);

    cache->storeValue("barn", QJsonArray{QJsonObject{{"title", "A"}}}, RecencyMove::usedProgram);
    cache->bufferCallsToCacheHandling();
    runCacheHandling();
    EXPECT_EQ(fileContent(cacheFile()),
              QJsonDocument(QJsonObject{{"barn", QJsonArray{QJsonObject{{"title", "A"}}}}})
                      .toJson(QJsonDocument::Compact));
    EXPECT_EQ(joined(usageOnDisk()), "barn");
}

INSTANTIATE_TEST_SUITE_P(
    Loading, JsonCacheDamagedFilesTest,
    ::testing::Values(
        DamagedCase{"Truncated", "{\"barn\":[1,", usageHeader + "<array><string>barn</string>",
                    "", ""},
        DamagedCase{"WrongRoot", "[{\"barn\":1}]", usageHeader + "<dict></dict></plist>", "", ""},
        DamagedCase{"EmptyContainers", "{}", usageHeader + "<array/></plist>", "", ""},
        DamagedCase{"EmptyFilesAndNonTextKey", "", usageHeader + "<array><integer>4</integer></array></plist>",
                    "", ""},
        DamagedCase{"BinaryGarbage", QByteArray("\x00\xff\xfe{", 4), QByteArray("\x00\xff" "bplist", 8),
                    "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JsonCacheTest, EachFileLoadsOnItsOwn)
{
    ASSERT_TRUE(Files::writeFile(cacheFile(), "{\"s1\":{\"seriesId\":\"s1\"}}"));
    // An unreadable usage file leaves the list empty without stopping the JSON file from loading.
    ASSERT_TRUE(Files::writeFile(usageFile(), "not a property list"));
    auto cache = loadedCache();
    EXPECT_EQ(joined(cache->jsonDictionary().keys()), "s1");
    EXPECT_EQ(joined(cache->cacheUsageArray()), "");

    ASSERT_TRUE(Files::writeFile(cacheFile(), "{broken"));
    // The JSON file is broken this time, yet the list still loads, with the duplicate s1 kept only
    // once.
    ASSERT_TRUE(PropertyList::writeFile(usageFile(), QStringList{"s1", "barn", "s1"}));
    cache = loadedCache();
    EXPECT_EQ(joined(cache->jsonDictionary().keys()), "");
    EXPECT_EQ(joined(cache->cacheUsageArray()), "s1,barn");
}

// The recency list is a property list: one key it cannot carry (a series id from a broken
// answer) would stop both files from being written again. Such a key is never stored.
TEST_F(JsonCacheTest, AKeyThePropertyListCannotCarryIsNeverStored)
{
    // A lone low surrogate, which is not valid text.
    const QString surrogate(QChar(0xDC00));
    // Control characters and the two noncharacters U+FFFE and U+FFFF are refused alongside the
    // surrogate.
    const QStringList badKeys{QStringLiteral("bad\u0001key"), QStringLiteral("bad\u001Fkey"),
                              QStringLiteral("bad\uFFFEkey"), QStringLiteral("bad\uFFFFkey"), "bad" + surrogate + "key"};
    auto cache = loadedCache();
    cache->storeValue("barn", QJsonArray{1}, RecencyMove::usedProgram);
    for (const QString& key : badKeys) {
        // Storing, using and marking are each tried for every bad key; none of them may add it
        // anywhere.
        cache->storeValue(key, QJsonArray{2}, RecencyMove::usedProgram);
        cache->usedProgram(key);
        cache->markForDeletion(key);
    }
    // Tab, line feed and carriage return are text a property list carries.
    cache->storeValue(QStringLiteral("s\t1\n\r"), QJsonArray{3}, RecencyMove::usedProgram);
    // Only barn and the key with tab and line breaks are held.
    EXPECT_EQ(cache->jsonDictionary().size(), 2);
    EXPECT_EQ(cache->cacheUsageArray(), (QStringList{QStringLiteral("s\t1\n\r"), "barn"}));

    cache->bufferCallsToCacheHandling();
    runCacheHandling();
    // After the write and a reload, both values and the list are still there, so the files were
    // written.
    auto restarted = loadedCache();
    EXPECT_EQ(restarted->cachedValue("barn"), QJsonValue(QJsonArray{1}));
    EXPECT_EQ(restarted->cacheUsageArray(), (QStringList{QStringLiteral("s\t1\n\r"), "barn"}));
}

TEST_F(JsonCacheTest, InvalidationDropsValueAndPlace)
{
    auto cache = loadedCache();
    cache->storeValue("s1", QJsonObject{}, RecencyMove::usedProgram);
    cache->storeValue("s2", QJsonObject{}, RecencyMove::usedProgram);
    // ghost is listed without ever having had a value.
    cache->usedProgram("ghost");

    cache->invalidateCacheForObject("s1");
    cache->invalidateCacheForObject("ghost");  // no value: the list keeps it
    EXPECT_EQ(joined(cache->jsonDictionary().keys()), "s2");
    // s1 has lost both its value and its place, while ghost keeps its place.
    EXPECT_EQ(joined(cache->cacheUsageArray()), "ghost,s2");

    // Clearing everything also writes both files at once, with no timer run: an empty object and
    // an empty list.
    cache->invalidateAllCache();
    EXPECT_TRUE(cache->jsonDictionary().isEmpty());
    EXPECT_TRUE(cache->cacheUsageArray().isEmpty());
    EXPECT_EQ(fileContent(cacheFile()), "{}");
    EXPECT_EQ(joined(usageOnDisk()), "");
}

TEST_F(JsonCacheTest, DestroyedCacheCancelsItsPendingWrite)
{
    {
        auto cache = loadedCache();
        cache->storeValue("barn", QJsonArray{1}, RecencyMove::usedProgram);
        cache->bufferCallsToCacheHandling();
    }
    // The cache was destroyed before its delay ran out, so even 30 s later nothing has been
    // written.
    runCacheHandling(30);
    EXPECT_FALSE(Files::exists(cacheFile()));
    EXPECT_FALSE(Files::exists(usageFile()));
}

} // namespace
