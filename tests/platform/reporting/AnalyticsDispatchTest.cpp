/*
 * Tests the analytics reporter end to end against the loopback catalogue server. Trackers add hits
 * to a queue file in a temporary folder. On each dispatch round, by default every 20 seconds of
 * the test loop's virtual clock, the reporter posts up to 20 queued hits as one batch, one encoded
 * hit per line. The batch goes to the batch address beside the collect endpoint taken from the
 * settings. Hits leave the queue only after a successful answer, and each carries qt, its
 * milliseconds in the queue. The client id and queue outlive a reporter, and an uncaught exception
 * is queued as a fatal hit.
 */
#include <gtest/gtest.h>

#include "catalogue/routes/ReportingRoutes.h"
#include "platform/core/Settings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/reporting/AnalyticsReporter.h"
#include "platform/reporting/MeasurementProtocol.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

using namespace platform::reporting;
namespace mp = platform::reporting::MeasurementProtocol;

namespace {

// The reporter against the loopback collector, on the virtual clock. The endpoint comes from
// the settings, as in the app: "/collect", whose batches go to "/batch".
class AnalyticsDispatchTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        catalogue::addReportingRoutes(server);
        platform::Settings::instance().setValue("analyticsEndpoint", url("/collect").toString());
        loop = std::make_unique<TestLoop>();  // before the reporter, whose timer runs on it
        reporter = makeReporter();
    }
    void TearDown() override
    {
        // The reporter goes before the loop its timer runs on, the reverse of SetUp.
        reporter.reset();
        loop.reset();
        CatalogueServerTest::TearDown();
    }

    std::unique_ptr<AnalyticsReporter> makeReporter(int capacity = HitQueue::defaultCapacity)
    {
        AnalyticsReporter::Options options;
        // Every reporter made here uses this path, so a new one reads the hits an earlier one
        // left.
        options.queueFilePath = dir.filePath("Library/analytics-hits.queue");
        options.userDefaults = &defaults;
        options.httpClient = &http;
        options.queueCapacity = capacity;
        return std::make_unique<AnalyticsReporter>(options);
    }

    QList<catalogue::LoggedRequest> batches() const { return server.requestsTo("/batch"); }
    // The hits of one batch, decoded, in the order they were sent.
    static QList<QVariantMap> hitsIn(const catalogue::LoggedRequest& batch)
    {
        QList<QVariantMap> hits;
        for (const QByteArray& line : batch.body.split('\n'))
            hits.append(mp::decode(line));
        return hits;
    }
    // Runs real events until `count` batches have arrived and no send is under way.
    bool waitForBatches(qsizetype count)
    {
        // Waiting for isDispatching() to turn false means the queue already shows the outcome of
        // the send when the test reads it.
        return loop->runUntil([&] { return batches().size() >= count && !reporter->isDispatching(); });
    }
    void sendEvents(MeasurementTracker& tracker, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(tracker.send(mp::event("c", "a", QString::number(i))));
    }

    QTemporaryDir dir;
    platform::UserDefaults defaults { dir.filePath("defaults.plist") };
    platform::net::HttpClient http;
    std::unique_ptr<TestLoop> loop;
    std::unique_ptr<AnalyticsReporter> reporter;
};

