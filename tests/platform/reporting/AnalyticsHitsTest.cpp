/*
 * Tests the wire form of hits, the tracker and the queue on disk. Encoding writes v, tid, cid and
 * t first, then the other fields by name, drops fields with no value and any leading '&', and
 * percent-encodes values; decoding reverses it. A MeasurementTracker keeps fields that go with
 * every later hit and lets a hit's own parameters override them for that hit. It appends the
 * encoded line with its time to a HitQueue. The queue stores each hit with an id in a file, drops
 * the oldest beyond its capacity, and reloads on the next start.
 */
#include <gtest/gtest.h>

#include "platform/reporting/HitQueue.h"
#include "platform/reporting/MeasurementProtocol.h"
#include "platform/reporting/MeasurementProtocolTracker.h"
#include "support/TestLoop.h"

#include <QFile>
#include <QTemporaryDir>

using namespace platform::reporting;
namespace mp = platform::reporting::MeasurementProtocol;

namespace {

// Keeps each name before '=' in an encoded payload: "t=event&ea=x" gives "t" and "ea".
QStringList namesIn(const QByteArray& payload)
{
    QStringList names;
    for (const QByteArray& pair : payload.split('&'))
        names.append(QString::fromUtf8(pair.left(pair.indexOf('='))));
    return names;
}

class AnalyticsHitsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString queuePath() const { return dir.filePath(QStringLiteral("Library/hits.queue")); }
    // Every queue made here shares one path, so a later one reopens what an earlier one wrote.
    std::shared_ptr<HitQueue> makeQueue(int capacity = HitQueue::defaultCapacity) const
    {
        return std::make_shared<HitQueue>(queuePath(), capacity);
    }

    // Supplies the clock that queue times come from, as the TestLoop::defaultStart() check shows.
    TestLoop loop;
    QTemporaryDir dir;
};

// ---- the wire form ----

TEST_F(AnalyticsHitsTest, EncodesTheProtocolFieldsFirstAndEscapesValues)
{
    const QByteArray line = mp::encode({
        { QStringLiteral("ea"), QStringLiteral("Content section@position") },
        { QStringLiteral("t"), QStringLiteral("event") },
        { QStringLiteral("el"), QStringLiteral("a&b=c d/æ\n") },
        { QStringLiteral("cid"), QStringLiteral("client") },
        { QStringLiteral("&tid"), QStringLiteral("UA-1") },
        { QStringLiteral("v"), 1 },
        { QStringLiteral("cd1"), QVariant() },  // no value: not sent
    });
    // v, tid, cid and t lead, then ea and el by name. "&tid" loses its '&', and cd1 is absent. '@'
    // becomes %40 and 'æ' its two UTF-8 bytes.
    EXPECT_EQ(line, "v=1&tid=UA-1&cid=client&t=event&ea=Content%20section%40position&el=a%26b%3Dc%20d%2F%C3%A6%0A");
    EXPECT_EQ(mp::decode(line).value(QStringLiteral("el")).toString(), QStringLiteral("a&b=c d/æ\n"));
}

TEST_F(AnalyticsHitsTest, HitBuildersFollowTheProtocol)
{
    EXPECT_EQ(mp::encode(mp::screenView()), "t=screenview");
    EXPECT_EQ(mp::encode(mp::event("Player", "AirPlay", "On")), "t=event&ea=AirPlay&ec=Player&el=On");
    // With no label there is no el. An empty label, in the next check, still sends "el=", and the
    // value is sent as ev.
    EXPECT_EQ(mp::encode(mp::event("Settings", "VoiceOver activated")), "t=event&ea=VoiceOver%20activated&ec=Settings")
        << "a null label sends none";
    EXPECT_EQ(mp::encode(mp::event("c", "a", "", -3)), "t=event&ea=a&ec=c&el=&ev=-3");
    // A 200-character description is cut to 150, and the fatal flag is sent as 1.
    EXPECT_EQ(mp::encode(mp::exception(QString(200, QLatin1Char('x')), true)),
              "t=exception&exd=" + QByteArray(150, 'x') + "&exf=1");

    QVariantMap hit = mp::event("Player", "Start time", "FromStart");
    mp::setCustomDimension(hit, 1, QStringLiteral("prf:MSUI12345678"));
    // Indexes 0 and 201 are ignored, so only cd1 reaches the hit.
    mp::setCustomDimension(hit, 0, QStringLiteral("ignored"));
    mp::setCustomDimension(hit, 201, QStringLiteral("ignored"));
    EXPECT_EQ(mp::decode(mp::encode(hit)).value(QStringLiteral("cd1")), QStringLiteral("prf:MSUI12345678"));
    // Custom dimensions sort among the other fields by name, so cd1 comes before ea.
    EXPECT_EQ(namesIn(mp::encode(hit)), (QStringList { "t", "cd1", "ea", "ec", "el" }));
}

