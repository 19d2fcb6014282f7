#include "platform/media/QtPlaybackBackend.h"

#include "platform/core/MainLoop.h"
#include "platform/media/SeekArrival.h"
#include "platform/media/SilentAudioSink.h"
#include "platform/media/StartStallWatch.h"
#include "platform/media/QtMedia.h"
#include "platform/media/VideoOutput.h"

#include <QAudioOutput>
#include <QAudioDevice>
#include <QMediaMetaData>
#include <QVideoSink>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <malloc.h>

namespace platform::media {

namespace {
std::atomic<int> pipelineCount { 0 };
// A media player has been made: the framework is up.
std::atomic<bool> frameworkStarted { false };

// Before a media player takes its audio output: the machine's sound outputs as Qt lists them
// decide how the sound's sink is chosen.
void settleAudioSink()
{
    SilentAudioSink::followSoundOutputs(!QtMedia::audioOutputs().isEmpty());
}
}

int QtPlaybackBackend::pipelinesAlive()
{
    return pipelineCount.load();
}

void QtPlaybackBackend::warmUp()
{
    if (frameworkStarted.exchange(true))
        return;
    const auto media = QtMedia::make<QMediaPlayer>();
    const auto audio = QtMedia::make<QAudioOutput>();
    const auto sink = QtMedia::make<QVideoSink>();
    settleAudioSink();
    media->setAudioOutput(audio.get());
    media->setVideoOutput(sink.get());
}

QtPlaybackBackend::QtPlaybackBackend(Player& player)
    : PlaybackBackend(player),
      // Deleted on a later turn of the loop once the backend goes (see the destructor).
      media_(QtMedia::make<QMediaPlayer>().release()),
      audio_(QtMedia::make<QAudioOutput>().release()),
      sink_(QtMedia::make<QVideoSink>().release()),
      connections_(std::make_unique<QObject>()),
      output_(VideoOutput::make())
{
    ++pipelineCount;
    frameworkStarted = true;
    settleAudioSink();
    media_->setAudioOutput(audio_);
    media_->setVideoOutput(sink_);
    QObject* context = connections_.get();
    QObject::connect(media_, &QMediaPlayer::mediaStatusChanged, context,
                     [this](QMediaPlayer::MediaStatus status) { mediaStatusChanged(status); });
    QObject::connect(media_, &QMediaPlayer::errorOccurred, context,
                     [this](QMediaPlayer::Error error, const QString& text) { errorOccurred(error, text); });
    QObject::connect(media_, &QMediaPlayer::positionChanged, context, [this](qint64 position) {
        const auto hold = holdPlayer();
        if (position > 0)
            notePositionKnown();
        updateRanges();
    });
    // Tracks go and come when the demuxer switches variant (told from a streaming thread, so
    // they arrive queued).
    QObject::connect(media_, &QMediaPlayer::tracksChanged, context, [this] {
        const auto hold = holdPlayer();
        noteTracksChanged();
    });
    QObject::connect(media_, &QMediaPlayer::hasVideoChanged, context, [this](bool) {
        const auto hold = holdPlayer();
        noteTracksChanged();
    });
    QObject::connect(media_, &QMediaPlayer::hasAudioChanged, context, [this](bool) {
        const auto hold = holdPlayer();
        noteTracksChanged();
    });
    QObject::connect(media_, &QMediaPlayer::durationChanged, context, [this](qint64) {
        const auto hold = holdPlayer();
        updateRanges();
    });
    QObject::connect(media_, &QMediaPlayer::bufferProgressChanged, context, [this](float progress) {
        const auto hold = holdPlayer();
        const std::weak_ptr<char> alive = alive_;
        if (ready_)
            reportBufferFull(progress >= 1.0f);
        if (!alive.expired())
            updateRanges();
    });
    if (StartStallWatch::wanted())
        stallWatch_ = std::make_shared<StartStallWatch>();
    // Frames may arrive on a rendering thread; the output takes them from any thread.
    QObject::connect(
        sink_, &QVideoSink::videoFrameChanged, context,
        [output = output_, watch = stallWatch_](const QVideoFrame& frame) {
            output->present(frame);
            if (watch && frame.isValid())
                watch->frameShown();
        },
        Qt::DirectConnection);
}

QtPlaybackBackend::~QtPlaybackBackend()
{
    connections_.reset();
    if (stallWatch_)
        stallWatch_->cancel();
    seekSettle_.cancel();
    videoCheck_.cancel();
    // Paused, not stopped: the media player stops with a flushing seek to 0, which on a live
    // stream can wait half a minute for the demuxer's download; the pipeline goes down with
    // the media player below.
    media_->pause();
    // On a later turn of the main loop: this may run inside one of the media player's own
    // signals. Not deleteLater(): a deferred delete posted outside the handling of a Qt event
    // (from a GLib source of the loop, say) waits for the loop to end, and the whole pipeline,
    // decoders and buffers with it, stayed alive after every play.
    MainLoop::post([media = media_, audio = audio_, sink = sink_] {
        delete media;
        delete audio;
        delete sink;
        // The pipeline's threads freed their buffers into heaps of their own: give the pages back.
        malloc_trim(0);
        --pipelineCount;
    });
}

void QtPlaybackBackend::setItem(PlayerItem* item)
{
    item_ = item;
    ready_ = false;
    failed_ = false;
    atEnd_ = false;
    buffered_ = false;
    positionKnown_ = false;
    liveEdgeClock_.invalidate();
    hadVideo_ = hadAudio_ = false;
    lastSeekSeconds_ = -1;
    videoRepairs_ = 0;
    videoCheck_.cancel();
    rangeStart_ = rangeEnd_ = 0;
    seekId_ = 0;
    seekSettle_.cancel();
    deferredSeek_.reset();
    seekHold_ = SeekHold::None;
    prerolls_.clear();
    output_->clear();
    if (stallWatch_)
        stallWatch_->cancel();
    if (!item || !item->asset()) {
        source_.clear();
        media_->stop();
        media_->setSource(QUrl());
        return;
    }
    source_ = item->asset()->url();
    if (!media_->isAvailable()) {
        failed_ = true;
        reportItemStatus(PlayerItem::Status::Failed,
                         mediaError(PlaybackFailed, source_, QStringLiteral("Qt Multimedia has no backend here")));
        return;
    }
    if (stallWatch_)
        stallWatch_->start();
    media_->setSource(source_);
    applyRate();
}

void QtPlaybackBackend::setRate(double rate)
{
    rate_ = rate;
    applyRate();
}

void QtPlaybackBackend::applyRate()
{
    if (!item_ || failed_)
        return;
    if (rate_ > 0) {
        media_->setPlaybackRate(rate_);
        atEnd_ = false;
        media_->play();
    } else if (!atEnd_) {
        // Paused rather than stopped: the first picture shows and seeks show where they land.
        media_->pause();
    }
}

Time QtPlaybackBackend::currentTime() const
{
    if (!item_)
        return Time::invalid();
    // A live pipeline reads 0 until it has found the live edge; it has no position before that.
    const bool live = item_->asset() && item_->asset()->duration().isIndefinite();
    if (live && !positionKnown_)
        return Time::invalid();
    return Time::seconds(media_->position() / 1000.0);
}

Time QtPlaybackBackend::itemDuration() const
{
    const Time assetDuration = item_ && item_->asset() ? item_->asset()->duration() : Time::invalid();
    if (assetDuration.isIndefinite())
        return assetDuration;
    if (media_->duration() > 0)
        return Time::seconds(media_->duration() / 1000.0);
    return assetDuration;
}

void QtPlaybackBackend::becomeReady()
{
    if (ready_ || failed_ || !item_)
        return;
    ready_ = true;
    readySeconds_ = MainLoop::nowSeconds();
    const std::weak_ptr<char> alive = alive_;
    QList<MediaOption> subtitles;
    for (const QMediaMetaData& track : media_->subtitleTracks()) {
        subtitles.append({track.stringValue(QMediaMetaData::Title),
                          track.stringValue(QMediaMetaData::Language)});
    }
    if (!subtitles.isEmpty())
        reportLegibleOptions(subtitles);
    // Duration and ranges first, so that observers of the status find them.
    updateRanges();
    if (!alive.expired())
        reportItemStatus(PlayerItem::Status::ReadyToPlay);
}

void QtPlaybackBackend::updateRanges()
{
    if (!ready_ || !item_)
        return;
    const std::weak_ptr<char> alive = alive_;
    const Time duration = itemDuration();
    const double position = media_->position() / 1000.0;
    // A play head outside the range jumped there (the live edge found, a seek of the demuxer's
    // own): the buffer starts again where it is.
    if (position < rangeStart_ || position > rangeEnd_ + 1)
        rangeStart_ = rangeEnd_ = position;
    // Live pipelines report no buffer progress at all; buffered media counts as a full buffer.
    const double fill = media_->mediaStatus() == QMediaPlayer::BufferedMedia ? 1.0 : media_->bufferProgress();
    double end = std::max(rangeEnd_, position + fill * bufferAheadSeconds);
    if (duration.isNumeric())
        end = std::min(end, duration.toSeconds());
    rangeEnd_ = std::round(end * 10) / 10;
    if (duration.isNumeric()) {
        reportDuration(duration);
        if (alive.expired())
            return;
        reportSeekableTimeRanges({{0, duration.toSeconds()}});
    } else if (item_->asset() && item_->asset()->liveWindow().isNumeric()) {
        const double slid = std::max(0.0, MainLoop::nowSeconds() - readySeconds_);
        reportSeekableTimeRanges({{std::floor(slid), item_->asset()->liveWindow().toSeconds()}});
    }
    if (alive.expired())
        return;
    // Nothing counts as loaded before the media first buffered: until then the play head may
    // not even know where a live stream starts.
    if (!buffered_)
        return;
    reportLoadedTimeRanges(rangeEnd_ > rangeStart_ ? TimeRanges{{rangeStart_, rangeEnd_ - rangeStart_}} : TimeRanges{});
}

void QtPlaybackBackend::mediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    const auto hold = holdPlayer();
    const std::weak_ptr<char> alive = alive_;
    switch (status) {
    case QMediaPlayer::LoadedMedia:
        becomeReady();
        break;
    case QMediaPlayer::BufferingMedia:
        becomeReady();
        if (alive.expired())
            return;
        reportLikelyToKeepUp(false);
        if (!alive.expired())
            reportBufferEmpty(false);
        break;
    case QMediaPlayer::StalledMedia:
        reportLikelyToKeepUp(false);
        if (!alive.expired())
            reportBufferEmpty(true);
        if (!alive.expired() && rate_ > 0)
            reportStalled();
        break;
    case QMediaPlayer::BufferedMedia:
        becomeReady();
        if (alive.expired())
            return;
        if (media_->position() > 0)
            notePositionKnown();
        if (alive.expired())
            return;
        buffered_ = true;
        reportBufferEmpty(false);
        if (!alive.expired())
            reportLikelyToKeepUp(true);
        if (!alive.expired())
            updateRanges();
        if (!alive.expired() && seekId_ && !deferredSeek_ && seekHasArrived())
            finishSeek(true);
        break;
    case QMediaPlayer::EndOfMedia:
        becomeReady();
        if (alive.expired() || atEnd_)
            return;
        atEnd_ = true;
        buffered_ = true;
        rangeEnd_ = std::max(rangeEnd_, media_->position() / 1000.0);
        if (seekId_)
            finishSeek(true);
        if (!alive.expired())
            reportPlayedToEnd();
        break;
    case QMediaPlayer::InvalidMedia:
        errorOccurred(QMediaPlayer::ResourceError, media_->errorString());
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        break;
    }
}