TEST_F(AnalyticsDispatchTest, QueuedHitsGoOutTogetherEveryTwentySeconds)
{
    const auto tracker = reporter->trackerWithTrackingId("demo-tracking-id");
    tracker->set("&an", "Pobbo iOS");
    tracker->set("&cd", "Player");
    ASSERT_TRUE(tracker->send(mp::screenView()));
    // The screen view is queued at 0 s and the event at 5 s.
    loop->advance(5);
    QVariantMap start = mp::event("Player", "Start time", "FromStart");
    mp::setCustomDimension(start, 1, "prf:MSUI12345678");
    mp::setCustomDimension(start, 2, "Title");
    ASSERT_TRUE(tracker->send(start));

    loop->advance(14.9);
    // At 19.9 s no round has run, and 0.3 s of real events confirms nothing went out early.
    EXPECT_FALSE(loop->runUntil([&] { return !batches().isEmpty(); }, 0.3)) << "nothing before 20 seconds";
    EXPECT_EQ(server.requestsTo("/collect").size(), 0);

    loop->advance(0.1);
    ASSERT_TRUE(waitForBatches(1));
    const catalogue::LoggedRequest batch = batches().first();
    EXPECT_EQ(batch.method, "POST");
    const QList<QVariantMap> hits = hitsIn(batch);
    ASSERT_EQ(hits.size(), 2);
    const QString clientId = reporter->clientId();
    // qt 20000 is the 0 to 20 s wait. The fields set as "&an" and "&cd" are sent without the '&'.
    EXPECT_EQ(hits[0], (QVariantMap { { "v", "1" }, { "tid", "demo-tracking-id" }, { "cid", clientId },
                                      { "t", "screenview" }, { "an", "Pobbo iOS" }, { "cd", "Player" },
                                      { "qt", "20000" } }));
    EXPECT_EQ(hits[1].value("t"), "event");
    EXPECT_EQ(hits[1].value("ec"), "Player");
    EXPECT_EQ(hits[1].value("ea"), "Start time");
    EXPECT_EQ(hits[1].value("el"), "FromStart");
    EXPECT_EQ(hits[1].value("cd"), "Player") << "the screen name stays on the tracker";
    EXPECT_EQ(hits[1].value("cd1"), "prf:MSUI12345678");
    EXPECT_EQ(hits[1].value("cd2"), "Title");
    EXPECT_EQ(hits[1].value("qt"), "15000");
    EXPECT_TRUE(reporter->queue().isEmpty());

    // The next round finds nothing to send; a later hit goes with the round after it.
    loop->advance(20);
    // The 40 s round ran before this hit was queued, so it waits for the 60 s round.
    tracker->send(mp::screenView());
    EXPECT_FALSE(loop->runUntil([&] { return batches().size() > 1; }, 0.3));
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(2));
    EXPECT_EQ(hitsIn(batches()[1]).size(), 1);
}

TEST_F(AnalyticsDispatchTest, FailedSendKeepsTheHitsForTheNextRound)
{
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    sendEvents(*tracker, 3);
    // Every POST to /batch answers 503 until the canned answer is removed.
    server.setCannedAnswers("POST", "/batch", { catalogue::Answer::text("busy", "text/plain", 503) });

    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(reporter->queue().size(), 3);

    server.removeCannedAnswer("POST", "/batch");
    // Queued at 20 s, after the failed round, with the label "0" again.
    sendEvents(*tracker, 1);
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(2));
    EXPECT_TRUE(reporter->queue().isEmpty());
    const QList<QVariantMap> retried = hitsIn(batches()[1]);
    ASSERT_EQ(retried.size(), 4);
    QStringList labels;
    for (const QVariantMap& hit : retried)
        labels.append(hit.value("el").toString());
    EXPECT_EQ(labels, (QStringList { "0", "1", "2", "0" }));
    // Queued at 0 s and sent at 40 s, so qt counts the failed round too.
    EXPECT_EQ(retried[0].value("qt"), "40000") << "dated to when the hit was made";
}

TEST_F(AnalyticsDispatchTest, UnreachableCollectorKeepsTheHits)
{
    platform::Settings::instance().setValue("analyticsEndpoint", "http://127.0.0.1:1/collect");
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    // The endpoint is read when the round runs, not when the reporter was made.
    sendEvents(*tracker, 2);
    loop->advance(20);
    EXPECT_TRUE(loop->runUntil([&] { return !reporter->isDispatching(); }));
    EXPECT_EQ(reporter->queue().size(), 2);

    // With an empty endpoint the round starts no send at all.
    platform::Settings::instance().setValue("analyticsEndpoint", "");
    loop->advance(20);
    EXPECT_FALSE(reporter->isDispatching()) << "no endpoint, no send";
    EXPECT_EQ(reporter->queue().size(), 2);
}

TEST_F(AnalyticsDispatchTest, ALongQueueGoesOutInBatchesOfTwentyInOrder)
{
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    // All 45 hits are due in the same round, which sends them as 20, 20 and 5 in queue order.
    sendEvents(*tracker, 45);
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(3));
    QStringList labels;
    QList<qsizetype> sizes;
    for (const auto& batch : batches()) {
        sizes.append(hitsIn(batch).size());
        for (const QVariantMap& hit : hitsIn(batch))
            labels.append(hit.value("el").toString());
    }
    EXPECT_EQ(sizes, (QList<qsizetype> { 20, 20, 5 }));
    ASSERT_EQ(labels.size(), 45);
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(labels[i], QString::number(i));
    EXPECT_TRUE(reporter->queue().isEmpty());
}

