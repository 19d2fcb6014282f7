#include "platform/core/BackgroundQueue.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>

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

// The names of the writes queued or under way, by the order they were queued.
class UnfinishedWrites {
public:
    std::uint64_t add(const QString& name)
    {
        const std::lock_guard lock(mutex_);
        names_.emplace(++lastId_, name);
        return lastId_;
    }

    void remove(std::uint64_t id)
    {
        const std::lock_guard lock(mutex_);
        names_.erase(id);
    }

    QStringList names() const
    {
        const std::lock_guard lock(mutex_);
        QStringList list;
        for (const auto& [id, name] : names_)
            list << name;
        return list;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, QString> names_;
};

UnfinishedWrites& unfinishedWrites()
{
    static auto* writes = new UnfinishedWrites;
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
    const std::uint64_t id = unfinishedWrites().add(name);
    writePool().start([id, work = std::move(work)] {
        // Struck off once the work is over, however it ends.
        const auto strikeOff = qScopeGuard([id] { unfinishedWrites().remove(id); });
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

QStringList BackgroundQueue::waitForWrites(int timeoutMs)
{
    writePool().waitForDone(std::max(timeoutMs, 0));
    // A write is struck off before its thread is free: what is left here has not finished.
    return unfinishedWrites().names();
}

} // namespace platform
