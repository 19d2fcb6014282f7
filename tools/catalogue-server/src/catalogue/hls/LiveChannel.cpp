/*
 * Serves the endless live channel by laying wall-clock time onto a repeating SegmentLoop.
 * lastCompleteSegment turns milliseconds since the anchor into the index of the newest finished
 * segment. mediaPlaylist walks back from that segment to fill the window, and segment refuses any
 * index not yet finished at the time asked. Both public calls fetch the loop through
 * SegmentLoop::of on each request, so a remade loop is picked up on the next call.
 */
#include "catalogue/hls/LiveChannel.h"

#include "catalogue/hls/SegmentLoop.h"
#include "catalogue/hls/StreamFolder.h"

#include <QDateTime>

#include <cmath>

namespace catalogue::hls {

namespace {

// The newest segment complete at `nowMs`; -1 when none is.
qint64 lastCompleteSegment(const SegmentLoop& loop, qint64 nowMs)
{
    const double elapsed = (nowMs - LiveChannel::anchorMs()) / 1000.0;
    if (elapsed < 0)
        return -1;
    // Worked example with a loop of three 4 s segments (12 s) and now 30 s after the anchor: loops
    // = 2 and within = 6. last starts at 2*3-1 = 5, the end of the previous repetition, and
    // becomes 6 because segment 0 ends at 4 <= 6; segment 1 ends at 8 and does not count.
    const auto loops = qint64(std::floor(elapsed / loop.seconds()));
    const double within = elapsed - loops * loop.seconds();
    qint64 last = loops * loop.size() - 1;
    for (qsizetype i = 0; i < loop.size(); ++i) {
        // The 1e-9 lets a segment that ends exactly at now count as complete despite
        // floating-point rounding.
        if (loop.start(i) + loop.duration(i) <= within + 1e-9)
            last = loops * loop.size() + i;
    }
    return last;
}

QByteArray programDateTime(double secondsSinceAnchor)
{
    // The anchor plus the segment's start, rounded to whole milliseconds.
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
    const auto loop = SegmentLoop::of(QString::fromLatin1(liveStream), variant);
    if (!loop)
        return std::nullopt;
    const qint64 last = lastCompleteSegment(*loop, nowMs);
    qint64 first = last;
    double total = last >= 0 ? loop->duration(last) : 0;
    // The newest segment is always listed even if it alone exceeds the window; older ones are
    // added only while the sum stays within it.
    while (first > 0 && total + loop->duration(first - 1) <= windowSeconds + 1e-6) {
        --first;
        total += loop->duration(first);
    }

    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n";
    text += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(loop->longestSegment()))) + '\n';
    // With last = -1, first is -1 too, so it is clamped to 0 to print a valid sequence number.
    text += "#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(std::max<qint64>(first, 0)) + '\n';
    // Before the first segment completes, the playlist has its header but no segments.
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
    const auto loop = SegmentLoop::of(QString::fromLatin1(liveStream), variant);
    if (!loop || sequence < 0 || sequence > lastCompleteSegment(*loop, nowMs))
        return std::nullopt;
    return loop->segment(sequence);
}

}  // namespace catalogue::hls