TEST_F(AnalyticsDispatchTest, BoundedQueueLosesOnlyTheOldestWhileTheCollectorIsDown)
{
    // Replaces the fixture's reporter with one over the same file whose queue holds at most 5
    // hits.
    reporter = makeReporter(5);
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    server.setCannedAnswers("POST", "/batch", { catalogue::Answer::text("down", "text/plain", 500) });
    sendEvents(*tracker, 4);
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    // Hits 0 to 3 failed to send, and these four bring the total to 8, so the 3 oldest, 0 to 2,
    // are dropped.
    for (int i = 4; i < 8; ++i)
        tracker->send(mp::event("c", "a", QString::number(i)));
    EXPECT_EQ(reporter->queue().size(), 5);
    EXPECT_EQ(reporter->queue().droppedCount(), 3);

    server.removeCannedAnswer("POST", "/batch");
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(2));
    QStringList labels;
    for (const QVariantMap& hit : hitsIn(batches()[1]))
        labels.append(hit.value("el").toString());
    EXPECT_EQ(labels, (QStringList { "3", "4", "5", "6", "7" }));
}

TEST_F(AnalyticsDispatchTest, HitsAndClientIdOutliveTheProcess)
{
    reporter->setDispatchInterval(0);  // this "run" ends before sending
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    sendEvents(*tracker, 2);
    const QString clientId = reporter->clientId();
    EXPECT_FALSE(clientId.isEmpty());
    // This run ends with both hits still queued on disk.
    reporter.reset();

    // Makes defaults pick up the client id the first reporter stored.
    defaults.reloadFromDisk();
    reporter = makeReporter();
    EXPECT_EQ(reporter->clientId(), clientId);
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    const QList<QVariantMap> hits = hitsIn(batches().first());
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].value("cid"), clientId);
}

TEST_F(AnalyticsDispatchTest, ManualDispatchWhenTheIntervalIsOff)
{
    reporter->setDispatchInterval(0);
    sendEvents(*reporter->trackerWithTrackingId("UA-1"), 1);
    // With interval 0 no round runs by itself, even after 60 s.
    loop->advance(60);
    EXPECT_FALSE(loop->runUntil([&] { return !batches().isEmpty(); }, 0.3));
    reporter->dispatch();
    ASSERT_TRUE(waitForBatches(1));

    // A nonzero interval starts timed rounds again, here every 5 s.
    reporter->setDispatchInterval(5);
    sendEvents(*reporter->trackerWithTrackingId("UA-1"), 1);
    loop->advance(5);
    ASSERT_TRUE(waitForBatches(2));
}

// An exception nobody catches ends the process; the reporter writes it into the queue first,
// and the next start sends it.
TEST_F(AnalyticsDispatchTest, UncaughtExceptionIsQueuedAsAFatalHit)
{
    reporter->setDispatchInterval(0);
    const auto tracker = reporter->trackerWithTrackingId("UA-1");
    tracker->set("&cd", "Player");
    // The fatal hit takes this default tracker's fields, here its tracking id and screen name.
    reporter->setDefaultTracker(tracker);

    // The child carries the reporter and dies of the exception; the parent survives to check what
    // was queued.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        reporter->setTrackUncaughtExceptions(true);
        const std::function<void()> work = [] { throw std::runtime_error("stream ended twice"); };
        // An exception leaving a noexcept function calls std::terminate, which aborts the child.
        // The reporter's handler must write the hit before that.
        [&work]() noexcept { work(); }();
        // Reached only if nothing was thrown; _exit skips destructors and exit handlers in the
        // child.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);

    reporter = makeReporter();
    loop->advance(20);
    ASSERT_TRUE(waitForBatches(1));
    const QList<QVariantMap> hits = hitsIn(batches().first());
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].value("t"), "exception");
    EXPECT_EQ(hits[0].value("exf"), "1");
    // exd holds the exception's type name, a colon and its what() text.
    EXPECT_EQ(hits[0].value("exd"), "std::runtime_error: stream ended twice");
    EXPECT_EQ(hits[0].value("cd"), "Player");
    EXPECT_EQ(hits[0].value("tid"), "UA-1");
}

} // namespace
