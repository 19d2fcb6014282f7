#pragma once

#include <QStringList>

// The one player engine of the process. For now a stand-in that knows whether it plays and
// whether the video goes to an external screen, and records the commands it gets, so the
// remote-control and notification rules can be driven before the real engine exists.
// Used on the main thread.
class ZULPlayer {
public:
    static ZULPlayer& sharedPlayer();

    bool isExternalPlaybackActive() const { return externalPlaybackActive_; }
    bool isPlaying() const { return playing_; }

    void play();
    void pause();
    void seekForwards();
    void seekBackwards();
    // Drops the current stream: playback stops and nothing is left to resume.
    void resetPlayer();

    // The commands received, oldest first ("play", "pause", "seekForwards", "seekBackwards",
    // "resetPlayer").
    const QStringList& commands() const { return commands_; }

    // Test controls.
    void setExternalPlaybackActiveForTests(bool active) { externalPlaybackActive_ = active; }
    void setPlayingForTests(bool playing) { playing_ = playing; }
    void resetForTests();

    ZULPlayer(const ZULPlayer&) = delete;
    ZULPlayer& operator=(const ZULPlayer&) = delete;

private:
    ZULPlayer() = default;

    bool externalPlaybackActive_ = false;
    bool playing_ = false;
    QStringList commands_;
};
