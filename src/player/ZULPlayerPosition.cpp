// Where the play head is and how long the stream, the part and the buffer are (seconds).
#include "player/ZULPlayer.h"

#include "model/Program.h"
#include "player/ZULPlayerItem.h"

#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

double ZULPlayer::currentTime() const
{
    // Until the live stream has loaded, and until the backend knows where its play head is,
    // the play head counts as at the live edge.
    if (isLive_ && !playerStreamHasLoaded_)
        return liveWindowSeconds;
    if (!player_)
        return notANumber;
    const platform::media::Time time = player_->currentTime();
    if (isLive_ && !time.isNumeric())
        return liveWindowSeconds;
    return time.toSeconds();
}

double ZULPlayer::currentDuration() const
{
    if (!isLive_) {
        const auto asset = playerItem_ ? playerItem_->asset() : nullptr;
        return asset ? asset->duration().toSeconds() : notANumber;
    }
    double window = liveWindowSeconds;
    if (playerItem_ && !playerItem_->seekableTimeRanges().isEmpty())
        window = playerItem_->seekableTimeRanges().first().duration;
    return std::isnan(window) ? liveWindowSeconds : window;
}

double ZULPlayer::currentPartDuration() const
{
    if (!currentProgram_)
        return 0;
    const QJsonArray parts = currentProgram_->parts().value_or(QJsonArray());
    if (parts.isEmpty())
        return currentProgram_->duration().value_or(0) / 1000.0;
    if (currentPlayingPartIndex_ < 0 || currentPlayingPartIndex_ >= parts.size())
        return 0;
    return parts.at(currentPlayingPartIndex_).toObject().value(QStringLiteral("duration")).toDouble() / 1000.0;
}

bool ZULPlayer::isInvalidDuration() const
{
    const auto asset = playerItem_ ? playerItem_->asset() : nullptr;
    if (!asset)
        return true;
    const platform::media::Time duration = asset->duration();
    return !duration.isValid() || duration.isIndefinite();
}

double ZULPlayer::bufferLength() const
{
    if (!playerItem_ || playerItem_->loadedTimeRanges().isEmpty())
        return 0;
    return playerItem_->loadedTimeRanges().first().end();
}
