#pragma once

#include "platform/core/MainLoop.h"
#include "platform/media/PlaybackBackend.h"

#include <QElapsedTimer>
#include <QMediaPlayer>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QAudioOutput;
class QObject;
class QVideoSink;

namespace platform::media {

class StartStallWatch;

// Plays through QMediaPlayer (GStreamer) into a QVideoSink whose frames go to the player's
// VideoOutput. QMediaPlayer knows less than our items report, so some of it is derived:
// - status: ready once the media is loaded; failed on the first error before that;
// - likely to keep up: the media is buffered; buffer empty: playback stalled; buffer full: the
//   buffer progress is 100 %;
// - loaded range: none before the media first buffered; then from where playback last started (the start, a seek's target, the live edge)
//   to the furthest play head plus the buffer progress (full while buffered) times
//   bufferAheadSeconds (GStreamer does not say what it holds);
// - seekable range: the whole programme on demand; live, the playlist's window, moving on with
//   the clock from the moment the stream became ready;
// - a seek is done when the media is buffered again after it, or at the latest after
//   seekSettleSeconds; a preroll is done at once on a ready item (a paused QMediaPlayer has
//   prerolled already);
// - a live pipeline jumps to the live edge when it first finds its play head, and drops a seek
//   asked for before that: such a seek waits until the play head is known. A live seek is done
//   once the play head is near its target; while it is not, the seek is asked again at each
//   settling time, up to seekAttempts times. A live seek past the pipeline's edge (where
//   it first played, moving on with the wall clock) goes to liveEdgeMarginSeconds before that
//   edge: the pipeline ignores a target beyond what its playlist holds (which grows a segment
//   at a time) and would stay where it was. An on-demand seek is checked the same way: one
//   asked for as a programme starts can be lost while it settles on its first variant. It has
//   arrived once the play head is at its target, or past it by no more than it can have played
//   since (see SeekArrival).
// - a stream of several variants changes its streams when the demuxer switches variant (at the
//   start of nearly every HLS stream, as it moves up from the first variant): the media player
//   drops its video and audio tracks and builds new ones. A flushing seek in that moment breaks
//   the new video branch (its decoder cannot be set up while the pipeline flushes, or its pad
//   comes without caps and is left unlinked): the sound plays on from the target and the
//   picture stays frozen. So a seek asked while tracks the media had are gone waits until they
//   are back, for at most streamSwitchWaitSeconds. The switch is most often still pending in
//   the demuxer when the seek comes, and the seek's flush is what sets it off: a video track
//   that does not come back with the sound shortly after a seek was lost that way, and the
//   stream is loaded again and put back where it was (up to videoRepairAttempts times).
class QtPlaybackBackend : public PlaybackBackend {
public:
    static constexpr double bufferAheadSeconds = 10;
    static constexpr double seekSettleSeconds = 1.5;
    // How often a seek that has not arrived is asked, and waited for while the pipeline is busy with it.
    static constexpr int seekAttempts = 3;
    static constexpr double liveEdgeMarginSeconds = 10;
    // How long a seek waits for the tracks of a variant switch before it goes all the same.
    static constexpr double streamSwitchWaitSeconds = 5;
    // How long after its sound the video of a variant switch may come; how long after a seek a
    // video track that went is taken for lost by the seek; how often it is mended per item.
    static constexpr double lostVideoGraceSeconds = 1;
    static constexpr double seekAftermathSeconds = 15;
    static constexpr int videoRepairAttempts = 2;
    // The seek that puts a reloaded stream back where it was when no seek was under way; the
    // player knows no such id and takes no notice of its end.
    static constexpr std::uint64_t repairSeekId = std::numeric_limits<std::uint64_t>::max();

    explicit QtPlaybackBackend(Player& player);
    ~QtPlaybackBackend() override;

    // Media pipelines (QMediaPlayer with its outputs) made and not yet destroyed. A backend's
    // pipeline goes on the turn of the main loop after the backend.
    static int pipelinesAlive();
    // Makes and drops a media player with its outputs, so the first programme's player does not
    // pay for what the first one costs: the last of the media framework's warm-up steps
    // (MediaBackends::warmUp). Main thread; nothing once a player has been made.
    static void warmUp();

