/*
 * Covers three jobs of the channel helper: turning a channel's schedule JSON into programmes,
 * choosing the buffer of recent and current programmes, and deciding whether the channel is
 * broadcasting, all by the test clock. A fourth part covers fetching the schedule through the
 * JsonFetcher cache and the fake catalogue server. Schedule entries are timed relative to the
 * TestLoop's current time when built, so moving the clock afterwards carries programmes past their
 * starts and ends. Buffer and broadcast tests fix the clock on a fixed day and the device time
 * zone to UTC. Fetch tests point catalogueBaseURL at the fake server and remove the cache files
 * before and after each test.
 */
#include "player/PobboChannelHelper.h"

#include "model/Program.h"
#include "network/JsonCacheFiles.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Calendar.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "store/DataHandler.h"
#include "support/TestLoop.h"

#include "CatalogueServerFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTimeZone>

using catalogue::Answer;
using platform::Settings;
using ProgramListPtr = PobboChannelHelper::ProgramListPtr;

namespace {

// Seconds, matching the offsets passed to entry and the loop's advance.
constexpr double minute = 60;
constexpr double hour = 3600;

// A schedule entry starting `startOffset` seconds from now, `length` seconds long.
QJsonObject entry(const QString& id, double startOffset, double length)
{
    // Entry times are in milliseconds, taken from now plus the offset. Actual and planned start
    // are the same.
    const double startMs = (platform::MainLoop::nowSeconds() + startOffset) * 1000.0;
    return { { "programId", id }, { "title", id }, { "actualStart", startMs }, { "plannedStart", startMs },
             { "duration", length * 1000.0 } };
}

// The channel id is the one the helper picks out. An entry with another id is treated as having no
// children's channel in the fetch cases.
QJsonObject channelEntry(const QJsonArray& programEpg, const QString& mediaUrl = "live-media")
{
    return { { "channelId", "zulpobbo" }, { "mediaUrl", mediaUrl },
             { "epg", QJsonObject { { "programEpg", programEpg } } } };
}

// A null list gives an empty list of ids, and a programme without an id shows as "?".
QStringList idsOf(const ProgramListPtr& programs)
{
    QStringList ids;
    if (programs)
        for (const auto& program : *programs)
            ids.append(program->programId().value_or("?"));
    return ids;
}

// UTC times on one fixed day, so the hour and minute checks do not depend on where the tests run.
QDateTime utcAt(int hourOfDay, int minuteOfHour, int second = 0)
{
    return QDateTime(QDate(2026, 1, 12), QTime(hourOfDay, minuteOfHour, second), Qt::UTC);
}

} // namespace

TEST(PobboChannelHelperParseTest, BlocksAreReplacedByTheirEntriesAtAnyDepthAndEveryProgrammeGetsTheMediaId)
{
    TestLoop loop;
    const QJsonArray nested { entry("n1", 0, 60), entry("n2", 60, 60) };
    QJsonObject innerBlock = entry("inner", 0, 120);
    innerBlock.insert("epgEntries", nested);
    QJsonObject block = entry("block", 0, 600);
    block.insert("epgEntries", QJsonArray { entry("e1", 0, 60), innerBlock, entry("e3", 180, 60) });
    QJsonObject emptyBlock = entry("alone", 600, 60);
    emptyBlock.insert("epgEntries", QJsonArray {});
    // Built from four items: a plain entry, a block holding two entries and a nested block, a
    // non-object, and a block whose entry list is empty.
    const QJsonArray schedule { entry("first", -60, 60), block, "not an object", emptyBlock };

    const ProgramListPtr programs = PobboChannelHelper::parsePrograms(schedule, "media-7");

    // Blocks are flattened depth first, in order. The nested block's own entry is dropped for n1
    // and n2, the empty block stays as the single programme "alone", and the string is skipped.
    EXPECT_EQ(idsOf(programs), (QStringList { "first", "e1", "n1", "n2", "e3", "alone" }));
    for (const auto& program : *programs)
        EXPECT_EQ(program->mediaUrl(), "media-7");

    // An empty array, a non-array, and an array without objects all give null, not an empty list.
    EXPECT_EQ(PobboChannelHelper::parsePrograms(QJsonArray {}, "m"), nullptr);
    EXPECT_EQ(PobboChannelHelper::parsePrograms(QJsonValue(), "m"), nullptr);
    EXPECT_EQ(PobboChannelHelper::parsePrograms(QJsonArray { 1, "x" }, "m"), nullptr);
}

