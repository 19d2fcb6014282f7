#pragma once

#include <optional>

namespace platform::media {

// Whether the play head of a seek under way has arrived at the seek's target, or the pipeline
// lost the seek (it plays on where it was) and the seek must be asked again.
// - A programme's seek lands on its target and plays on from there: its play head has arrived
//   from programmeLandingSeconds before the target to as far past it as it can have played since
//   the seek was asked (at the rate, and at least at normal speed: a paused player may have been
//   started since), and programmeLandingSeconds more. A seek lost while the pipeline settles on
//   its first variant leaves the play head a second or so from the start: before the nearest
//   place a programme is resumed at, so it is never taken for one that landed.
// - A live channel's play head is only known roughly (its pipeline jumps to its edge when it
//   first finds it): a live seek has arrived once the play head is known and within
//   liveReachSeconds of its target, however long ago it was asked.
struct SeekArrival {
    static constexpr double programmeLandingSeconds = 1;
    static constexpr double liveReachSeconds = 15;

    double target = 0;
    bool live = false;

    // `position` is empty while the pipeline has not yet found its play head; a negative time
    // since the seek was asked counts as none.
    bool hasArrived(std::optional<double> position, double secondsSinceAsked, double rate) const;
};

} // namespace platform::media
