/*
 * Tests the main loop's clock, timers, delayed calls and cross-thread posting. Most tests build a
 * TestLoop, which replaces the wall clock with a virtual one. That clock moves only when advance
 * is called, and it runs whatever falls due along the way in due order. Destroying the TestLoop
 * drops everything it still holds. One test runs on the real clock and event loop, and one checks
 * that held clocks freeze the reported time.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"
#include "platform/core/MainLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <optional>

using namespace platform;

TEST(MainLoop, VirtualClockFiresTimersAndDelayedCallsInTimeOrder)
{
    TestLoop loop;
    const QDateTime start = loop.now();
    std::vector<std::pair<QString, qint64>> fired;
    // Records each firing with its offset from start in milliseconds, read from the loop clock
    // when the call runs.
    auto stamp = [&](const QString& what) { fired.emplace_back(what, start.msecsTo(MainLoop::now())); };

    // Delays are in seconds. Calls run in order of due time, not of scheduling, so c0, scheduled
    // last, runs first.
    DelayedCall::after(3, [&] { stamp("c3"); });
    auto repeating = Timer::scheduled(2, true, [&](Timer&) { stamp("r"); });
    DelayedCall::after(1, [&] { stamp("c1"); });
    DelayedCall::after(0, [&] { stamp("c0"); });

    loop.advance(5);
    // Invalidated at 5 seconds, the repeating timer misses its 6-second firing, so only 2000 and
    // 4000 appear and the next 10 seconds add nothing.
    repeating->invalidate();
    loop.advance(10);

    const std::vector<std::pair<QString, qint64>> expected{
        {"c0", 0}, {"c1", 1000}, {"r", 2000}, {"c3", 3000}, {"r", 4000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(start.msecsTo(loop.now()), 15000);
}

TEST(MainLoop, CancelledCallsAndInvalidatedTimersNeverRun)
{
    TestLoop loop;
    int calls = 0;
    auto call = DelayedCall::after(1, [&] { ++calls; });
    // Copies share one pending call, so cancelling the copy cancels the original.
    auto copy = call;
    EXPECT_TRUE(call.isPending());
    copy.cancel();
    EXPECT_FALSE(call.isPending());

    auto timer = Timer::scheduled(1, false, [&](Timer&) { ++calls; });
    EXPECT_TRUE(timer->isValid());
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());

    loop.advance(5);
    EXPECT_EQ(calls, 0);
}

TEST(MainLoop, OneShotTimerInvalidatesItselfAndLoopKeepsUnownedTimerAlive)
{
    TestLoop loop;
    int calls = 0;
    // The returned shared pointer is dropped at once, so only the loop keeps the timer alive until
    // it fires.
    std::weak_ptr<Timer> weak = Timer::scheduled(2, false, [&](Timer&) { ++calls; });
    EXPECT_FALSE(weak.expired()) << "the loop holds a scheduled timer";
    loop.advance(1.999);
    EXPECT_EQ(calls, 0);
    loop.advance(0.001);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired()) << "a fired one-shot timer is released";
}

TEST(MainLoop, TimerInvalidatedFromItsOwnActionStopsRepeating)
{
    TestLoop loop;
    int calls = 0;
    // Fires at 1, 2 and 3 seconds; the invalidate on the third call prevents the seven later
    // firings.
    Timer::scheduled(1, true, [&](Timer& timer) {
        if (++calls == 3)
            timer.invalidate();
    });
    loop.advance(10);
    EXPECT_EQ(calls, 3);
}

TEST(MainLoop, WorkScheduledDuringAdvanceRunsWhenDue)
{
    TestLoop loop;
    std::vector<int> order;
    // This runs at 1 second. The 0.5-second call falls due at 1.5 and runs within this advance;
    // the 5-second call falls due at 6 and does not.
    DelayedCall::after(1, [&] {
        order.push_back(1);
        DelayedCall::after(0.5, [&] { order.push_back(2); });
        DelayedCall::after(5, [&] { order.push_back(3); });
    });
    loop.advance(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainLoop, PostFromAnotherThreadRunsOnTheMainThread)
{
    TestLoop loop;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> done{false};
    // Runs off the main thread, and post hands the lambda to the main loop. runUntil pumps the
    // loop until done is set, and ASSERT_TRUE stops the test if it gives up first.
    BackgroundQueue::run([&] {
        EXPECT_FALSE(MainLoop::isMainThread());
        MainLoop::post([&] {
            ranOnMain = MainLoop::isMainThread();
            done = true;
        });
    });
    ASSERT_TRUE(loop.runUntil([&] { return done.load(); }));
    EXPECT_TRUE(ranOnMain);
}

TEST(MainLoop, WallClockTimerFiresThroughTheEventLoop)
{
    // No test loop: the real clock and the event loop drive the timer.
    bool fired = false;
    DelayedCall::after(0.02, [&] { fired = true; });
    const auto deadline = QDateTime::currentDateTimeUtc().addSecs(5);
    // Waits in slices of at most 20 ms until the call fires or five seconds pass.
    while (!fired && QDateTime::currentDateTimeUtc() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(fired);
}

TEST(MainLoop, AHeldClockStandsStillUntilTheOutermostHoldEnds)
{
    {
        // The wall clock.
        std::optional<MainLoop::HeldClock> hold;
        // While the hold lasts, nowSeconds stays fixed even though real time passes; once the hold
        // ends it reads the current time again.
        hold.emplace();
        const double held = MainLoop::nowSeconds();
        QThread::msleep(15);
        EXPECT_EQ(MainLoop::nowSeconds(), held);
        hold.reset();
        EXPECT_GT(MainLoop::nowSeconds(), held);
    }
    TestLoop loop;
    const QDateTime start = loop.now();
    std::optional<MainLoop::HeldClock> outer;
    outer.emplace();
    // The virtual time moves 40 ms during the hold, but reads keep returning the instant the outer
    // hold began until that hold ends.
    MainLoop::instance().setVirtualNow(start.addMSecs(40));
    {
        MainLoop::HeldClock inner;
        EXPECT_EQ(loop.now(), start) << "an inner hold keeps the outer instant";
    }
    EXPECT_EQ(loop.now(), start) << "still held by the outer hold";
    outer.reset();
    EXPECT_EQ(loop.now(), start.addMSecs(40)) << "the clock moved on underneath";
}

TEST(MainLoop, TimerIsNoLongerValidOnceTheTestLoopDropsItsEntry)
{
    std::shared_ptr<Timer> timer;
    {
        TestLoop loop;
        // Destroying the TestLoop drops its entry, which invalidates the timer even though this
        // handle still owns it.
        timer = Timer::scheduled(1, true, [](Timer&) { });
        EXPECT_TRUE(timer->isValid());
    }
    EXPECT_FALSE(timer->isValid());
}

TEST(MainLoop, DroppingTheTestLoopReleasesTimersHeldOnlyByTheLoop)
{
    std::weak_ptr<Timer> released;
    {
        TestLoop loop;
        // Neither timer is kept by the test, so the loop is their only owner and destroying it
        // frees them.
        released = Timer::scheduled(1, true, [](Timer&) { });
        Timer::scheduled(2, false, [](Timer&) { });
    }
    EXPECT_TRUE(released.expired());
}
