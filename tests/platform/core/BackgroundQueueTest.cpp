#include "model/QtPrinters.h"  // readable Qt values in failure messages
#include "platform/core/BackgroundQueue.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>

using platform::BackgroundQueue;

namespace {

// The names the quit is told of, from whichever thread asked for the write.
class AskedAfterTheWait {
public:
    std::function<void(const QString&)> handler()
    {
        return [this](const QString& name) {
            const std::lock_guard lock(mutex_);
            names_ << name;
        };
    }
    QStringList names() const
    {
        const std::lock_guard lock(mutex_);
        return names_;
    }

private:
    mutable std::mutex mutex_;
    QStringList names_;
};

// A queue that goes on after a quit's wait: it takes writes again once the test is over. What
// the quit is told of outlasts any write asked for until then.
class BackgroundQueueAtQuit : public ::testing::Test {
protected:
    void TearDown() override
    {
        ASSERT_TRUE(BackgroundQueue::waitForIdle());
        BackgroundQueue::takeWritesAgainForTests();
    }

    AskedAfterTheWait asked;
};

} // namespace

// At a quit the reads that have not started are dropped: destroyed unrun, never to run later.
// A write goes on its own threads meanwhile, though every read thread is held.
TEST_F(BackgroundQueueAtQuit, UnstartedReadsAreDroppedWhileWritesGoOn)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started { 0 };
    const auto capture = std::make_shared<int>(0);  // held by every read's work
    constexpr int reads = 256;
    for (int i = 0; i < reads; ++i)
        BackgroundQueue::run([released, &started, capture] {
            ++started;
            released.wait();
        });
    std::atomic<bool> written { false };
    BackgroundQueue::write("written while reads are held", [&] { written = true; });

    BackgroundQueue::dropPendingReads();
    const BackgroundQueue::WritesAtQuit writes = BackgroundQueue::waitForWrites(30000);
    EXPECT_FALSE(writes.ranOut);
    EXPECT_EQ(writes.cut, QStringList());
    EXPECT_TRUE(written);

    release.set_value();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());
    EXPECT_LT(started, reads);
    EXPECT_EQ(capture.use_count(), 1);
}

// A read may queue a write (a downloaded picture, once decoded, is stored): waiting for idle
// takes in that write too.
TEST(BackgroundQueue, WaitingForIdleTakesInAWriteQueuedByARead)
{
    std::atomic<bool> written { false };
    BackgroundQueue::run([&] {
        QThread::msleep(20);
        BackgroundQueue::write("stored once decoded", [&] {
            QThread::msleep(20);
            written = true;
        });
    });
    ASSERT_TRUE(BackgroundQueue::waitForIdle());
    EXPECT_TRUE(written);
}

// A read under way as the quit's wait ends (a picture being decoded) may queue its write a moment
// later: the wait, done in time, cut nothing; the write is not started and the quit is told its
// name.
TEST_F(BackgroundQueueAtQuit, AWriteAskedAfterTheWaitIsNotStartedAndIsNamed)
{
    std::promise<void> release;
    std::atomic<bool> written { false };
    BackgroundQueue::run([released = release.get_future().share(), &written] {
        released.wait();
        BackgroundQueue::write("stored once decoded", [&written] { written = true; });
    });

    const BackgroundQueue::WritesAtQuit writes = BackgroundQueue::waitForWrites(30000, asked.handler());
    release.set_value();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());

    EXPECT_FALSE(writes.ranOut);
    EXPECT_EQ(writes.cut, QStringList());
    EXPECT_EQ(asked.names(), QStringList { "stored once decoded" });
    EXPECT_FALSE(written);
}

// A wait that runs out cuts what was queued or under way then (two writes at a time run; the third
// is queued behind them), and lasted at least its limit; a write asked for after it is not one
// of them, and is not started.
TEST_F(BackgroundQueueAtQuit, AWaitThatRunsOutCutsWhatWasUnfinishedThen)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const QStringList held { "under way 1", "under way 2", "queued" };
    for (const QString& name : held)
        BackgroundQueue::write(name, [released] { released.wait(); });

    const BackgroundQueue::WritesAtQuit writes = BackgroundQueue::waitForWrites(50, asked.handler());
    std::atomic<bool> lateWritten { false };
    BackgroundQueue::write("asked later", [&lateWritten] { lateWritten = true; });
    release.set_value();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());

    EXPECT_TRUE(writes.ranOut);
    EXPECT_EQ(writes.cut, held);
    EXPECT_GE(writes.waitedMs, 50);
    EXPECT_EQ(asked.names(), QStringList { "asked later" });
    EXPECT_FALSE(lateWritten);
}
