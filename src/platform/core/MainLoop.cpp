#include "platform/core/MainLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <cmath>
#include <limits>

namespace platform {

namespace {

double wallSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// Receives the work posted to the main thread; it lives in the application's thread.
QObject* postTarget()
{
    static QObject* target = [] {
        auto* object = new QObject;
        if (auto* app = QCoreApplication::instance())
            object->moveToThread(app->thread());
        return object;
    }();
    return target;
}

} // namespace

MainLoop& MainLoop::instance()
{
    // Never destroyed: objects with static lifetime cancel their timers when they go away,
    // which may be after any function-local static of this file is gone.
    static MainLoop* loop = new MainLoop;
    return *loop;
}

MainLoop::MainLoop() = default;

MainLoop::~MainLoop() = default;

QDateTime MainLoop::now()
{
    return dateFromSeconds(instance().currentSeconds());
}

double MainLoop::nowSeconds()
{
    return instance().currentSeconds();
}

double MainLoop::currentSeconds() const
{
    const double held = heldSeconds_.load(std::memory_order_relaxed);
    if (!std::isnan(held))
        return held;
    return virtual_ ? virtualNow_ : wallSeconds();
}

MainLoop::HeldClock::HeldClock()
{
    MainLoop& loop = instance();
    if (loop.holds_++ == 0)
        loop.heldSeconds_.store(loop.currentSeconds(), std::memory_order_relaxed);
}

MainLoop::HeldClock::~HeldClock()
{
    MainLoop& loop = instance();
    if (--loop.holds_ == 0)
        loop.heldSeconds_.store(std::numeric_limits<double>::quiet_NaN(), std::memory_order_relaxed);
}

void MainLoop::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(postTarget(), std::move(work), Qt::QueuedConnection);
}

bool MainLoop::isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

MainLoop::TaskId MainLoop::schedule(double delaySeconds, std::function<void()> work)
{
    if (!std::isfinite(delaySeconds) || delaySeconds < 0)
        delaySeconds = 0;
    const TaskId id = nextSequence_++;
    const Key key{currentSeconds() + delaySeconds, id};
    entries_.emplace(key, std::move(work));
    keysById_.emplace(id, key);
    rearm();
    return id;
}

void MainLoop::cancel(TaskId id)
{
    auto found = keysById_.find(id);
    if (found == keysById_.end())
        return;
    entries_.erase(found->second);
    keysById_.erase(found);
    rearm();
}

bool MainLoop::isScheduled(TaskId id) const
{
    return keysById_.count(id) != 0;
}

void MainLoop::cancelAll()
{
    // The work is destroyed only once the loop has forgotten it: a timer released with its
    // entry cancels that entry from its destructor, which must find nothing left to erase.
    auto entries = std::move(entries_);
    entries_.clear();
    keysById_.clear();
    entries.clear();
    rearm();
}

void MainLoop::useVirtualClock(const QDateTime& start)
{
    virtual_ = true;
    virtualNow_ = double(start.toMSecsSinceEpoch()) / 1000.0;
    rearm();
}

void MainLoop::useWallClock()
{
    virtual_ = false;
    rearm();
}

void MainLoop::setVirtualNow(const QDateTime& time)
{
    virtualNow_ = double(time.toMSecsSinceEpoch()) / 1000.0;
}

std::optional<double> MainLoop::nextDueSeconds() const
{
    if (entries_.empty())
        return std::nullopt;
    return entries_.begin()->first.due;
}

bool MainLoop::runNextDue(double limitSeconds)
{
    if (entries_.empty() || entries_.begin()->first.due > limitSeconds)
        return false;
    auto first = entries_.begin();
    const Key key = first->first;
    auto work = std::move(first->second);
    entries_.erase(first);
    keysById_.erase(key.sequence);
    if (virtual_ && key.due > virtualNow_)
        virtualNow_ = key.due;
    work();
    return true;
}

void MainLoop::runDueEntries()
{
    // Entries added while running (a repeating timer's next turn) are due later, so this ends.
    const double limit = currentSeconds();
    while (runNextDue(limit)) { }
    rearm();
}

void MainLoop::rearm()
{
    if (!QCoreApplication::instance())
        return;
    if (!wakeTimer_) {
        wakeTimer_ = new QTimer(postTarget());
        wakeTimer_->setSingleShot(true);
        wakeTimer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(wakeTimer_, &QTimer::timeout, [this] { runDueEntries(); });
    }
    if (virtual_ || entries_.empty()) {
        wakeTimer_->stop();
        return;
    }
    const double waitSeconds = entries_.begin()->first.due - wallSeconds();
    const double waitMs = std::clamp(std::ceil(waitSeconds * 1000.0), 0.0, double(std::numeric_limits<int>::max()));
    wakeTimer_->start(int(waitMs));
}

// DelayedCall

DelayedCall DelayedCall::after(double seconds, std::function<void()> work)
{
    return DelayedCall(MainLoop::instance().schedule(seconds, std::move(work)));
}

void DelayedCall::cancel()
{
    if (id_)
        MainLoop::instance().cancel(id_);
}

bool DelayedCall::isPending() const
{
    return id_ && MainLoop::instance().isScheduled(id_);
}

// Timer

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Action action)
{
    auto timer = std::make_shared<Timer>(intervalSeconds, repeats, std::move(action));
    timer->scheduleNext();
    return timer;
}

Timer::Timer(double interval, bool repeats, Action action)
    : interval_(interval)
    , repeats_(repeats)
    , action_(std::move(action))
{
}

Timer::~Timer()
{
    if (task_)
        MainLoop::instance().cancel(task_);
}

void Timer::scheduleNext()
{
    // A repeating timer with no interval would spin the loop; it fires at most every 0.1 ms.
    const double delay = repeats_ ? std::max(interval_, 0.0001) : interval_;
    // The loop's entry keeps the timer alive until it fires or is invalidated.
    task_ = MainLoop::instance().schedule(delay, [self = shared_from_this()] {
        self->task_ = 0;
        self->fire();
        if (self->valid_ && self->repeats_)
            self->scheduleNext();
    });
}

void Timer::invalidate()
{
    valid_ = false;
    if (task_) {
        const auto task = task_;
        task_ = 0;
        MainLoop::instance().cancel(task);  // may release the last reference to this timer
    }
}

void Timer::fire()
{
    if (!valid_)
        return;
    auto keepAlive = weak_from_this().lock();
    if (action_)
        action_(*this);
    if (!repeats_)
        invalidate();
}

} // namespace platform
