/*
 * Decides from the play head, the time since asking and the rate whether a seek under way has
 * landed; it keeps no state.
 */
#include "platform/media/SeekArrival.h"

#include <algorithm>
#include <cmath>

namespace platform::media {

bool SeekArrival::hasArrived(std::optional<double> position, double secondsSinceAsked, double rate) const
{
    if (!position)
        return false;
    if (live)
        return std::abs(*position - target) <= liveReachSeconds;
    // With target 120, asked 3 s ago while paused, 3 s have played on, so 119 to 124 counts as
    // arrived.
    const double playedOn = std::max(0.0, secondsSinceAsked) * std::max(1.0, rate);
    return *position >= target - programmeLandingSeconds && *position <= target + playedOn + programmeLandingSeconds;
}

} // namespace platform::media
