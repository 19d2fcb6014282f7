#pragma once

#include "platform/core/MonotonicClock.h"

#include <QObject>
#include <QString>

#include <functional>

class QWindow;

// Times what reaches the screen. Watches the window the app paints into and writes a log line
// with the monotonic clock's time at its first painted frame ("first frame painted at
// monotonic N ms"), the figure start-up is measured by. Callers may ask for a line at the next
// painted frame too (the first video frame, say). A frame counts once it has been painted and
// flushed: the line is written on the turn of the main loop after the paint. With the category
// "pobbo.app.frames.each" at info, every frame (an update the window handled, painted or found
// unchanged) gets a line with its time, whether anything animates (so a next frame is due) and how
// long the main thread has waited for a processor so far (on a busy machine, part of any gap).
class PaintedFrameLog : public QObject {
public:
    explicit PaintedFrameLog(QWindow* window);
    ~PaintedFrameLog() override;

    // Runs `then` with the time of the next painted frame (monotonic milliseconds).
    void atNextPaintedFrame(std::function<void(double monotonicMs)> then);
    // Since the window last handled a frame (anything that moves asks for frames: animations,
    // scrolling, video); from the log's making when it has handled none.
    double millisecondsSinceLastFrame() const { return platform::monotonicMs() - lastFrameMs_; }

    // How long the calling thread has waited for a processor since it began, in ms (the run
    // queue's delay, as the scheduler counts it); 0 when it cannot be read.
    static double threadRunQueueMs();
    // This process's resident memory in kB (VmRSS); 0 when it cannot be read.
    static long residentKilobytes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void framePainted();

    QWindow* window_;
    bool firstFrameLogged_ = false;
    bool paintPending_ = false;
    double lastFrameMs_ = platform::monotonicMs();
    std::vector<std::function<void(double)>> waiting_;
};
