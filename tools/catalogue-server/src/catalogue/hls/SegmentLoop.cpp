/*
 * Reads a variant's loop from its own playlist and segment files, and caches it per folder. read
 * parses the playlist, records each segment's start, duration and bytes, and accumulates per-PID
 * payload packet counts. It also picks up any tail files. of hands out shared read-only loops,
 * reloading when the playlist's modification time changes. segment and tail then retime stored
 * bytes with retimedTransportStream, using continuityAt for the counters.
 */
#include "catalogue/hls/SegmentLoop.h"

#include "catalogue/hls/StreamFolder.h"
#include "catalogue/hls/TransportStreamRetiming.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace catalogue::hls {

namespace {

// Tails go up to this many seconds; a loop's segments are shorter than that.
constexpr int longestTail = 9;

}  // namespace

// The loop's own playlist: "#EXTINF:<seconds>," lines, each followed by its segment's file name.
std::optional<SegmentLoop> SegmentLoop::read(const QString& stream, const QString& variant)
{
    const auto playlist = readStreamFile(stream, variant, QStringLiteral("index.m3u8"));
    if (!playlist)
        return std::nullopt;
    SegmentLoop loop;
    double pendingDuration = 0;  // 0: no #EXTINF waiting for its file name
    for (const QByteArray& rawLine : playlist->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("#EXTINF:")) {
            bool isNumber = false;
            // For "#EXTINF:4.000,title", mid(8) gives "4.000,title" and the first comma field
            // gives 4.000. A zero, negative or unreadable duration rejects the whole loop.
            const double seconds = line.mid(8).split(',').value(0).toDouble(&isNumber);
            if (!isNumber || !(seconds > 0))
                return std::nullopt;
            pendingDuration = seconds;
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            const auto data = readStreamFile(stream, variant, QString::fromUtf8(line));
            // A file name with no #EXTINF before it, or an unreadable file, rejects the whole
            // loop.
            if (pendingDuration <= 0 || !data)
                return std::nullopt;
            // The totals are recorded before this segment is added, so packetsBefore_[i] covers
            // segments 0 to i-1, and entry 0 is empty.
            loop.packetsBefore_.append(loop.packetsPerLoop_);
            const QHash<int, qint64> counts = payloadPacketCounts(*data);
            for (auto it = counts.begin(); it != counts.end(); ++it)
                loop.packetsPerLoop_[it.key()] += it.value();
            // The start is the running length before this segment's own duration is added.
            loop.starts_.append(loop.seconds_);
            loop.durations_.append(pendingDuration);
            loop.segments_.append(*data);
            loop.seconds_ += pendingDuration;
            pendingDuration = 0;
        }
    }
    if (loop.segments_.isEmpty())
        return std::nullopt;
    // One repetition is a whole number of 90 kHz ticks, so shifting repetition r by r * ticks_
    // accumulates no rounding drift.
    loop.ticks_ = std::llround(loop.seconds_ * ticksPerSecond);
    // Tails are optional, and missing ones are simply not offered.
    for (int seconds = 1; seconds <= longestTail; ++seconds) {
        if (const auto data = readStreamFile(stream, variant, QStringLiteral("tail%1.ts").arg(seconds)))
            loop.tails_.insert(seconds, *data);
    }
    return loop;
}

std::shared_ptr<const SegmentLoop> SegmentLoop::of(const QString& stream, const QString& variant)
{
    // The mutex guards the cache against concurrent requests. Loops are shared as const, so a
    // caller holding an older loop keeps it valid after a reload.
    static QMutex mutex;
    static QHash<QString, std::pair<QDateTime, std::shared_ptr<const SegmentLoop>>> cache;
    const QString folder = variantFolder(stream, variant);
    if (folder.isEmpty())
        return nullptr;
    // The modification time is read before locking and compared to the cached one; any difference
    // triggers a reload.
    const QDateTime modified = QFileInfo(folder + QStringLiteral("/index.m3u8")).lastModified();
    const QMutexLocker lock(&mutex);
    const auto cached = cache.constFind(folder);
    if (cached != cache.constEnd() && cached->first == modified)
        return cached->second;
    auto loop = read(stream, variant);
    // A failed read is not cached, so the next request tries again.
    if (!loop)
        return nullptr;
    auto shared = std::make_shared<const SegmentLoop>(std::move(*loop));
    cache.insert(folder, {modified, shared});
    return shared;
}

double SegmentLoop::longestSegment() const
{
    // segments_ is never empty after read, so max_element has an element to return.
    return *std::max_element(durations_.begin(), durations_.end());
}

QHash<int, qint64> SegmentLoop::continuityAt(qint64 position) const
{
    // Example with size 3 and position 7: repetition 2, loop index 1. The counts before index 1
    // plus twice the per-loop counts.
    const qint64 repetition = position / size();
    QHash<int, qint64> continuity = packetsBefore_[position % size()];
    for (auto it = continuity.begin(); it != continuity.end(); ++it)
        it.value() += repetition * packetsPerLoop_.value(it.key());
    // PIDs absent from packetsBefore_ for this index, such as every PID at index 0, start at
    // repetition * per-loop count.
    for (auto it = packetsPerLoop_.begin(); it != packetsPerLoop_.end(); ++it) {
        if (!continuity.contains(it.key()))
            continuity.insert(it.key(), repetition * it.value());
    }
    return continuity;
}

QByteArray SegmentLoop::segment(qint64 position) const
{
    // The stored segment is shifted by whole repetitions only, since its own timestamps already
    // hold its place within the loop.
    return retimedTransportStream(segments_[position % size()], (position / size()) * ticks_, continuityAt(position));
}

std::optional<QByteArray> SegmentLoop::tail(int seconds, qint64 position) const
{
    const auto found = tails_.constFind(seconds);
    if (found == tails_.constEnd())
        return std::nullopt;
    // A tail is the start of the loop: moved from there to where `position` starts.
    return retimedTransportStream(*found, std::llround(start(position) * ticksPerSecond), continuityAt(position));
}

}  // namespace catalogue::hls
