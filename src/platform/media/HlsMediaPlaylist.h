#pragma once

#include "platform/media/Asset.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform::media {

// What a media playlist (the list of one variant's segments) says about the stream's length.
struct HlsMediaPlaylist {
    QList<double> segmentDurations;  // EXTINF, in playlist order
    bool ended = false;              // EXT-X-ENDLIST: on demand; without it the stream is live
    qint64 mediaSequence = 0;        // EXT-X-MEDIA-SEQUENCE of the first segment

    double totalSeconds() const;
};

// Reads a media playlist. Damaged input (no "#EXTM3U" header, a bad EXTINF, an EXTINF without
// its segment line) gives nothing and, when `error` is given, the reason with its line number.
std::optional<HlsMediaPlaylist> parseMediaPlaylist(const QByteArray& text, QString* error = nullptr);

// Whether the text is a master playlist (it lists variant streams).
bool isMasterPlaylist(const QByteArray& text);

// The subtitle renditions (EXT-X-MEDIA with TYPE=SUBTITLES) of a master playlist, in order,
// each with its NAME and LANGUAGE.
QList<MediaOption> subtitleRenditions(const QByteArray& masterText);

} // namespace platform::media
