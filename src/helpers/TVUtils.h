#pragma once

#include <cstdint>

// When an episode counts as watched to the end. The closing credits and the tail of a long
// programme are often skipped, so the last part of the runtime counts as watched too: at least
// 10 seconds, at most 20 minutes, growing with the runtime in between.
class TVUtils {
public:
    TVUtils() = delete;

    // Whether a programme of `runtime` seconds counts as watched through once the child has
    // reached `isWatchedThroughAtProgress` seconds.
    static bool programWithRuntime(std::int32_t runtime, std::int32_t isWatchedThroughAtProgress);

    // A self-check kept for development: steps through the progress of a few typical runtimes
    // until each counts as watched through. Reports nothing.
    static void testTVUtils();
};
