#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform::reporting {

// One hit waiting to be sent: its encoded parameters and when it was made.
struct QueuedHit {
    std::uint64_t id = 0;     // increasing in the order the hits were queued
    QByteArray payload;       // one encoded hit line
    qint64 queuedAtMs = 0;    // milliseconds since 1970 on the main loop's clock

    bool operator==(const QueuedHit& other) const = default;
};

// The hits not yet sent, oldest first, kept in one file so that nothing is lost when the app
// ends before they go out. Every change rewrites the file in one step (a temporary file renamed
// over the old one). The file holds one JSON object per line; a damaged line is skipped on
// reading, the others still count.
//
// The queue is bounded: when a new hit finds it full, the oldest hits are dropped.
//
// Thread-safe.
class HitQueue {
public:
    static constexpr int defaultCapacity = 1000;

    // Reads whatever `filePath` holds; a missing file is an empty queue. Hits beyond
    // `capacity` (oldest first) are dropped.
    explicit HitQueue(QString filePath, int capacity = defaultCapacity);

    QString filePath() const { return filePath_; }
    int capacity() const { return capacity_; }

    // Queues a hit (dropping the oldest when full) and saves. Returns false when the file could
    // not be written: the hit is still queued in memory and saved with the next change. An
    // empty payload is refused.
    bool append(const QByteArray& payload, qint64 queuedAtMs);
    // For the last moments of a dying process, possibly on any thread: queues and saves like
    // append but gives up (false) rather than wait long for another user of the queue.
    bool appendWithoutWaiting(const QByteArray& payload, qint64 queuedAtMs);

    // The oldest `maxCount` hits.
    QList<QueuedHit> oldest(int maxCount) const;
    // Removes the hits with these ids (ids no longer queued are ignored) and saves.
    bool remove(const QList<std::uint64_t>& ids);
    // Forgets every queued hit and saves.
    bool clear();

    int size() const;
    bool isEmpty() const { return size() == 0; }
    // Hits dropped to keep the bound, since this object was made.
    int droppedCount() const;

private:
    bool appendLocked(const QByteArray& payload, qint64 queuedAtMs);
    void loadLocked();
    bool saveLocked();

    const QString filePath_;
    const int capacity_;
    mutable std::timed_mutex mutex_;
    std::deque<QueuedHit> hits_;
    std::uint64_t nextId_ = 1;
    int dropped_ = 0;
};

} // namespace platform::reporting
