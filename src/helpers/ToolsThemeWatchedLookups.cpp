// Two questions about the current profile's watched list: where a series was left, and whether
// an episode counts as watched to the end.

#include "helpers/Tools.h"

#include "helpers/TVUtils.h"
#include "store/DataHandler.h"
#include "store/WatchedEpisode.h"

#include <cmath>
#include <limits>

namespace {

// Whole seconds towards zero, kept inside the 32-bit range (not a number counts as 0).
std::int32_t truncatedSeconds(float seconds)
{
    if (std::isnan(seconds))
        return 0;
    const double whole = std::trunc(double(seconds));
    if (whole >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

} // namespace

std::shared_ptr<WatchedEpisode> Tools::isSeriesInWatchedList(const std::optional<QString>& seriesId)
{
    if (!seriesId || seriesId->isEmpty())
        return nullptr;
    // Newest first, so the answer is the episode of the series the child watched last.
    for (const auto& episode : DataHandler::sharedDataHandler().getAllWatchedEpisodes()) {
        if (episode->seriesId() == seriesId)
            return episode;
    }
    return nullptr;
}

bool Tools::isProgramFullyWatched(float duration, float watchedTime)
{
    return TVUtils::programWithRuntime(truncatedSeconds(duration / 1000.0f), truncatedSeconds(watchedTime));
}