class PobboChannelHelperBufferTest : public ::testing::Test {
protected:
    // The clock starts at 10:00 and the device zone is UTC, so device time equals UTC.
    TestLoop loop { utcAt(10, 0) };
    platform::ScopedDeviceTimeZone zone { QTimeZone::utc() };
    std::shared_ptr<PobboChannelHelper> helper = std::make_shared<PobboChannelHelper>();
};

TEST_F(PobboChannelHelperBufferTest, BufferHoldsRecentAndCurrentProgrammesAndIsTheSameObjectWhileValid)
{
    // A ended four hours ago, B one hour ago, C is on air (22 minutes, so 25 rounded), D follows
    // at its planned start in 12 minutes.
    helper->parseChannelJson(channelEntry({ entry("A", -5 * hour, hour), entry("B", -90 * minute, 30 * minute),
                                            entry("C", -10 * minute, 22 * minute),
                                            entry("D", 12 * minute, 3 * hour) }));

    // At 10:00, A ended at 06:00, more than three hours ago, so it is left out. B (08:30–09:00)
    // and C (09:50–10:12) form the buffer.
    const ProgramListPtr first = helper->getBufferPrograms(false);
    EXPECT_EQ(idsOf(first), (QStringList { "B", "C" }));
    EXPECT_FALSE(helper->didReachLastProgram());

    // D has begun by its planned start, but C alone is judged until its rounded end (+15 min).
    loop.advance(13 * minute);
    // Same pointer: the buffer object is reused while nothing has changed.
    EXPECT_EQ(helper->getBufferPrograms(false), first);

    loop.advance(3 * minute);
    // At 10:16, past C's rounded end of 10:15, a new list object with D is built. D is the
    // schedule's last programme, so the last-programme flag turns on.
    const ProgramListPtr second = helper->getBufferPrograms(false);
    EXPECT_NE(second, first);
    EXPECT_EQ(idsOf(second), (QStringList { "B", "C", "D" }));
    EXPECT_TRUE(helper->didReachLastProgram());
    EXPECT_EQ(helper->getBufferPrograms(false), second);

    // B ended at 09:00 and leaves the three-hour window at 12:00; D is on air until 13:12.
    loop.advance(105 * minute);
    EXPECT_EQ(idsOf(helper->getBufferPrograms(false)), (QStringList { "C", "D" }));
}

TEST_F(PobboChannelHelperBufferTest, NothingOnAirAndNothingRecentGivesNoBuffer)
{
    // A gap between programmes counts as the earlier one running on, so "nothing on air" is
    // after the last programme or before the first.
    helper->parseChannelJson(channelEntry({ entry("old", -5 * hour, hour) }));
    // The only programme ended four hours ago, outside the three-hour window.
    EXPECT_EQ(helper->getBufferPrograms(false), nullptr);
    auto early = std::make_shared<PobboChannelHelper>();
    early->parseChannelJson(channelEntry({ entry("later", hour, hour), entry("latest", 2 * hour, hour) }));
    // Both programmes still lie in the future.
    EXPECT_EQ(early->getBufferPrograms(false), nullptr);

    auto empty = std::make_shared<PobboChannelHelper>();
    EXPECT_EQ(empty->getBufferPrograms(false), nullptr);
    EXPECT_FALSE(empty->isPobboBroadcasting());
    empty->parseChannelJson(channelEntry({}));
    // An empty program list leaves no programmes at all, and the channel is not broadcasting.
    EXPECT_EQ(empty->channelAllPrograms(), nullptr);
    EXPECT_FALSE(empty->isPobboBroadcasting());
}

