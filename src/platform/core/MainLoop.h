#pragma once

// The work off the main thread, whose results come back through the loop.
#include "platform/core/BackgroundQueue.h"

#include <QDateTime>

#include <atomic>
#include <cstdint>
#include <limits>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTimer;
class QObject;

namespace platform {

// The one clock and scheduler of the process. Every timer, delayed call and animation is an
// entry here, ordered by its due time. In the app the clock follows the wall clock and a single
// QTimer wakes the loop for the earliest entry; under a test loop the clock is virtual and only
// moves when the test advances it.
class MainLoop {
public:
    using TaskId = std::uint64_t;

    static MainLoop& instance();

    // Current time on the one clock.
    static QDateTime now();
    // Seconds since 1970 on the one clock.
    static double nowSeconds();

    // Runs `work` on the main thread at the next turn of the loop; callable from any thread.
    static void post(std::function<void()> work);
    static bool isMainThread();

    // Runs `work` on the main thread once `delaySeconds` have passed on the clock.
    TaskId schedule(double delaySeconds, std::function<void()> work);
    void cancel(TaskId id);
    bool isScheduled(TaskId id) const;
    void cancelAll();

    // Clock control, for the test loop.
    void useVirtualClock(const QDateTime& start);
    void useWallClock();
    bool isVirtual() const { return virtual_; }
    void setVirtualNow(const QDateTime& time);
    std::optional<double> nextDueSeconds() const;
    // Runs the earliest entry if it is due by `limitSeconds`, moving a virtual clock to its due
    // time first. Returns false when nothing is due by then.
    bool runNextDue(double limitSeconds);

    // While one is alive (on the main thread), the clock stands at the moment the outermost one
    // was made, on the wall clock and on a virtual one alike: a frame's damage and its painting
    // then see the animations at one instant, however long the painting takes.
    class HeldClock {
    public:
        HeldClock();
        ~HeldClock();
        HeldClock(const HeldClock&) = delete;
        HeldClock& operator=(const HeldClock&) = delete;
    };

    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

private:
    MainLoop();
    ~MainLoop();

    struct Key {
        double due;
        std::uint64_t sequence;
        bool operator<(const Key& other) const
        {
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };

    double currentSeconds() const;
    void rearm();
    void runDueEntries();

    bool virtual_ = false;
    double virtualNow_ = 0;
    int holds_ = 0;
    // NaN while the clock runs; read from any thread.
    std::atomic<double> heldSeconds_ { std::numeric_limits<double>::quiet_NaN() };
    std::uint64_t nextSequence_ = 1;
    std::map<Key, std::function<void()>> entries_;
    std::map<TaskId, Key> keysById_;
    QTimer* wakeTimer_ = nullptr;
};

// A call that runs once after a delay unless cancelled first; the handle can be copied, and
// cancelling any copy cancels the call.
class DelayedCall {
public:
    DelayedCall() = default;
    static DelayedCall after(double seconds, std::function<void()> work);

    void cancel();
    bool isPending() const;

private:
    explicit DelayedCall(MainLoop::TaskId id) : id_(id) { }
    MainLoop::TaskId id_ = 0;
};

// A one-shot or repeating timer. The loop keeps a scheduled timer alive until it is invalidated
// (a one-shot timer invalidates itself after firing), so owners may hold it weakly.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Action = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Action action);

    void invalidate();
    // A timer whose loop entry was dropped (the test loop clears all entries) is no longer valid.
    bool isValid() const { return valid_ && (task_ == 0 || MainLoop::instance().isScheduled(task_)); }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Fires the action now; a one-shot timer is then invalidated, a repeating one keeps its schedule.
    void fire();

    Timer(double interval, bool repeats, Action action);
    ~Timer();

private:
    void scheduleNext();

    double interval_;
    bool repeats_;
    Action action_;
    bool valid_ = true;
    MainLoop::TaskId task_ = 0;
};

} // namespace platform
