#include "platform/core/BackgroundQueue.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <future>
#include <memory>

using platform::BackgroundQueue;

// At a quit the reads that have not started are dropped: destroyed unrun, never to run later.
// A write goes on its own threads meanwhile, though every read thread is held.
TEST(BackgroundQueue, AtAQuitUnstartedReadsAreDroppedWhileWritesGoOn)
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
    EXPECT_EQ(BackgroundQueue::waitForWrites(30000), QStringList());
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