TEST_F(PobboChannelHelperBufferTest, BroadcastingFollowsTheNightAndTheEndOfTheLastProgramme)
{
    struct Case {
        const char* what;
        QDateTime now;
        bool broadcasting;
    };
    // The schedule runs from 00:00 to 19:30 device time.
    const Case cases[] = {
        { "03:00, a programme running", utcAt(3, 0), false },
        { "06:29:59", utcAt(6, 29, 59), false },
        { "06:30:00, the schedule decides", utcAt(6, 30), true },
        { "19:30:00, the last programme's end", utcAt(19, 30), true },
        { "19:30:01", utcAt(19, 30, 1), false },
    };
    // Before 06:30 the answer is off air, even while a programme runs. From then on, it follows
    // the end of the last programme, inclusive to the second.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Reset to 00:00 before building the entries, since their times are taken from the clock
        // at that moment.
        loop.setNow(utcAt(0, 0));
        // A fresh helper per case, because the end found once is kept by the helper.
        auto fresh = std::make_shared<PobboChannelHelper>();
        fresh->parseChannelJson(channelEntry({ entry("day", 0, 12 * hour), entry("evening", 12 * hour, 7.5 * hour) }));
        loop.setNow(test.now);
        EXPECT_EQ(fresh->isPobboBroadcasting(), test.broadcasting);
    }

    // The end is kept from the computation that found it: one second later the same helper says off air.
    loop.setNow(utcAt(0, 0));
    helper->parseChannelJson(channelEntry({ entry("day", 0, 12 * hour), entry("evening", 12 * hour, 7.5 * hour) }));
    loop.setNow(utcAt(19, 30));
    EXPECT_TRUE(helper->isPobboBroadcasting());
    loop.setNow(utcAt(19, 30, 1));
    EXPECT_FALSE(helper->isPobboBroadcasting());
}

// Deliveries through the catalogue client: cached copy first, fresh one when it differs.
class PobboChannelHelperFetchTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Stale cache files from an earlier run would otherwise be delivered as a cached copy.
        removeCacheFiles();
        savedBase = Settings::instance().value("catalogueBaseURL");
        Settings::instance().setValue("catalogueBaseURL", url("/v1/").toString());
        server.setCannedAnswer("GET", "/v1/search/indexelements", Answer::json(QJsonArray {}));
        // Created and settled here so the fetcher's start-up requests are finished before any test
        // counts deliveries.
        JsonFetcher::sharedFetcher();
        settle();
    }

    void TearDown() override
    {
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        // Background work is waited for before the cache files are removed.
        platform::BackgroundQueue::waitForIdle();
        removeCacheFiles();
        Settings::instance().setValue("catalogueBaseURL", savedBase);
        CatalogueServerTest::TearDown();
    }

    static void removeCacheFiles()
    {
        for (const QString& name : { JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName })
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
    }

    void settle()
    {
        // Waits until no network activity is counted, then runs posted work so deliveries made on
        // completion have arrived.
        EXPECT_TRUE(loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }));
        loop.drainPosted();
    }

    void cacheChannel(const QJsonObject& channel)
    {
        // Stored under the channel cache key, the value is what a fetch delivers first as its
        // cached copy.
        JsonFetcher::sharedFetcher().jsonCache().storeValue(JsonFetcher::channelCacheKey(), channel);
    }

    void answerChannels(const QJsonArray& channels)
    {
        server.setCannedAnswer("GET", "/v1/channels", Answer::json(channels));
    }

    // Fetches once; returns the schedules delivered (as ids) and how often the failure ran.
    std::pair<QList<QStringList>, int> fetch(const std::shared_ptr<PobboChannelHelper>& helper)
    {
        // Held by shared pointers so the callbacks can keep writing to them after fetch returns.
        auto schedules = std::make_shared<QList<QStringList>>();
        auto failures = std::make_shared<int>(0);
        helper->fetchAllPobboChannelPrograms([schedules](const ProgramListPtr& programs) { schedules->append(idsOf(programs)); },
                                             [failures] { ++*failures; });
        settle();
        return { *schedules, *failures };
    }

    TestLoop loop;
    QString savedBase;
};

