#include "app/PaintedFrameLog.h"

#include "platform/ui/animation/Animator.h"

#include <QEvent>
#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QWindow>

namespace {
Q_LOGGING_CATEGORY(lcFrames, "pobbo.app.frames")
// One line per frame, off unless asked for (QT_LOGGING_RULES="pobbo.app.frames.each.info=true"):
// what the bench reads the gaps between frames from.
Q_LOGGING_CATEGORY(lcEachFrame, "pobbo.app.frames.each", QtWarningMsg)
}

PaintedFrameLog::PaintedFrameLog(QWindow* window) : window_(window)
{
    if (window_)
        window_->installEventFilter(this);
}

PaintedFrameLog::~PaintedFrameLog()
{
    if (window_)
        window_->removeEventFilter(this);
}

void PaintedFrameLog::atNextPaintedFrame(std::function<void(double)> then)
{
    waiting_.push_back(std::move(then));
}

double PaintedFrameLog::threadRunQueueMs()
{
    // schedstat: time on a processor, time waiting in the run queue (ns), slices run.
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(1).toDouble() / 1e6;
}

long PaintedFrameLog::residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// A raster window paints and flushes inside its handling of these two events, past the filter;
// what is queued from here runs once the frame is out.
bool PaintedFrameLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::UpdateRequest)
        lastFrameMs_ = platform::monotonicMs();
    if (watched == window_ && !paintPending_ && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)
        && (!firstFrameLogged_ || !waiting_.empty() || lcEachFrame().isInfoEnabled())) {
        paintPending_ = true;
        QMetaObject::invokeMethod(this, [this] { framePainted(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void PaintedFrameLog::framePainted()
{
    paintPending_ = false;
    if (!window_ || !window_->isExposed())
        return;
    const double now = platform::monotonicMs();
    if (!firstFrameLogged_) {
        firstFrameLogged_ = true;
        qCInfo(lcFrames).noquote() << QStringLiteral("first frame painted at monotonic %1 ms").arg(platform::monotonicMsText(now));
    }
    // "animating": something moves, so the next frame is due a frame interval from now. The time
    // this thread has spent waiting for a processor tells a busy machine from a busy app.
    if (lcEachFrame().isInfoEnabled()) {
        qCInfo(lcEachFrame).noquote() << QStringLiteral("frame at monotonic %1 ms, %2, waited for a processor %3 ms in all")
                                             .arg(platform::monotonicMsText(now))
                                             .arg(platform::ui::Animator::shared().isRunningFrames() ? QStringLiteral("animating")
                                                                                                  : QStringLiteral("still"))
                                             .arg(threadRunQueueMs(), 0, 'f', 1);
    }
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& then : waiting)
        then(now);
}