    QString name() const override { return QStringLiteral("qt"); }
    void setItem(PlayerItem* item) override;
    void setRate(double rate) override;
    Time currentTime() const override;
    void seek(std::uint64_t id, Time target, Time toleranceBefore, Time toleranceAfter) override;
    void cancelSeek() override;
    void preroll(std::uint64_t id, double rate) override;
    void cancelPrerolls() override;
    void setVolume(float volume) override;
    void setMuted(bool muted) override;
    void selectLegibleOption(int index) override;
    std::shared_ptr<VideoOutput> videoOutput() const override { return output_; }

private:
    // Keeps a shared player (and so this backend) alive while a signal is handled: observers
    // told from here may drop it.
    std::shared_ptr<Player> holdPlayer() const { return player().weak_from_this().lock(); }
    void mediaStatusChanged(QMediaPlayer::MediaStatus status);
    void errorOccurred(QMediaPlayer::Error error, const QString& text);
    void becomeReady();
    void updateRanges();
    void applyRate();
    void finishSeek(bool finished);
    bool isLive() const;
    // The media player has told a play head past 0: a live seek held back is asked now.
    void notePositionKnown();
    // The media player's tracks changed: a seek held back for a variant switch is asked once the
    // tracks are back.
    void noteTracksChanged();
    // A track the media had is gone and its successor not there yet (a variant switch).
    bool streamsAreSwitching() const;
    // Asks seek `id` now, or holds it back while it would be lost (a live play head not known
    // yet) or would break the picture (a variant switch under way).
    void askOrHoldSeek(std::uint64_t id, double seconds);
    // Asks a seek held back again, when what held it may have ended.
    void releaseHeldSeek();
    // The sound came back from a variant switch after a seek and the video did not.
    bool videoWasLostBySeek() const;
    // Loads the stream again and puts the play head back where it was (see videoWasLostBySeek).
    void reloadLostVideo();
    // Moves the media player's play head for seek `id` and arms its settling.
    void applySeek(std::uint64_t id, double seconds);
    // Where a live seek to `seconds` goes: no further than just before the pipeline's edge.
    double reachableLiveTarget(double seconds) const;
    // The settling of seek `id`: done when it has arrived; a seek still under way (its play head
    // has not moved) is waited for, one that was lost is asked again.
    void armSeekSettle(std::uint64_t id, double seconds, double positionBefore, int waits);
    // The play head has arrived at the target of the seek under way (see SeekArrival).
    bool seekHasArrived() const;
    Time itemDuration() const;

    QMediaPlayer* media_;
    QAudioOutput* audio_;
    QVideoSink* sink_;
    std::unique_ptr<QObject> connections_;
    std::shared_ptr<VideoOutput> output_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();

    PlayerItem* item_ = nullptr;
    QUrl source_;
    double rate_ = 0;
    bool ready_ = false;
    bool failed_ = false;
    bool atEnd_ = false;
    bool buffered_ = false;
    // The media player has reported a play head past 0 since the item was set.
    bool positionKnown_ = false;
    // The media had video / audio tracks (since the item was set or the last variant switch).
    bool hadVideo_ = false;
    bool hadAudio_ = false;
    double lastSeekSeconds_ = -1;  // on the main loop's clock, when a seek last reached the media player
    int videoRepairs_ = 0;
    DelayedCall videoCheck_;
    double readySeconds_ = 0;  // on the main loop's clock
    double rangeStart_ = 0;
    double rangeEnd_ = 0;
    std::uint64_t seekId_ = 0;
    DelayedCall seekSettle_;
    // A seek held back (a live one before the play head is known, any during a variant switch),
    // and the target of the seek under way (live or not) with the times it was asked.
    enum class SeekHold { None, PositionUnknown, StreamSwitch };
    std::optional<double> deferredSeek_;
    SeekHold seekHold_ = SeekHold::None;
    double seekTarget_ = 0;
    int seekTries_ = 0;
    // The live pipeline's edge: where it first played, and the wall time since then.
    double liveEdgePosition_ = 0;
    QElapsedTimer liveEdgeClock_;

    std::vector<std::uint64_t> prerolls_;
    // The main thread's longest stall as a picture starts, when asked for (see StartStallWatch).
    std::shared_ptr<StartStallWatch> stallWatch_;
};

} // namespace platform::media