void QtPlaybackBackend::errorOccurred(QMediaPlayer::Error error, const QString& text)
{
    if (error == QMediaPlayer::NoError || !item_)
        return;
    const auto hold = holdPlayer();
    const QString description = text.isEmpty() ? QStringLiteral("Playback failed") : text;
    if (!ready_ && !failed_) {
        failed_ = true;
        reportItemStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, source_, description));
    } else if (ready_ && !failed_) {
        failed_ = true;
        reportFailedToPlayToEnd(mediaError(StreamInterrupted, source_, description));
    } else {
        reportErrorLogEntry(mediaError(ready_ ? StreamInterrupted : PlaybackFailed, source_, description));
    }
}

void QtPlaybackBackend::notePositionKnown()
{
    if (positionKnown_)
        return;
    positionKnown_ = true;
    if (isLive()) {
        // The pipeline plays its edge when it first says where it is.
        liveEdgePosition_ = media_->position() / 1000.0;
        liveEdgeClock_.start();
    }
    releaseHeldSeek();
}

void QtPlaybackBackend::noteTracksChanged()
{
    if (media_->hasVideo())
        hadVideo_ = true;
    if (media_->hasAudio())
        hadAudio_ = true;
    releaseHeldSeek();
    if (!videoWasLostBySeek() || videoCheck_.isPending())
        return;
    const std::weak_ptr<char> alive = alive_;
    videoCheck_ = DelayedCall::after(lostVideoGraceSeconds, [this, alive] {
        const auto hold = holdPlayer();
        if (!alive.expired() && videoWasLostBySeek())
            reloadLostVideo();
    });
}

