#include <gtest/gtest.h>

#include "platform/media/SeekArrival.h"

#include <optional>
#include <string>

using namespace platform::media;

namespace {

TEST(SeekArrivalTest, TellsASeekThatLandedFromOneThePipelineLost)
{
    struct Case {
        std::string what;
        bool live;
        double target;
        std::optional<double> position;
        double sinceAsked;
        double rate;
        bool arrived;
    };
    const Case cases[] = {
        // A programme.
        {"on its target", false, 462, 462.0, 0.2, 1, true},
        {"on the key frame just before its target", false, 462, 461.2, 0.2, 1, true},
        {"still where it played right after the seek", false, 462, 30.0, 0.1, 1, false},
        {"just short of its target right after the seek", false, 462, 460.5, 0.1, 1, false},
        {"played on at normal speed since", false, 100, 102.4, 1.5, 1, true},
        {"played on at double speed since", false, 100, 106.9, 3, 2, true},
        {"further on than double speed can have played", false, 100, 107.5, 3, 2, false},
        {"far on after the time allowed", false, 100, 130.0, 1.5, 1, false},
        {"far back after the time allowed", false, 100, 20.0, 6, 1, false},
        {"a clock that went back allows no playing on", false, 100, 101.5, -3, 1, false},
        {"not yet found its play head", false, 100, std::nullopt, 1.5, 1, false},
        // Paused: on the target, not short of it; and as far on as normal speed allows, since the
        // player may have been started after the seek was asked.
        {"paused on its target", false, 100, 100.0, 1.5, 0, true},
        {"paused back at the start", false, 100, 0.0, 1.5, 0, false},
        {"paused, started since the seek", false, 100, 102.4, 1.5, 0, true},
        // Resumed a few seconds in: a seek lost as the pipeline settles on its first variant
        // leaves the play head a second or so from the start, which is not the place.
        {"resume at 5 s landed", false, 5, 5.0, 0.3, 1, true},
        {"resume at 5 s landed and played on", false, 5, 6.4, 1.5, 1, true},
        {"resume at 5 s lost near the start", false, 5, 1.2, 1.5, 1, false},
        {"resume at 7 s landed", false, 7, 7.5, 0.6, 1, true},
        {"resume at 7 s lost near the start", false, 7, 2.0, 1.5, 1, false},
        // A live channel: only roughly known, however long ago the seek was asked.
        {"live, play head not found yet", true, 3600, std::nullopt, 1.5, 1, false},
        {"live, near its target", true, 3600, 3588.0, 1.5, 1, true},
        {"live, played on well within reach", true, 3600, 3614.0, 60, 1, true},
        {"live, back at its edge a minute on", true, 3600, 3660.0, 1.5, 1, false},
        {"live, paused near its target", true, 3600, 3590.0, 1.5, 0, true},
        // Asked for the edge while already playing at it: the target is where it plays.
        {"live, at its edge", true, 7200, 7200.0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ((SeekArrival{c.target, c.live}.hasArrived(c.position, c.sinceAsked, c.rate)), c.arrived);
    }
}

} // namespace
