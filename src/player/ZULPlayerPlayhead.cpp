// What moves the play head or ends a stream: seeking, the start position, the time observer
// with the engine's own end detection, programmes in parts, the end of a programme and the
// reload of a live stream that fails while starting.
#include "player/ZULPlayer.h"

#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/TNSStreamingLogger.h"
#include "model/Program.h"
#include "helpers/Tools.h"
#include "network/JsonFetcher.h"
#include "player/ZULPlayerItem.h"

#include <QVariant>

#include <cmath>

using platform::media::PlayerItem;
using platform::media::Time;

// --- Seeking -------------------------------------------------------------------------------------

bool ZULPlayer::seekToTime(double seconds, Completion completion)
{
    if (playerItem_)
        playerItem_->cancelPendingSeeks();
    if (!player_)
        return false;
    if (isLive_)
        player_->setRate(1.0);
    const auto item = player_->currentItem();
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay)
        return false;
    const Time tolerance = Time::seconds(seekToleranceSeconds);
    const std::weak_ptr<platform::media::Player> seeking = player_;
    player_->seekToTime(Time::seconds(seconds), tolerance, tolerance, [this, seeking, completion](bool finished) {
        // A seek of an earlier load's player ends nothing of the set-up in progress.
        const auto seeked = seeking.lock();
        if (!seeked || !isCurrentSetUp(seeked.get()))
            return;
        if (finished && completion)
            completion();
        if (isLive_)
            fireLiveMetadataTimer();
    });
    return true;
}

void ZULPlayer::startAtTime()
{
    if (startTime_ <= 0)
        return;
    seekToTime(double(startTime_), [this] {
        if (const auto listener = delegate()) {
            listener->updateTimerLabel();
            listener->syncScrubber();
            listener->syncLiveScrubber();
        }
        startTime_ = -1;
    });
}

// --- Scrubbing ----------------------------------------------------------------------------------

void ZULPlayer::startScrubbing()
{
    if (isScrubbing_)
        return;
    if (player_)
        player_->cancelPendingPrerolls();
    endObserving(BufferEmptySlot);
    isScrubbing_ = true;
    // The stream holds still during the drag; its end says whether it plays on.
    if (player_ && player_->rate() != 0) {
        player_->setRate(0);
        shouldPauseAfterScrub_ = false;
    } else {
        shouldPauseAfterScrub_ = true;
    }
    removePlayerTimeObserver();
    if (player_ && player_->isClosedCaptionDisplayEnabled()) {
        removeSubtitle();
        subtitlesShouldBeEnabeled_ = true;
    }
}

void ZULPlayer::endScrubbing(double seconds, Completion completion)
{
    const bool seeking = seekToTime(seconds, [this, completion] {
        startObserving(BufferEmptySlot);
        if (player_) {
            if (shouldPauseAfterScrub_)
                player_->pause();
            else
                player_->play();
        }
        if (isLive_) {
            fireLiveMetadataTimer();
        } else if (subtitlesShouldBeEnabeled_) {
            showSubtitle();
            subtitlesShouldBeEnabeled_ = false;
        } else if (player_) {
            // On and straight off again: the captions end up off.
            player_->setClosedCaptionDisplayEnabled(true);
            player_->setClosedCaptionDisplayEnabled(false);
        }
        if (isScrubbing_) {
            startObserving(LoadedTimeRangesSlot);
            isScrubbing_ = false;
        }
        if (!timeObserver_)
            initScrubberTimer();
        if (completion)
            completion();
    });
    // Nothing to seek: the scrub is over all the same, so the next drag starts one.
    if (!seeking)
        isScrubbing_ = false;
}

// --- The time observer ---------------------------------------------------------------------------

void ZULPlayer::initScrubberTimer()
{
    if (!isLive_ && (isInvalidDuration() || !(currentDuration() > 0)))
        return;
    removePlayerTimeObserver();
    startTimer();
}

void ZULPlayer::startTimer()
{
    // One observer at a time: a second would tick (and end the programme) twice.
    removePlayerTimeObserver();
    if (isLive_) {
        auto timer = platform::Timer::scheduled(liveScrubberIntervalSeconds, true, [](platform::Timer&) {
            if (const auto listener = delegate())
                listener->syncLiveScrubber();
        });
        timeObserver_ = TimeObserver {{}, 0, std::move(timer)};
        return;
    }
    if (!player_)
        return;
    const std::weak_ptr<platform::media::Player> observed = player_;
    const auto id = player_->addPeriodicTimeObserver(timeObserverIntervalSeconds, [this, observed](Time time) {
        const auto ticking = observed.lock();
        if (ticking && isCurrentSetUp(ticking.get()))
            timeObserverTick(time.toSeconds());
    });
    timeObserver_ = TimeObserver {player_, id, nullptr};
}