bool QtPlaybackBackend::videoWasLostBySeek() const
{
    return ready_ && !failed_ && hadVideo_ && !media_->hasVideo() && media_->hasAudio() && lastSeekSeconds_ >= 0 &&
           MainLoop::nowSeconds() - lastSeekSeconds_ <= seekAftermathSeconds && videoRepairs_ < videoRepairAttempts;
}

void QtPlaybackBackend::reloadLostVideo()
{
    ++videoRepairs_;
    // Back to the target of a seek under way, else to where it plays.
    const double target = seekId_ ? (deferredSeek_ ? *deferredSeek_ : seekTarget_) : media_->position() / 1000.0;
    const std::uint64_t id = seekId_ ? seekId_ : repairSeekId;
    seekSettle_.cancel();
    deferredSeek_.reset();
    seekHold_ = SeekHold::None;
    hadVideo_ = hadAudio_ = false;
    positionKnown_ = false;
    // The media player takes no notice of the source it has already.
    media_->setSource(QUrl());
    media_->setSource(source_);
    applyRate();
    seekId_ = id;
    seekTries_ = 0;
    askOrHoldSeek(id, target);
}

bool QtPlaybackBackend::streamsAreSwitching() const
{
    return ready_ && ((hadVideo_ && !media_->hasVideo()) || (hadAudio_ && !media_->hasAudio()));
}

