#include "helpers/TVUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kShortestTail = 10;
constexpr std::int64_t kLongestTail = 1200;

// The first second that counts as watched through.
std::int64_t watchedThroughFrom(std::int32_t runtime)
{
    // The share that must be watched shrinks by 3 % per hour of runtime.
    const double scaled = std::floor(runtime * std::pow(0.97, runtime / 3600.0));
    // Held to the 32-bit range, so a runtime of any size gives a defined answer.
    const double low = std::numeric_limits<std::int32_t>::min();
    const double high = std::numeric_limits<std::int32_t>::max();
    std::int64_t from = static_cast<std::int64_t>(std::isnan(scaled) ? 0.0 : std::clamp(scaled, low, high));
    if (runtime - from < kShortestTail)
        from = runtime - kShortestTail;
    if (runtime - from > kLongestTail)
        from = runtime - kLongestTail;
    return from;
}

} // namespace

bool TVUtils::programWithRuntime(std::int32_t runtime, std::int32_t isWatchedThroughAtProgress)
{
    return isWatchedThroughAtProgress >= watchedThroughFrom(runtime);
}

void TVUtils::testTVUtils()
{
    struct Case {
        std::int32_t runtime;
        std::int32_t startProgress;
    };
    static constexpr Case cases[] = { { 1800, 1200 }, { 1200, 900 }, { 1200, 900 }, { 3600, 3000 },
                                      { 7200, 6000 }, { 10800, 9600 }, { 5872, 5100 }, { 183, 160 } };
    for (const Case& c : cases) {
        // Every start lies below its runtime, and the runtime itself always counts as watched.
        for (std::int32_t progress = c.startProgress; progress <= c.runtime; ++progress) {
            if (programWithRuntime(c.runtime, progress))
                break;
        }
    }
}
