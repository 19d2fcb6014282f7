// What the on-demand player takes from and gives back to the child's viewing history: the resume
// position before a programme plays, and the watched time (with the "Play progress" event) when
// the screen leaves a programme or the app goes to the background. A programme that goes on
// playing on an external screen is handed to the mini player instead of being paused.

#include "player/PlayerViewController.h"

#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/MinimizedPlayerView.h"
#include "player/ZULPlayer.h"
#include "player/ZULSlider.h"
#include "store/DataHandler.h"
#include "store/WatchedEpisode.h"

#include <cmath>
#include <limits>

namespace {

float durationOf(const Program& program)
{
    return float(program.duration().value_or(0));
}

// The label of the progress event for a share of the current part in whole percent; empty: none.
QString progressLabel(int percent)
{
    if (percent >= 90)
        return kGALabelCompleted;
    if (percent >= 50)
        return kGALabelHalfway;
    if (percent >= 1)
        return kGALabelStarted;
    return {};
}

} // namespace

std::optional<std::int32_t> PlayerViewController::playedSeconds()
{
    const double played = ZULPlayer::sharedPlayer().actualPlayedTimestamp();
    if (!std::isfinite(played))
        return std::nullopt;
    const double whole = std::floor(played);
    if (whole >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(whole);
}

void PlayerViewController::setGlobalTimeForProgram(std::shared_ptr<Program> program)
{
    float watched = 0;
    float duration = 0;
    if (program) {
        if (auto entry = DataHandler::sharedDataHandler().getWatchedEpisodeWithId(program->programId().value_or(QString())))
            watched = entry->watchedTime().value_or(0);
        duration = durationOf(*program);
    }
    if (!std::isfinite(watched) || watched < 0)
        watched = 0;
    const bool fully = Tools::isProgramFullyWatched(duration, watched);
    ZULPlayer::sharedPlayer().setGlobalStartTime(fully ? 0 : long(watched));
}

void PlayerViewController::addToWatchedList(std::int32_t seconds)
{
    if (!program_)
        return;
    // The engine has not yet moved to the resume position: what it reports is not what was
    // watched, and the stored time stays.
    if (ZULPlayer::sharedPlayer().getStartTime() > 0)
        return;
    auto& store = DataHandler::sharedDataHandler();
    const bool listed = store.isEpisodeExistInWacthedLater(program_->programId().value_or(QString()));
    if (!listed && seconds < minimumWatchedSeconds)
        return;
    store.addEpisodeToWatched(*program_, float(seconds));
}

void PlayerViewController::saveInfoAndCleanupBeforeExit()
{
    const std::optional<std::int32_t> played = playedSeconds();
    const std::int32_t seconds = played.value_or(0);

    if (seconds > 0) {
        const auto slider = scrubberSlider();
        const double share = slider ? slider->value() : 0;
        const int percent = std::isfinite(share) ? int(std::floor(share * 100)) : 0;
        const QString label = progressLabel(percent);
        if (!label.isEmpty())
            ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryPlayer, kGAActionPlayProgress, label,
                                                                 seconds);
    }

    if (isExternalScreenConnected()) {
        // Playback goes on on the external screen; the next screen shows the mini player.
        auto miniPlayer = MinimizedPlayerView::sharedInstance();
        const bool fully = program_ && Tools::isProgramFullyWatched(durationOf(*program_), float(seconds));
        if (!program_ || fully) {
            miniPlayer->setCurrentProgram(nullptr);
            miniPlayer->setIsVisible(false);
        } else {
            miniPlayer->setCurrentProgram(program_);
            miniPlayer->setPlayerImage(program_->imageId().value_or(QString()));
            miniPlayer->setIsVisible(true);
            miniPlayer->setIsLive(false);
        }
    } else {
        pause();
    }

    if (playerLayer() && playerLayer()->superlayer())
        playerLayer()->removeFromSuperlayer();

    if (played)
        addToWatchedList(*played);
}

void PlayerViewController::appDidEnterBackground()
{
    PlayerCommonViewController::appDidEnterBackground();
    if (const auto played = playedSeconds())
        addToWatchedList(*played);
}
