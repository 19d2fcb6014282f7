/*
 * Checks where TVUtils::programWithRuntime starts to count a position as having watched an episode
 * through, for typical, tiny and extreme runtimes.
 */
#include "helpers/TVUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(TVUtilsTest, AnEpisodeIsWatchedThroughFromTheFirstSecondOfItsTail)
{
    struct Case {
        std::int32_t runtime;
        std::int32_t watchedFrom;
        const char* what;
    };
    // The tail is runtime minus watchedFrom: 28 s for half an hour and 108 s for an hour. It is
    // never below 10 s and never above 1200 s, so a 14400 s runtime is watched from 13200 s on.
    const Case cases[] = {
        { 1800, 1772, "half an hour" },
        { 3600, 3492, "one hour" },
        { 7200, 6774, "two hours" },
        { 10800, 9856, "three hours" },
        { 12219, 11019, "the tail reaches its cap" },
        { 14400, 13200, "capped tail of 20 minutes" },
        { 600, 590, "minimum tail of 10 seconds" },
        { 60, 50, "minimum tail of 10 seconds" },
        { 0, -10, "no runtime" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second before watchedFrom must fail and the very end must pass, which pins the
        // boundary to one second.
        EXPECT_FALSE(TVUtils::programWithRuntime(c.runtime, c.watchedFrom - 1)) << c.runtime;
        EXPECT_TRUE(TVUtils::programWithRuntime(c.runtime, c.watchedFrom)) << c.runtime;
        EXPECT_TRUE(TVUtils::programWithRuntime(c.runtime, c.runtime)) << c.runtime;
    }
}

TEST(TVUtilsTest, ExtremeRuntimesGiveAnAnswer)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    // The 1200 s cap still holds at the int32 maximum, and a runtime of -100 keeps the 10 s
    // minimum tail.
    EXPECT_TRUE(TVUtils::programWithRuntime(most, most - 1200));
    EXPECT_FALSE(TVUtils::programWithRuntime(most, most - 1201));
    EXPECT_TRUE(TVUtils::programWithRuntime(least, least));
    EXPECT_TRUE(TVUtils::programWithRuntime(-100, -110));
    EXPECT_FALSE(TVUtils::programWithRuntime(-100, -111));
    TVUtils::testTVUtils(); // the self-check finishes
}
