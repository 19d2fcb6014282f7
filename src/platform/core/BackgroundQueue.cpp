#include "platform/core/BackgroundQueue.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// The pools are never destroyed: work may still be queued while static objects go.
QThreadPool* newPool(int maxThreads)
{
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreads);
    return pool;
}

QThreadPool& readPool()
{
    static QThreadPool* pool = newPool(std::max(2, QThread::idealThreadCount()));
    return *pool;
}

// Writes are few and small (cache files, an artwork picture); two at a time keep a long
// clean-up from holding up the next picture's file.
QThreadPool& writePool()
{
    static QThreadPool* pool = newPool(2);
    return *pool;
}

// The names of the writes queued or under way, by the order they were queued; and, once a quit's
// wait has ended, the word that no more are taken.
class Writes {
public:
    using AskedAfterTheWait = std::function<void(const QString& name)>;

    // The write's id; none once a quit's wait has ended (`askedAfterTheWait` is then set to whom
    // the quit wants told).
    std::optional<std::uint64_t> add(const QString& name, AskedAfterTheWait& askedAfterTheWait)
    {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            askedAfterTheWait = askedAfterTheWait_;
            return std::nullopt;
        }
        names_.emplace(++lastId_, name);
        return lastId_;
    }

    void remove(std::uint64_t id)
    {
        {
            const std::lock_guard lock(mutex_);
            names_.erase(id);
            if (!names_.empty())
                return;
        }
        allFinished_.notify_all();
    }

    // Waits until no write is left or `deadline`, then takes no more, under one lock: a write is
    // either in what is returned (unfinished when the wait ended) or asked for after the wait.
    QStringList waitThenClose(std::chrono::steady_clock::time_point deadline, AskedAfterTheWait askedAfterTheWait)
    {
        std::unique_lock lock(mutex_);
        allFinished_.wait_until(lock, deadline, [this] { return names_.empty(); });
        closed_ = true;
        askedAfterTheWait_ = std::move(askedAfterTheWait);
        QStringList unfinished;
        for (const auto& [id, name] : names_)
            unfinished << name;
        return unfinished;
    }

    void reopen()
    {
        const std::lock_guard lock(mutex_);
        closed_ = false;
        askedAfterTheWait_ = nullptr;
    }

private:
    std::mutex mutex_;
    std::condition_variable allFinished_;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, QString> names_;
    bool closed_ = false;
    AskedAfterTheWait askedAfterTheWait_;
};

Writes& writes()
{
    static auto* writes = new Writes;
    return *writes;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    if (deadline.isForever())
        return -1;
    return int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
}

} // namespace

void BackgroundQueue::run(std::function<void()> work)
{
    readPool().start(std::move(work));
}

void BackgroundQueue::write(const QString& name, std::function<void()> work)
{
    Writes::AskedAfterTheWait askedAfterTheWait;
    const std::optional<std::uint64_t> id = writes().add(name, askedAfterTheWait);
    if (!id) {
        // The quit no longer waits: started now, the write could be cut anywhere by the
        // process's end. It goes unrun, and the quit hears of it.
        work = nullptr;
        if (askedAfterTheWait)
            askedAfterTheWait(name);
        return;
    }
    writePool().start([id = *id, work = std::move(work)] {
        // Struck off once the work is over, however it ends.
        const auto strikeOff = qScopeGuard([id] { writes().remove(id); });
        work();
    });
}

bool BackgroundQueue::waitForIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);  // negative: no limit
    // Reads first: one may queue a write (a downloaded picture, once decoded, is stored). Work
    // that queued a read meanwhile sends the wait round again.
    do {
        if (!readPool().waitForDone(remainingMs(deadline)) || !writePool().waitForDone(remainingMs(deadline)))
            return false;
    } while (!readPool().waitForDone(0));
    return true;
}

void BackgroundQueue::dropPendingReads()
{
    readPool().clear();
}

BackgroundQueue::WritesAtQuit BackgroundQueue::waitForWrites(int timeoutMs,
                                                             std::function<void(const QString& name)> askedAfterTheWait)
{
    QElapsedTimer waited;
    waited.start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    WritesAtQuit result;
    result.cut = writes().waitThenClose(deadline, std::move(askedAfterTheWait));
    result.waitedMs = waited.elapsed();
    result.ranOut = !result.cut.isEmpty();
    return result;
}

void BackgroundQueue::takeWritesAgainForTests()
{
    writes().reopen();
}

} // namespace platform
