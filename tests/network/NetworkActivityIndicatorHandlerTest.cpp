/*
 * Tests the shared default network activity indicator: its activity count, when the indicator
 * shows or hides, and that adds from background threads are counted at once while the visible
 * state changes only after posted main-thread work is drained. Each test starts and ends with a
 * zero count and the indicator hidden, because every test acts on the same single handler.
 */
#include "network/NetworkActivityIndicatorHandler.h"

#include "platform/core/MainLoop.h"

#include "TestLoop.h"

#include <gtest/gtest.h>

namespace {

class NetworkActivityIndicatorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zeroing the count and then removing at zero hides any indicator left on, as the second
        // test shows; draining then runs any change still posted to the main loop.
        handler.setNumberOfActivities(0);
        handler.removeActivity(); // hides the indicator
        loop.drainPosted();
    }
    // Teardown reuses the same reset, so no count or visible indicator outlives the test.
    void TearDown() override { SetUp(); }

    TestLoop loop;
    // A reference, not a copy: every test shares the one default handler, which is why the reset
    // is needed.
    NetworkActivityIndicatorHandler& handler = NetworkActivityIndicatorHandler::defaultIndicator();
};

} // namespace

TEST_F(NetworkActivityIndicatorHandlerTest, IndicatorStaysOnUntilTheLastActivityEnds)
{
    handler.addActivity();
    handler.addActivity();
    EXPECT_EQ(handler.numberOfActivities(), 2u);
    EXPECT_TRUE(handler.isNetworkActivityIndicatorVisible());

    handler.removeActivity();
    EXPECT_EQ(handler.numberOfActivities(), 1u);
    EXPECT_TRUE(handler.isNetworkActivityIndicatorVisible());

    handler.removeActivity();
    EXPECT_EQ(handler.numberOfActivities(), 0u);
    EXPECT_FALSE(handler.isNetworkActivityIndicatorVisible());

    // A third remove, with the count already 0, checks the lower bound.
    handler.removeActivity();
    EXPECT_EQ(handler.numberOfActivities(), 0u) << "the count never goes below 0";
    EXPECT_FALSE(handler.isNetworkActivityIndicatorVisible());
}

TEST_F(NetworkActivityIndicatorHandlerTest, RemoveAtZeroHidesAnIndicatorLeftOn)
{
    handler.addActivity();
    handler.setNumberOfActivities(0); // the plain accessor leaves the indicator alone
    EXPECT_TRUE(handler.isNetworkActivityIndicatorVisible());
    // The count is already 0 here, yet removing still hides the indicator, so the hide does not
    // depend on the count having just dropped from 1.
    handler.removeActivity();
    EXPECT_FALSE(handler.isNetworkActivityIndicatorVisible());
}

TEST_F(NetworkActivityIndicatorHandlerTest, ActivityFromOtherThreadsIsCountedAndShownOnTheMainThread)
{
    // Four threads of 500 adds must total exactly 2000; a lost concurrent add would show as a
    // smaller count.
    constexpr int perThread = 500;
    for (int thread = 0; thread < 4; ++thread) {
        platform::BackgroundQueue::run([this] {
            for (int i = 0; i < perThread; ++i)
                handler.addActivity();
        });
    }
    ASSERT_TRUE(platform::BackgroundQueue::waitForIdle());
    EXPECT_EQ(handler.numberOfActivities(), 4u * perThread);
    EXPECT_FALSE(handler.isNetworkActivityIndicatorVisible()) << "the indicator changes on the main thread only";
    // Running the posted main-thread work is what makes the indicator appear.
    loop.drainPosted();
    EXPECT_TRUE(handler.isNetworkActivityIndicatorVisible());

    // One background task removes all 2000, so the count returns to 0 and the posted hide takes
    // effect once drained.
    platform::BackgroundQueue::run([this] {
        for (int i = 0; i < 4 * perThread; ++i)
            handler.removeActivity();
    });
    ASSERT_TRUE(platform::BackgroundQueue::waitForIdle());
    loop.drainPosted();
    EXPECT_EQ(handler.numberOfActivities(), 0u);
    EXPECT_FALSE(handler.isNetworkActivityIndicatorVisible());
}
