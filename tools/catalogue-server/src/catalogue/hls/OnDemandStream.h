#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace catalogue::hls {

// A programme's stream as long as the catalogue says it is, made from a short generated loop
// (SegmentLoop): the loop's segments one after the other, as often as they fit, then a tail of
// the whole seconds left. The length is counted in whole seconds (at least one), so a stream is
// within half a second of the length asked. The playlist is a complete VOD playlist
// (EXT-X-ENDLIST), its segments named "seg<N>.ts" by position.
class OnDemandStream {
public:
    // The media playlist of `variant` of `stream` made `lengthMs` long; nothing when the loop
    // is missing or damaged.
    static std::optional<QByteArray> mediaPlaylist(const QString& stream, const QString& variant, qint64 lengthMs);

    // Segment `position` of that playlist; nothing past its end or without the loop.
    static std::optional<QByteArray> segment(const QString& stream, const QString& variant, qint64 position,
                                             qint64 lengthMs);
};

}  // namespace catalogue::hls