TEST_F(PobboChannelHelperFetchTest, CompletionRunsOncePerDistinctScheduleAndFailureOnlyWithoutOne)
{
    const QJsonObject morning = channelEntry({ entry("m", 0, hour) });
    const QJsonObject evening = channelEntry({ entry("e", 0, hour) });
    const QJsonObject noProgrammes = channelEntry({});
    struct Case {
        const char* what;
        std::optional<QJsonObject> cached;
        QJsonArray fresh;
        QList<QStringList> schedules;
        int failures;
    };
    // A fresh answer equal to the cached copy is not delivered again. A differing one is. A fresh
    // answer without the channel adds nothing. Failure runs once only when no schedule was ever
    // delivered.
    const QList<Case> cases {
        { "cached, then the same fresh", morning, { morning }, { { "m" } }, 0 },
        { "cached, then a differing fresh", morning, { evening }, { { "m" }, { "e" } }, 0 },
        { "cached, then no children's channel", morning, { QJsonObject { { "channelId", "zul1" } } }, { { "m" } }, 0 },
        { "nothing cached, no children's channel", std::nullopt, { QJsonObject { { "channelId", "zul1" } } }, {}, 1 },
        { "an entry without programmes, twice", noProgrammes, { noProgrammes }, {}, 1 },
        { "an entry without programmes, then a schedule", noProgrammes, { morning }, { { "m" } }, 0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.cached)
            cacheChannel(*test.cached);
        answerChannels(test.fresh);
        const auto [schedules, failures] = fetch(std::make_shared<PobboChannelHelper>());
        EXPECT_EQ(schedules, test.schedules);
        EXPECT_EQ(failures, test.failures);
        // The fetcher and the cache files are reset so each case starts with only its own cached
        // copy.
        JsonFetcher::resetSharedForTests();
        removeCacheFiles();
        JsonFetcher::sharedFetcher();
        settle();
    }
}

TEST_F(PobboChannelHelperFetchTest, LaterDeliveriesReachTheNewestBlockAndNothingOnceTheHelperIsGone)
{
    cacheChannel(channelEntry({ entry("old", 0, hour) }));
    answerChannels({ channelEntry({ entry("new", 0, hour) }) });
    auto helper = std::make_shared<PobboChannelHelper>();
    QStringList firstBlock, secondBlock;
    helper->fetchAllPobboChannelPrograms([&](const ProgramListPtr& p) { firstBlock += idsOf(p); });
    helper->fetchAllPobboChannelPrograms([&](const ProgramListPtr& p) { secondBlock += idsOf(p); });
    settle();
    // The first block gets only the cached copy from its own call.
    EXPECT_EQ(firstBlock, QStringList { "old" });
    // The second call's cached copy reaches its own block; both fresh answers the newest one.
    EXPECT_EQ(secondBlock, (QStringList { "old", "new", "new" }));

    int calls = 0;
    answerChannels({ channelEntry({ entry("newest", 0, hour) }) });
    helper->fetchAllPobboChannelPrograms([&](const ProgramListPtr&) { ++calls; }, [&] { ++calls; });
    // The cached copy is delivered during the call itself.
    EXPECT_EQ(calls, 1);  // the cached copy, at once
    // Once the helper is gone, the fresh answer reaches no block.
    helper.reset();
    settle();
    EXPECT_EQ(calls, 1);
}