// A stream whose end notice never comes still ends once the play head reaches its duration.
void ZULPlayer::timeObserverTick(double seconds)
{
    if (const auto listener = delegate())
        listener->syncScrubber();
    const double duration = currentDuration();
    if (seconds >= duration && duration > 0 && seconds - duration <= endDetectionSlackSeconds)
        playerItemDidReachEnd();
}

void ZULPlayer::removePlayerTimeObserver()
{
    if (!timeObserver_)
        return;
    const TimeObserver observer = *std::exchange(timeObserver_, std::nullopt);
    if (observer.liveTimer)
        observer.liveTimer->invalidate();
    else if (const auto observed = observer.player.lock())
        observed->removeTimeObserver(observer.periodicObserver);
}

// --- Parts ---------------------------------------------------------------------------------------

bool ZULPlayer::isMoreParts() const
{
    if (!currentProgram_)
        return false;
    const qsizetype count = currentProgram_->parts().value_or(QJsonArray()).size();
    return count > 1 && currentPlayingPartIndex_ + 1 < count;
}

void ZULPlayer::playNextPart()
{
    if (!currentProgram_)
        return;
    ++currentPlayingPartIndex_;
    removePlayerTimeObserver();
    detachPlayerLayer();
    // The part that ended is done with: its item's later notices end nothing.
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, QString::fromLatin1(platform::media::playerItemDidPlayToEndNotification));
    const auto program = currentProgram_;
    JsonFetcher::sharedFetcher().fetchMediaURL(
        program->programId().value_or(QString()), currentPlayingPartIndex_,
        [this, program](const QString& url, bool, const QJsonObject&) {
            if (program != currentProgram_)
                return;
            startTime_ = -1;
            program->setMediaUrl(url);
            mediaUrl_ = url;
            setUpPlayerWithUrl(url);
        },
        [this, program](const FetchError&) {
            // The part cannot be had: on to the one after it, or the end of the programme.
            if (program == currentProgram_)
                playerItemDidReachEnd();
        });
}

double ZULPlayer::actualPlayedTimestamp() const
{
    double played = currentTime();
    const QJsonArray parts = currentProgram_ ? currentProgram_->parts().value_or(QJsonArray()) : QJsonArray();
    if (parts.size() > 1 && currentPlayingPartIndex_ >= 1) {
        for (int index = 0; index < currentPlayingPartIndex_ && index < parts.size(); ++index) {
            const qint64 milliseconds = qint64(parts.at(index).toObject().value(QStringLiteral("duration")).toDouble());
            played += double(milliseconds / 1000);
        }
    }
    return played;
}

// --- The end -------------------------------------------------------------------------------------

void ZULPlayer::playerItemDidReachEnd()
{
    if (playerItemDidReachEnd_)
        return;
    if (isMoreParts()) {
        playNextPart();
        return;
    }
    playerItemDidReachEnd_ = true;
    seekToZeroBeforePlay_ = true;
    if (player_)
        player_->pause();
    saveTimestampToMyContent();
    removePlayerTimeObserver();
    AkamaiLoggerHelper::playerCompleted();
    TNSStreamingLogger::sharedTNSStreamingLogger().stopLogger();
    if (const auto listener = delegate())
        listener->playerReachedEnd();
}

void ZULPlayer::saveTimestampToMyContent()
{
    if (!currentProgram_)
        return;
    const qint64 milliseconds = qint64(currentProgram_->duration().value_or(0));
    currentProgram_->setTimestamp(double(milliseconds / 1000));
    platform::NotificationCenter::defaultCenter().post(newTimeStampForProgramNotification, nullptr,
                                                       {{QStringLiteral("currentProgram"), QVariant::fromValue(currentProgram_)}});
}

// --- The live start-up recovery ------------------------------------------------------------------

bool ZULPlayer::attemptRecoveryForLiveStartup()
{
    // Only while the stream is still loading: from a load, a play or a scrub until it has loaded.
    if (!isObserving(LoadedTimeRangesSlot))
        return false;
    // A stream that keeps failing is given up on: its failure reaches the screen's retry.
    if (liveStartupRecoveries_ >= maxLiveStartupRecoveries)
        return false;
    ++liveStartupRecoveries_;
    if (player_)
        player_->cancelPendingPrerolls();
    removePlayerTimeObserver();
    for (int slot = 0; slot < slotCount; ++slot)
        endObserving(slot);
    if (playerLayer_.layer) {
        detachPlayerLayer();
        player_.reset();
    }
    // Without a start position asked for: 10 s before the programme began, counted back from
    // the live edge of the window.
    const bool restartsAtProgramme = startTime_ == -1 && currentProgram_;
    if (restartsAtProgramme) {
        const qint64 programmeStartSeconds = qint64(currentProgram_->actualStart().value_or(0)) / 1000;
        const long sinceProgrammeStart = long(platform::MainLoop::nowSeconds() - double(programmeStartSeconds) + 10);
        startTime_ = long(currentDuration() - double(sinceProgrammeStart));
    }
    if (const auto listener = delegate())
        listener->showLoadingView();
    if (!restartsAtProgramme) {
        platform::DelayedCall::after(1.0, [] {
            if (const auto listener = delegate())
                listener->syncScrubber();
        });
    }
    setUpPlayerWithUrl(mediaUrl_);
    return true;
}

