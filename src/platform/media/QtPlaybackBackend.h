#pragma once

#include "platform/core/MainLoop.h"
#include "platform/media/PlaybackBackend.h"

#include <QMediaPlayer>

#include <memory>
#include <optional>
#include <vector>

class QAudioOutput;
class QObject;
class QVideoSink;

namespace platform::media {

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
//   settling time, up to liveSeekAttempts times.
class QtPlaybackBackend : public PlaybackBackend {
public:
    static constexpr double bufferAheadSeconds = 10;
    static constexpr double seekSettleSeconds = 1.5;
    // How near its target (seconds) the play head of a live seek counts as arrived.
    static constexpr double liveSeekReachSeconds = 15;
    static constexpr int liveSeekAttempts = 3;

    explicit QtPlaybackBackend(Player& player);
    ~QtPlaybackBackend() override;

    // Media pipelines (QMediaPlayer with its outputs) made and not yet destroyed. A backend's
    // pipeline goes on the turn of the main loop after the backend.
    static int pipelinesAlive();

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
    // Moves the media player's play head for seek `id` and arms its settling.
    void applySeek(std::uint64_t id, double seconds);
    // The settling of seek `id`: done when it has arrived (or, on demand, at once); a live seek
    // still under way is waited for, one that was lost is asked again.
    void armSeekSettle(std::uint64_t id, double seconds, double positionBefore, int waits);
    bool liveSeekHasArrived() const;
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
    double readySeconds_ = 0;  // on the main loop's clock
    double rangeStart_ = 0;
    double rangeEnd_ = 0;
    std::uint64_t seekId_ = 0;
    DelayedCall seekSettle_;
    // A live seek asked for before the play head was known, and the target of the live seek
    // under way with the times it was asked.
    std::optional<double> deferredLiveSeek_;
    double liveSeekTarget_ = 0;
    int liveSeekTries_ = 0;

    std::vector<std::uint64_t> prerolls_;
};

} // namespace platform::media
