// What moves the play head or ends a stream: seeking, the start position, the time observer
// with the engine's own end detection, programmes in parts, the end of a programme and the
// reload of a live stream that fails while starting.
#include "player/ZULPlayer.h"

#include "helpers/AkamaiLoggerHelper.h"
#include "helpers/TNSStreamingLogger.h"
#include "model/Program.h"
#include "network/JsonFetcher.h"
#include "player/ZULPlayerItem.h"

#include <QVariant>

using platform::media::PlayerItem;
using platform::media::Time;

// --- Seeking -------------------------------------------------------------------------------------

void ZULPlayer::seekToTime(double seconds, Completion completion)
{
    if (playerItem_)
        playerItem_->cancelPendingSeeks();
    if (!player_)
        return;
    if (isLive_)
        player_->setRate(1.0);
    const auto item = player_->currentItem();
    if (!item || item->status() != PlayerItem::Status::ReadyToPlay)
        return;
    const Time tolerance = Time::seconds(seekToleranceSeconds);
    player_->seekToTime(Time::seconds(seconds), tolerance, tolerance, [this, completion](bool finished) {
        if (finished && completion)
            completion();
        if (isLive_)
            fireLiveMetadataTimer();
    });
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

void ZULPlayer::endScrubbing(double seconds, Completion completion)
{
    seekToTime(seconds, [this, completion] {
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
    const auto id = player_->addPeriodicTimeObserver(timeObserverIntervalSeconds,
                                                     [this](Time time) { timeObserverTick(time.toSeconds()); });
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

// The catalogue offers no next programme (its request sends nothing and answers nothing), so
// binge watching never starts.
void ZULPlayer::fetchNextProgramToProgram(const std::shared_ptr<Program>&)
{
    if (bingeWatchIsCancelled_)
        nextProgram_.reset();
}

void ZULPlayer::updateDelegateWithNextProgram()
{
    if (!nextProgram_)
        return;
    if (const auto listener = delegate())
        listener->setupBingeWatchWithNextProgram(nextProgram_);
}

// The live schedule would come from the screen's channel list; no screen supplies one, so the
// programme playing is always the one set up.
void ZULPlayer::fetchLiveMetadata()
{
    if (const auto listener = delegate())
        listener->fetchChannelsForLive([](const QJsonArray&) { });
}