bool QtPlaybackBackend::isLive() const
{
    return item_ && item_->asset() && item_->asset()->duration().isIndefinite();
}

bool QtPlaybackBackend::seekHasArrived() const
{
    // A live pipeline has no play head before it has found its edge.
    const bool live = isLive();
    const std::optional<double> position =
        live && !positionKnown_ ? std::nullopt : std::optional(media_->position() / 1000.0);
    const double sinceAsked = lastSeekSeconds_ >= 0 ? MainLoop::nowSeconds() - lastSeekSeconds_ : 0;
    return SeekArrival{seekTarget_, live}.hasArrived(position, sinceAsked, rate_);
}

void QtPlaybackBackend::seek(std::uint64_t id, Time target, Time, Time)
{
    const double seconds = std::max(0.0, target.toSeconds());
    seekId_ = id;
    rangeStart_ = rangeEnd_ = seconds;
    seekTries_ = 0;
    seekSettle_.cancel();
    deferredSeek_.reset();
    seekHold_ = SeekHold::None;
    askOrHoldSeek(id, seconds);
}

void QtPlaybackBackend::askOrHoldSeek(std::uint64_t id, double seconds)
{
    SeekHold hold = SeekHold::None;
    // A live pipeline would drop it when it jumps to the live edge; one loaded again to mend its
    // video would drop it while it loads.
    if ((isLive() || videoRepairs_ > 0) && !positionKnown_)
        hold = SeekHold::PositionUnknown;
    else if (streamsAreSwitching())
        hold = SeekHold::StreamSwitch;
    if (hold == SeekHold::None) {
        seekHold_ = SeekHold::None;
        applySeek(id, seconds);
        return;
    }
    deferredSeek_ = seconds;
    if (hold == seekHold_)
        return;  // its time limit runs already
    seekHold_ = hold;
    // A pipeline that never says where it is, or whose tracks do not come back, gets the seek
    // all the same once the wait is over.
    const double wait = hold == SeekHold::PositionUnknown ? seekSettleSeconds : streamSwitchWaitSeconds;
    const std::weak_ptr<char> alive = alive_;
    seekSettle_.cancel();
    seekSettle_ = DelayedCall::after(wait, [this, alive, id] {
        const auto keep = holdPlayer();
        if (alive.expired() || seekId_ != id || !deferredSeek_)
            return;
        // Tracks that did not come back are not waited for again: the media has what it has.
        hadVideo_ = media_->hasVideo();
        hadAudio_ = media_->hasAudio();
        seekHold_ = SeekHold::None;
        applySeek(id, *std::exchange(deferredSeek_, std::nullopt));
    });
}