// --- Binge watching and the live schedule --------------------------------------------------------

void ZULPlayer::fetchNextProgramToProgram(const std::shared_ptr<Program>& program)
{
    if (bingeWatchIsCancelled_) {
        nextProgram_.reset();
        return;
    }
    if (!program)
        return;
    // The catalogue offers no next programme today (its request answers nothing); should it
    // answer, the screen hears of the programme that follows.
    JsonFetcher::sharedFetcher().fetchNextProgramForProgram(
        *program,
        [this, program](const std::shared_ptr<Program>& next) {
            if (program != currentProgram_ || bingeWatchIsCancelled_ || !next)
                return;
            nextProgram_ = next;
            updateDelegateWithNextProgram();
        });
}

bool ZULPlayer::isBingeWatching() const
{
    return nextProgram_ && !bingeWatchIsCancelled_;
}

void ZULPlayer::playNextProgram()
{
    if (!isBingeWatching())
        return;
    const auto next = nextProgram_;
    JsonFetcher::sharedFetcher().fetchMediaURL(
        next->programId().value_or(QString()), 0, [this, next](const QString& url, bool, const QJsonObject&) {
            if (next != nextProgram_ || bingeWatchIsCancelled_)
                return;
            next->setMediaUrl(url);
            nextProgram_.reset();
            setGlobalStartTime(0);
            setUpWithProgram(next, onCompleteFunc_, onFailure_);
        });
}

void ZULPlayer::updateDelegateWithNextProgram()
{
    if (!nextProgram_)
        return;
    if (const auto listener = delegate())
        listener->setupBingeWatchWithNextProgram(nextProgram_);
}

// The live schedule comes from the channel list the screen supplies, if it does.
void ZULPlayer::fetchLiveMetadata()
{
    const auto live = currentProgram_;
    if (const auto listener = delegate()) {
        listener->fetchChannelsForLive([this, live](const QJsonArray& channels) {
            if (live == currentProgram_ && isLive_)
                takeLiveSchedule(channels);
        });
    }
}

// The live channel's entry (or, when none names it, the first with a schedule) gives the schedule
// in broadcast order.
void ZULPlayer::takeLiveSchedule(const QJsonArray& channels)
{
    const QString liveChannelId = Tools::getChannelId(
        Tools::getChannelIndex(currentProgram_ ? currentProgram_->channelId().value_or(QString()) : QString()));
    const auto scheduleOf = [](const QJsonValue& channel) {
        return channel.toObject().value(QStringLiteral("epg")).toObject().value(QStringLiteral("programEpg")).toArray();
    };
    QJsonArray schedule;
    for (const QJsonValue& channel : channels) {
        const QJsonArray entries = scheduleOf(channel);
        if (entries.isEmpty())
            continue;
        if (channel.toObject().value(QStringLiteral("channelId")).toString() == liveChannelId) {
            schedule = entries;
            break;
        }
        if (schedule.isEmpty())
            schedule = entries;
    }
    programEpg_.clear();
    for (const QJsonValue& entry : schedule) {
        if (entry.isObject())
            programEpg_.append(std::make_shared<Program>(entry.toObject()));
    }
}

std::shared_ptr<Program> ZULPlayer::currentPlayingProgram() const
{
    if (!isLive_ || programEpg_.isEmpty() || !playerStreamHasLoaded_)
        return currentProgram_;
    // The play head's wall-clock time: the live edge is now, the window ends there.
    const double behindLive = currentDuration() - currentTime();
    if (std::isnan(behindLive))
        return currentProgram_;
    const double playHeadMs = (platform::MainLoop::nowSeconds() - behindLive) * 1000;
    for (const auto& entry : programEpg_) {
        const double start = entry->actualStart().value_or(0);
        const double length = entry->duration().value_or(0);
        if (start <= playHeadMs && playHeadMs < start + length) {
            if (!entry->channelId() && currentProgram_)
                entry->setChannelId(Tools::getChannelId(Tools::getChannelIndex(currentProgram_->channelId().value_or(QString()))));
            return entry;
        }
    }
    return currentProgram_;
}
