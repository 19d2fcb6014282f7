#include "catalogue/hls/LiveChannel.h"

#include "catalogue/hls/StreamFolder.h"
#include "catalogue/hls/TransportStreamRetiming.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>

#include <algorithm>
#include <cmath>
#include <memory>

namespace catalogue::hls {

namespace {

constexpr int ticksPerSecond = 90000;

// One variant of the loop as generated: its segments, their lengths and packet counts.
struct Loop {
    QList<double> durations;
    QList<double> starts;  // of each segment within the loop
    QList<QByteArray> segments;
    QList<QHash<int, qint64>> packetsBefore;  // payload packets per PID before each segment
    QHash<int, qint64> packetsPerLoop;
    double seconds = 0;
    qint64 ticks = 0;

    qsizetype size() const { return segments.size(); }
    double duration(qint64 sequence) const { return durations[sequence % size()]; }
    double start(qint64 sequence) const { return (sequence / size()) * seconds + starts[sequence % size()]; }
};

// The loop's own playlist: "#EXTINF:<seconds>," lines, each followed by its segment's file name.
std::optional<Loop> readLoop(const QString& variant)
{
    const auto playlist = readStreamFile(liveStream, variant, QStringLiteral("index.m3u8"));
    if (!playlist)
        return std::nullopt;
    Loop loop;
    double pendingDuration = 0;  // 0: no #EXTINF waiting for its file name
    for (const QByteArray& rawLine : playlist->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith("#EXTINF:")) {
            bool isNumber = false;
            const double seconds = line.mid(8).split(',').value(0).toDouble(&isNumber);
            if (!isNumber || !(seconds > 0))
                return std::nullopt;
            pendingDuration = seconds;
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            const auto data = readStreamFile(liveStream, variant, QString::fromUtf8(line));
            if (pendingDuration <= 0 || !data)
                return std::nullopt;
            loop.packetsBefore.append(loop.packetsPerLoop);
            const QHash<int, qint64> counts = payloadPacketCounts(*data);
            for (auto it = counts.begin(); it != counts.end(); ++it)
                loop.packetsPerLoop[it.key()] += it.value();
            loop.starts.append(loop.seconds);
            loop.durations.append(pendingDuration);
            loop.segments.append(*data);
            loop.seconds += pendingDuration;
            pendingDuration = 0;
        }
    }
    if (loop.segments.isEmpty())
        return std::nullopt;
    loop.ticks = std::llround(loop.seconds * ticksPerSecond);
    return loop;
}

// Loops are read once per process and again when their playlist is made anew.
std::shared_ptr<const Loop> loopFor(const QString& variant)
{
    static QMutex mutex;
    static QHash<QString, std::pair<QDateTime, std::shared_ptr<const Loop>>> cache;
    const QString folder = variantFolder(liveStream, variant);
    if (folder.isEmpty())
        return nullptr;
    const QDateTime modified = QFileInfo(folder + QStringLiteral("/index.m3u8")).lastModified();
    const QMutexLocker lock(&mutex);
    const auto cached = cache.constFind(folder);
    if (cached != cache.constEnd() && cached->first == modified)
        return cached->second;
    auto loop = readLoop(variant);
    if (!loop)
        return nullptr;
    auto shared = std::make_shared<const Loop>(std::move(*loop));
    cache.insert(folder, {modified, shared});
    return shared;
}

// The newest segment complete at `nowMs`; -1 when none is.
qint64 lastCompleteSegment(const Loop& loop, qint64 nowMs)
{
    const double elapsed = (nowMs - LiveChannel::anchorMs()) / 1000.0;
    if (elapsed < 0)
        return -1;
    const auto loops = qint64(std::floor(elapsed / loop.seconds));
    const double within = elapsed - loops * loop.seconds;
    qint64 last = loops * loop.size() - 1;
    for (qsizetype i = 0; i < loop.size(); ++i) {
        if (loop.starts[i] + loop.durations[i] <= within + 1e-9)
            last = loops * loop.size() + i;
    }
    return last;
}

QByteArray programDateTime(double secondsSinceAnchor)
{
    const auto ms = LiveChannel::anchorMs() + std::llround(secondsSinceAnchor * 1000);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toUtf8();
}

}  // namespace

qint64 LiveChannel::anchorMs()
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

std::optional<QByteArray> LiveChannel::mediaPlaylist(const QString& variant, qint64 nowMs)
{
    const auto loop = loopFor(variant);
    if (!loop)
        return std::nullopt;
    const qint64 last = lastCompleteSegment(*loop, nowMs);
    qint64 first = last;
    double total = last >= 0 ? loop->duration(last) : 0;
    while (first > 0 && total + loop->duration(first - 1) <= windowSeconds + 1e-6) {
        --first;
        total += loop->duration(first);
    }
    const auto longest = *std::max_element(loop->durations.begin(), loop->durations.end());

    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n";
    text += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(longest))) + '\n';
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(std::max<qint64>(first, 0)) + '\n';
    if (last < 0)
        return text;
    text += "#EXT-X-PROGRAM-DATE-TIME:" + programDateTime(loop->start(first)) + '\n';
    for (qint64 sequence = first; sequence <= last; ++sequence) {
        text += "#EXTINF:" + QByteArray::number(loop->duration(sequence), 'f', 6) + ",\n";
        text += "seg" + QByteArray::number(sequence) + ".ts\n";
    }
    return text;
}

std::optional<QByteArray> LiveChannel::segment(const QString& variant, qint64 sequence, qint64 nowMs)
{
    const auto loop = loopFor(variant);
    if (!loop || sequence < 0 || sequence > lastCompleteSegment(*loop, nowMs))
        return std::nullopt;
    const qint64 repetition = sequence / loop->size();
    const qsizetype index = sequence % loop->size();
    QHash<int, qint64> continuity = loop->packetsBefore[index];
    for (auto it = continuity.begin(); it != continuity.end(); ++it)
        it.value() += repetition * loop->packetsPerLoop.value(it.key());
    for (auto it = loop->packetsPerLoop.begin(); it != loop->packetsPerLoop.end(); ++it) {
        if (!continuity.contains(it.key()))
            continuity.insert(it.key(), repetition * it.value());
    }
    return retimedTransportStream(loop->segments[index], repetition * loop->ticks, continuity);
}

}  // namespace catalogue::hls