TEST_F(AnalyticsHitsTest, BatchesGoBesideTheCollectAddress)
{
    EXPECT_EQ(mp::batchUrl(QUrl("http://127.0.0.1:8480/collect")), QUrl("http://127.0.0.1:8480/batch"));
    EXPECT_EQ(mp::batchUrl(QUrl("https://h/a/collect?x=1")), QUrl("https://h/a/batch?x=1"));
    // Only a last segment named collect is replaced, and the query stays; any other path is used
    // as is.
    EXPECT_EQ(mp::batchUrl(QUrl("http://h/hits")), QUrl("http://h/hits"));
}

// ---- the tracker ----

TEST_F(AnalyticsHitsTest, TrackerFieldsGoWithEveryLaterHitUntilCleared)
{
    const auto queue = makeQueue();
    MeasurementTracker tracker("UA-1", "client-1", queue);
    tracker.set("&aip", "1");
    tracker.set("&cd", "Frontpage");
    tracker.set("&sc", "start");
    // nullopt clears the field, so sc never reaches a hit.
    tracker.set("&sc", std::nullopt);

    ASSERT_TRUE(tracker.send(mp::screenView()));
    // Names match with or without the leading '&'.
    tracker.set("cd", "Search");  // the same field as "&cd"
    ASSERT_TRUE(tracker.send(mp::event("Search", "Search request", "abc")));

    const QList<QueuedHit> hits = queue->oldest(10);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].payload, "v=1&tid=UA-1&cid=client-1&t=screenview&aip=1&cd=Frontpage");
    EXPECT_EQ(hits[1].payload, "v=1&tid=UA-1&cid=client-1&t=event&aip=1&cd=Search&ea=Search%20request&ec=Search&el=abc");
    EXPECT_EQ(hits[0].queuedAtMs, TestLoop::defaultStart().toMSecsSinceEpoch());
    EXPECT_EQ(tracker.get("&cd"), QStringLiteral("Search"));
    EXPECT_EQ(tracker.get("sc"), std::nullopt);
    // Only aip and cd remain, since sc was cleared.
    EXPECT_EQ(tracker.fields().size(), 2);
    EXPECT_EQ(tracker.lastHit().value("el"), QStringLiteral("abc"));

    // Session control set and cleared before any hit shows only in the history of changes.
    using Change = MeasurementTracker::FieldChange;
    EXPECT_EQ(tracker.fieldHistory(), (std::vector<Change> { { "&aip", "1" },
                                                             { "&cd", "Frontpage" },
                                                             { "&sc", "start" },
                                                             { "&sc", std::nullopt },
                                                             { "cd", "Search" } }));
}

TEST_F(AnalyticsHitsTest, FieldHistoryKeepsTheLatestChanges)
{
    MeasurementTracker tracker("UA-1", "c", makeQueue());
    const int count = MeasurementTracker::fieldHistoryLimit + 5;
    for (int i = 0; i < count; ++i)
        tracker.set("&cd", QString::number(i));
    const auto history = tracker.fieldHistory();
    // The history is capped at fieldHistoryLimit. With five extra sets the values 0 to 4 fall off,
    // so the oldest left is "5".
    ASSERT_EQ(int(history.size()), MeasurementTracker::fieldHistoryLimit);
    EXPECT_EQ(history.front().value, QStringLiteral("5"));
    EXPECT_EQ(history.back().value, QString::number(count - 1));
}

