/*
 * Switches the shared MainLoop to a virtual clock for a test and back to the wall clock
 * afterwards, cancelling queued work at both ends so nothing from one test fires in the next.
 * advance runs due work up to a target time, flushing posted events after each item;
 * processEventsUntil spins the real Qt event loop instead.
 */
#include "TestLoop.h"

#include "platform/core/MainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimeZone>

#include <cmath>

using platform::MainLoop;

QDateTime TestLoop::defaultStart()
{
    return QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC);
}

TestLoop::TestLoop(const QDateTime& start)
{
    MainLoop::instance().cancelAll();
    MainLoop::instance().useVirtualClock(start);
}

TestLoop::~TestLoop()
{
    drainPosted();
    MainLoop::instance().cancelAll();
    MainLoop::instance().useWallClock();
}

QDateTime TestLoop::now() const
{
    return MainLoop::now();
}

void TestLoop::setNow(const QDateTime& time)
{
    MainLoop::instance().setVirtualNow(time);
}

void TestLoop::drainPosted()
{
    QCoreApplication::sendPostedEvents();
}

void TestLoop::advance(double seconds)
{
    auto& loop = MainLoop::instance();
    // A negative step counts as zero, so time never goes back; at 100.0 s, advance(2.5) targets
    // 102.5 s.
    const double target = MainLoop::nowSeconds() + std::max(0.0, seconds);
    drainPosted();
    while (loop.runNextDue(target))
        drainPosted();
    // The clock lands on the target, rounded to whole milliseconds, even when nothing fell due on
    // the way.
    loop.setVirtualNow(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(target * 1000.0)), Qt::UTC));
    drainPosted();
}

bool TestLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds)
{
    return processEventsUntil(done, realTimeoutSeconds);
}

bool TestLoop::processEventsUntil(const std::function<bool()>& done, double realTimeoutSeconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 limitMs = qint64(realTimeoutSeconds * 1000.0);
    while (!done()) {
        if (elapsed.hasExpired(limitMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}
