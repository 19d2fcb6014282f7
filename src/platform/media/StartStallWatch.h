#pragma once

#include <QElapsedTimer>

#include <atomic>
#include <memory>

class QTimer;

namespace platform::media {

// How long the main thread went without turning its loop while a picture started: a 5 ms timer
// on the main thread, and the longest gap between its ticks from start() to the first frame.
// Qt's video output waits at most 1 s for the main thread as a picture starts; this tells what
// the main thread leaves of that. Off unless its log category is on, as a debugging figure:
// QT_LOGGING_RULES="pobbo.media.startstalls.info=true".
class StartStallWatch : public std::enable_shared_from_this<StartStallWatch> {
public:
    static bool wanted();

    StartStallWatch();
    ~StartStallWatch();

    // Main thread: starts over (a new source).
    void start();
    // Any thread: the first frame since start() came; the figure is logged on the main thread.
    void frameShown();
    // Main thread: stops without a figure (the item went before its first frame).
    void cancel();

private:
    void tick();
    void finish();

    std::unique_ptr<QTimer> timer_;
    QElapsedTimer clock_;
    qint64 lastTickMs_ = 0;
    qint64 longestMs_ = 0;
    qint64 longestEndedAtMs_ = 0;
    std::atomic<bool> running_ { false };
};

} // namespace platform::media