void QtPlaybackBackend::releaseHeldSeek()
{
    if (!deferredSeek_ || !seekId_)
        return;
    askOrHoldSeek(seekId_, *std::exchange(deferredSeek_, std::nullopt));
}

double QtPlaybackBackend::reachableLiveTarget(double seconds) const
{
    if (!isLive() || !liveEdgeClock_.isValid())
        return seconds;
    return std::min(seconds, liveEdgePosition_ + liveEdgeClock_.elapsed() / 1000.0 - liveEdgeMarginSeconds);
}

void QtPlaybackBackend::applySeek(std::uint64_t id, double requested)
{
    const double seconds = reachableLiveTarget(requested);
    const double position = media_->position() / 1000.0;
    if (seconds < requested && std::abs(position - seconds) <= liveEdgeMarginSeconds) {
        // Asked for the edge while already playing at it: a flushing seek would only stall the
        // picture (and wait on the demuxer's download) to land where it is.
        lastSeekSeconds_ = MainLoop::nowSeconds();
        seekTarget_ = position;
        ++seekTries_;
        armSeekSettle(id, position, position, 0);
        return;
    }
    lastSeekSeconds_ = MainLoop::nowSeconds();
    seekTarget_ = seconds;
    ++seekTries_;
    rangeStart_ = rangeEnd_ = seconds;
    media_->setPosition(qint64(std::llround(seconds * 1000)));
    if (atEnd_) {
        // The media player stopped at the end; pausing again shows the new position.
        atEnd_ = false;
        applyRate();
    }
    armSeekSettle(id, seconds, media_->position() / 1000.0, 0);
}

void QtPlaybackBackend::armSeekSettle(std::uint64_t id, double seconds, double positionBefore, int waits)
{
    const std::weak_ptr<char> alive = alive_;
    seekSettle_.cancel();
    seekSettle_ = DelayedCall::after(seekSettleSeconds, [this, alive, id, seconds, positionBefore, waits] {
        const auto hold = holdPlayer();
        if (alive.expired() || seekId_ != id)
            return;
        if (!seekHasArrived()) {
            const double position = media_->position() / 1000.0;
            // A play head that has not moved: the pipeline is still busy with the seek (a
            // loaded machine); asking again now would only start it over.
            if (position == positionBefore && waits < seekAttempts) {
                armSeekSettle(id, seconds, position, waits + 1);
                return;
            }
            // It plays somewhere else (back at its edge, or at the start of a programme that was
            // still settling on its first variant): ask again, a few times.
            if (seekTries_ < seekAttempts) {
                askOrHoldSeek(id, seconds);
                return;
            }
        }
        finishSeek(true);
    });
}

void QtPlaybackBackend::finishSeek(bool finished)
{
    const std::uint64_t id = std::exchange(seekId_, 0);
    seekSettle_.cancel();
    reportSeekFinished(id, finished);
}

void QtPlaybackBackend::cancelSeek()
{
    seekId_ = 0;
    deferredSeek_.reset();
    seekHold_ = SeekHold::None;
    seekSettle_.cancel();
}

void QtPlaybackBackend::preroll(std::uint64_t id, double)
{
    prerolls_.push_back(id);
    const std::weak_ptr<char> alive = alive_;
    MainLoop::post([this, alive, id] {
        if (alive.expired())
            return;
        const auto hold = holdPlayer();
        const auto found = std::find(prerolls_.begin(), prerolls_.end(), id);
        if (found == prerolls_.end())
            return;
        prerolls_.erase(found);
        reportPrerollFinished(id, ready_);
    });
}

void QtPlaybackBackend::cancelPrerolls()
{
    prerolls_.clear();
}

void QtPlaybackBackend::setVolume(float volume)
{
    audio_->setVolume(volume);
}

void QtPlaybackBackend::setMuted(bool muted)
{
    audio_->setMuted(muted);
}

void QtPlaybackBackend::selectLegibleOption(int index)
{
    media_->setActiveSubtitleTrack(index);
}

} // namespace platform::media