TEST_F(AnalyticsHitsTest, HitParametersWinOverFieldsForThatHitOnly)
{
    const auto queue = makeQueue();
    MeasurementTracker tracker("UA-1", "c", queue);
    tracker.set("&cd", "Player");
    // The hit's cd replaces the tracker's "Player" for this hit only.
    tracker.send({ { "t", "screenview" }, { "cd", "Live-TV" } });
    // A null value under "&cd" removes the field from this hit alone.
    tracker.send({ { "t", "screenview" }, { "&cd", QVariant() } });
    tracker.send(mp::screenView());

    const QList<QueuedHit> hits = queue->oldest(10);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(mp::decode(hits[0].payload).value("cd"), QStringLiteral("Live-TV"));
    EXPECT_FALSE(mp::decode(hits[1].payload).contains("cd"));
    EXPECT_EQ(mp::decode(hits[2].payload).value("cd"), QStringLiteral("Player"));
}

TEST_F(AnalyticsHitsTest, TrackerRefusesHitsNoCollectorTakes)
{
    const auto queue = makeQueue();
    EXPECT_FALSE(MeasurementTracker("", "c", queue).send(mp::screenView())) << "no property id";
    MeasurementTracker tracker("UA-1", "c", queue);
    // A 9000-character label makes the hit too long. Neither refused hit reaches the queue.
    EXPECT_FALSE(tracker.send(mp::event("c", "a", QString(9000, QLatin1Char('x')))));
    EXPECT_TRUE(queue->isEmpty());
}

// ---- the queue on disk ----

TEST_F(AnalyticsHitsTest, QueueKeepsItsHitsAcrossRestartsAndDropsTheOldestBeyondItsBound)
{
    {
        const auto queue = makeQueue(3);
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(queue->append("hit=" + QByteArray::number(i), i * 1000));
        EXPECT_EQ(queue->size(), 3);
        // With capacity 3, hits 1 and 2 are dropped.
        EXPECT_EQ(queue->droppedCount(), 2);
        // Removes hit 3 by its id; id 999 matches nothing, and remove still reports success.
        ASSERT_TRUE(queue->remove({ queue->oldest(1).first().id, 999 }));
    }
    // The first queue ended with its block; this one reads the same file.
    const auto reopened = makeQueue(3);
    const QList<QueuedHit> hits = reopened->oldest(10);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].payload, "hit=4");
    EXPECT_EQ(hits[0].queuedAtMs, 4000);
    EXPECT_EQ(hits[1].payload, "hit=5");

    // New hits get ids after the ones read back.
    reopened->append("hit=6", 6000);
    EXPECT_GT(reopened->oldest(3).last().id, hits[1].id);

    // A smaller bound on a later start keeps the newest.
    EXPECT_EQ(makeQueue(1)->oldest(5).first().payload, "hit=6");

    // Clearing empties the file too.
    ASSERT_TRUE(reopened->clear());
    EXPECT_TRUE(reopened->isEmpty());
    EXPECT_TRUE(makeQueue()->isEmpty());
}

TEST_F(AnalyticsHitsTest, DamagedLinesAreSkippedAndTheRestKept)
{
    {
        const auto queue = makeQueue();
        queue->append("hit=1", 1);
        queue->append("hit=2", 2);
    }
    QFile file(queuePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    const QList<QByteArray> lines = original.split('\n');
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The new file holds an unparseable line, the intact second record, a record with only an id,
    // bytes that are not UTF-8, and the first record cut short.
    file.write("{broken\n" + lines[1] + "\n{\"id\":\"7\"}\n\xff\xfe\n" + lines[0].left(10));
    file.close();

    const auto queue = makeQueue();
    ASSERT_EQ(queue->size(), 1);
    EXPECT_EQ(queue->oldest(1).first().payload, "hit=2");
    EXPECT_TRUE(QFile::exists(queuePath() + ".damaged")) << "the damaged file is kept aside";

    EXPECT_FALSE(queue->append("", 3)) << "an empty hit is refused";
}

TEST_F(AnalyticsHitsTest, QueueThatCannotBeSavedKeepsItsHitsInMemory)
{
    // The queue's folder is a file: nothing can be written below it.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs below a regular file, so its folder cannot be made and nothing can be saved.
    HitQueue queue(dir.filePath("blocked/hits.queue"));
    // append reports the failed write but keeps the hit, so the size is 1.
    EXPECT_FALSE(queue.append("hit=1", 1));
    EXPECT_EQ(queue.size(), 1);
}

} // namespace
