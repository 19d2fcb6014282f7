/*
 * Tests Tools::delayCallback. It runs a callback once, after a delay in seconds on the TestLoop's
 * virtual clock, and returns a platform::DelayedCall handle that reports whether the call is
 * pending and can cancel it. An owner, given as a shared_ptr or a QObject pointer, is watched but
 * not kept alive, and the callback is skipped once the owner is gone.
 */
#include <gtest/gtest.h>

#include "helpers/Tools.h"
#include "support/TestLoop.h"

#include <QObject>

#include <memory>

namespace {

TEST(DelayedCallbackTest, RunsOnceAfterTheDelay)
{
    TestLoop loop;
    const auto owner = std::make_shared<int>(0);
    int runs = 0;
    Tools::delayCallback([&runs] { ++runs; }, 1.0, owner);
    // 0.999 and then 0.001 add up to exactly 1.0, the first moment at which the callback runs.
    loop.advance(0.999);
    EXPECT_EQ(runs, 0);
    loop.advance(0.001);
    EXPECT_EQ(runs, 1);
    loop.advance(10);
    EXPECT_EQ(runs, 1);
}

TEST(DelayedCallbackTest, WithoutAnOwnerRunsOnceUnlessCancelled)
{
    TestLoop loop;
    int runs = 0;
    const platform::DelayedCall kept = Tools::delayCallback([&runs] { ++runs; }, 1.0);
    // This call runs at advance(0), before the others, even though its handle was dropped at once.
    Tools::delayCallback([&runs] { runs += 10; }, -3); // no handle kept; a negative delay is none
    platform::DelayedCall cancelled = Tools::delayCallback([&runs] { runs += 100; }, 0.5);
    EXPECT_TRUE(kept.isPending());
    cancelled.cancel();

    loop.advance(0);
    EXPECT_EQ(runs, 10);
    loop.advance(0.999);
    EXPECT_EQ(runs, 10);
    loop.advance(0.001);
    EXPECT_EQ(runs, 11);
    EXPECT_FALSE(kept.isPending());
    loop.advance(10);
    EXPECT_EQ(runs, 11);

    // An empty callback schedules nothing.
    EXPECT_FALSE(Tools::delayCallback({}, 0.5).isPending());
}

TEST(DelayedCallbackTest, NeverRunsAfterItsOwnerIsGone)
{
    TestLoop loop;
    int runs = 0;
    auto screen = std::make_shared<QString>("screen");
    auto object = std::make_unique<QObject>();
    Tools::delayCallback([&runs] { ++runs; }, 0.5, screen);
    Tools::delayCallback([&runs] { ++runs; }, 0.5, object.get());
    screen.reset();
    object.reset();
    loop.advance(1);
    EXPECT_EQ(runs, 0);

    // No owner at all, or no callback: nothing is scheduled.
    EXPECT_FALSE(Tools::delayCallback([&runs] { ++runs; }, 0.5, static_cast<const QObject*>(nullptr)).isPending());
    EXPECT_FALSE(Tools::delayCallback({}, 0.5, std::make_shared<int>(0)).isPending());
}

TEST(DelayedCallbackTest, OwnerIsNotKeptAliveByTheCall)
{
    TestLoop loop;
    auto owner = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = owner;
    // The handle stays pending after its owner is gone, until its time comes; after that it is no
    // longer pending.
    const platform::DelayedCall call = Tools::delayCallback([] { }, 5, owner);
    owner.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(call.isPending());
    loop.advance(5);
    EXPECT_FALSE(call.isPending());
}

} // namespace
