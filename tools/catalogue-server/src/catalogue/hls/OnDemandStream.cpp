/*
 * Lays a programme of a given length out as loop segments followed by an optional tail. layoutFor
 * computes how many whole segments fit and how many seconds are left. mediaPlaylist and segment
 * each recompute the layout from the same stream, variant and length, so a segment request numbers
 * positions exactly as the playlist did.
 */
#include "catalogue/hls/OnDemandStream.h"

#include "catalogue/hls/SegmentLoop.h"

#include <cmath>

namespace catalogue::hls {

namespace {

struct Layout {
    qint64 wholeSegments = 0;  // loop segments from position 0
    int tailSeconds = 0;       // 0: no tail after them
};

Layout layoutFor(const SegmentLoop& loop, qint64 lengthMs)
{
    // Rounds to the nearest second with a floor of one: 1499 ms gives 1, 1500 ms gives 2, and 0 ms
    // gives 1.
    const qint64 seconds = std::max<qint64>(1, (lengthMs + 500) / 1000);
    Layout layout;
    // Worked example with segments of 4, 4 and 2 s (10 s) and a length of 23 s: loops = 2 gives 6
    // segments covering 20 s. Position 6 lasts 4 s, and 24 > 23 stops the loop.
    const auto loops = qint64(std::floor(seconds / loop.seconds()));
    layout.wholeSegments = loops * loop.size();
    double covered = loops * loop.seconds();
    while (covered + loop.duration(layout.wholeSegments) <= seconds + 1e-6) {
        covered += loop.duration(layout.wholeSegments);
        ++layout.wholeSegments;
    }
    // With rest = 3 here, a tail3.ts makes the stream exactly 23 s. Without that tail, position 6
    // is added and the stream lasts 24 s.
    const auto rest = int(std::lround(seconds - covered));
    if (rest > 0 && loop.hasTail(rest))
        layout.tailSeconds = rest;
    else if (rest > 0)
        ++layout.wholeSegments;  // no tail that short: a little longer than asked
    return layout;
}

}  // namespace

std::optional<QByteArray> OnDemandStream::mediaPlaylist(const QString& stream, const QString& variant,
                                                        qint64 lengthMs)
{
    const auto loop = SegmentLoop::of(stream, variant);
    if (!loop)
        return std::nullopt;
    const Layout layout = layoutFor(*loop, lengthMs);
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n";
    text += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(loop->longestSegment()))) + '\n';
    text += "#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (qint64 position = 0; position < layout.wholeSegments; ++position) {
        text += "#EXTINF:" + QByteArray::number(loop->duration(position), 'f', 6) + ",\n";
        text += "seg" + QByteArray::number(position) + ".ts\n";
    }
    // The tail takes the next position number, so it is fetched as seg<wholeSegments>.ts.
    if (layout.tailSeconds > 0) {
        text += "#EXTINF:" + QByteArray::number(double(layout.tailSeconds), 'f', 6) + ",\n";
        text += "seg" + QByteArray::number(layout.wholeSegments) + ".ts\n";
    }
    text += "#EXT-X-ENDLIST\n";
    return text;
}

std::optional<QByteArray> OnDemandStream::segment(const QString& stream, const QString& variant, qint64 position,
                                                  qint64 lengthMs)
{
    const auto loop = SegmentLoop::of(stream, variant);
    if (!loop || position < 0)
        return std::nullopt;
    const Layout layout = layoutFor(*loop, lengthMs);
    if (position < layout.wholeSegments)
        return loop->segment(position);
    // Only the single position right after the whole segments can be the tail; anything later
    // returns nothing.
    if (position == layout.wholeSegments && layout.tailSeconds > 0)
        return loop->tail(layout.tailSeconds, position);
    return std::nullopt;
}

}  // namespace catalogue::hls
