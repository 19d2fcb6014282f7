/*
 * Keeps the unsent hits in a bounded deque that is mirrored to a file of JSON lines, one object
 * per hit holding its id, time and payload. The constructor loads the file under the mutex. Each
 * public method takes the mutex, and every change goes through saveLocked, which rewrites the
 * whole file from the deque. Loading sets nextId_ past the largest id found, so ids keep growing
 * across runs. Both appends share appendLocked and differ only in how long they wait for the lock.
 */
#include "platform/reporting/HitQueue.h"

#include "platform/core/Files.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>
#include <optional>
#include <set>

namespace platform::reporting {

namespace {

Q_LOGGING_CATEGORY(lcHitQueue, "platform.reporting.queue")

const QString idKey = QStringLiteral("id");
const QString timeKey = QStringLiteral("at");
const QString hitKey = QStringLiteral("hit");

// How long a dying process waits for the queue before it gives up on its last hit.
constexpr auto lastMomentWait = std::chrono::milliseconds(500);

QByteArray lineFor(const QueuedHit& hit)
{
    // The id is written as a decimal string rather than a JSON number, so all 64 bits come back
    // through toULongLong. The time is milliseconds since 1970, far below 2^53, so it survives the
    // trip through a double.
    const QJsonObject object {
        { idKey, QString::number(hit.id) },
        { timeKey, double(hit.queuedAtMs) },
        { hitKey, QString::fromLatin1(hit.payload) },
    };
    // The compact form has no newline inside it, so each hit is exactly one line. The trailing
    // newline separates it from the next hit.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QueuedHit> hitFrom(const QByteArray& line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    bool isNumber = false;
    const std::uint64_t id = object.value(idKey).toString().toULongLong(&isNumber);
    const QString payload = object.value(hitKey).toString();
    // A line is rejected unless it is an object with a nonzero numeric id string, a non-empty
    // payload and a numeric time. The caller counts each rejected line as damaged.
    if (!isNumber || id == 0 || payload.isEmpty() || !object.value(timeKey).isDouble())
        return std::nullopt;
    return QueuedHit { id, payload.toLatin1(), qint64(object.value(timeKey).toDouble()) };
}

} // namespace

HitQueue::HitQueue(QString filePath, int capacity)
    : filePath_(std::move(filePath))
    , capacity_(std::max(1, capacity))
{
    std::lock_guard lock(mutex_);
    loadLocked();
}

bool HitQueue::append(const QByteArray& payload, qint64 queuedAtMs)
{
    std::lock_guard lock(mutex_);
    return appendLocked(payload, queuedAtMs);
}

bool HitQueue::appendWithoutWaiting(const QByteArray& payload, qint64 queuedAtMs)
{
    // Tries the timed mutex for up to lastMomentWait (500 ms). If another holder keeps the lock
    // that long, it returns false without queuing.
    std::unique_lock lock(mutex_, lastMomentWait);
    if (!lock.owns_lock())
        return false;
    return appendLocked(payload, queuedAtMs);
}

bool HitQueue::appendLocked(const QByteArray& payload, qint64 queuedAtMs)
{
    if (payload.isEmpty())
        return false;
    // The id is used up even when the save below fails, so ids do not repeat within a run.
    hits_.push_back(QueuedHit { nextId_++, payload, queuedAtMs });
    // Trims from the front. With capacity 3 and hits 1, 2 and 3 queued, appending makes 1 to 4, so
    // hit 1 goes and dropped_ becomes 1.
    while (int(hits_.size()) > capacity_) {
        hits_.pop_front();
        ++dropped_;
    }
    return saveLocked();
}

QList<QueuedHit> HitQueue::oldest(int maxCount) const
{
    std::lock_guard lock(mutex_);
    QList<QueuedHit> result;
    // Copies from the front, so the result is oldest first. A maxCount of 0 or less gives an empty
    // list.
    for (auto it = hits_.begin(); it != hits_.end() && result.size() < maxCount; ++it)
        result.append(*it);
    return result;
}

bool HitQueue::remove(const QList<std::uint64_t>& ids)
{
    // The set is built before locking, so the lock covers only the erase. Duplicate ids collapse
    // into one entry.
    const std::set<std::uint64_t> gone(ids.begin(), ids.end());
    std::lock_guard lock(mutex_);
    const auto before = hits_.size();
    std::erase_if(hits_, [&gone](const QueuedHit& hit) { return gone.contains(hit.id); });
    // Nothing matched, so the file already holds this state and no write is done.
    if (hits_.size() == before)
        return true;
    return saveLocked();
}

bool HitQueue::clear()
{
    std::lock_guard lock(mutex_);
    if (hits_.empty())
        return true;
    hits_.clear();
    return saveLocked();
}

int HitQueue::size() const
{
    std::lock_guard lock(mutex_);
    return int(hits_.size());
}

int HitQueue::droppedCount() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

void HitQueue::loadLocked()
{
    if (!Files::exists(filePath_))
        return;
    QString error;
    const std::optional<QByteArray> data = Files::readFile(filePath_, &error);
    // An unreadable file leaves the queue empty and only logs a warning.
    if (!data) {
        qCWarning(lcHitQueue).noquote() << "cannot read the queued hits:" << error;
        return;
    }
    int damaged = 0;
    for (const QByteArray& line : data->split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (const std::optional<QueuedHit> hit = hitFrom(line))
            hits_.push_back(*hit);
        else
            ++damaged;
    }
    if (damaged > 0) {
        // The next save drops the damaged lines; a copy of the file as found stays beside it.
        qCWarning(lcHitQueue) << "skipped" << damaged << "damaged lines of the queued hits";
        // The copy always goes to the same ".damaged" name, so it holds only the latest damaged
        // load.
        Files::writeFile(filePath_ + QStringLiteral(".damaged"), *data);
    }
    // Saved ids grow with time; sorting repairs a file whose lines were shuffled.
    std::stable_sort(hits_.begin(), hits_.end(), [](const QueuedHit& a, const QueuedHit& b) { return a.id < b.id; });
    // This runs after sorting, so the lowest ids are the ones dropped and counted in dropped_.
    while (int(hits_.size()) > capacity_) {
        hits_.pop_front();
        ++dropped_;
    }
    // Loaded ids 4, 7 and 9 make the next id 10. With nothing loaded, the next id stays 1.
    if (!hits_.empty())
        nextId_ = hits_.back().id + 1;
}

bool HitQueue::saveLocked()
{
    QByteArray data;
    for (const QueuedHit& hit : hits_)
        data += lineFor(hit);
    const QString folder = QFileInfo(filePath_).absolutePath();
    QString error;
    // The folder is requested on every save, and then the whole file is written from the deque. An
    // empty queue still writes, leaving an empty file.
    if (!Files::createFolder(folder, &error) || !Files::writeFile(filePath_, data, &error)) {
        qCWarning(lcHitQueue).noquote() << "cannot save the queued hits:" << error;
        return false;
    }
    return true;
}

} // namespace platform::reporting
