#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue::hls {

// The endless live channel, made from the short loop of segments in the stream "live". Segment
// N of the channel is loop segment N mod L with its timestamps moved on by whole loops, so the
// channel's timeline runs on without a break. The channel started at anchorMs(); its media
// playlist lists the complete segments of the last three hours at the time asked, oldest first,
// numbered by EXT-X-MEDIA-SEQUENCE, and never ends (no EXT-X-ENDLIST).
class LiveChannel {
public:
    static constexpr double windowSeconds = 3 * 60 * 60;

    // 2000-01-01 00:00 UTC: any clock a test or a person sets lies after it.
    static qint64 anchorMs();

    // The media playlist of `variant` at `nowMs`; nothing when the loop is missing or damaged.
    static std::optional<QByteArray> mediaPlaylist(const QString& variant, qint64 nowMs);

    // Segment `sequence` of `variant`; nothing when it is not complete yet at `nowMs` or the
    // loop is missing.
    static std::optional<QByteArray> segment(const QString& variant, qint64 sequence, qint64 nowMs);
};

}  // namespace catalogue::hls
