#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace platform::media {

// One variant stream of an HTTP Live Streaming master playlist: an EXT-X-STREAM-INF tag and
// the URI line that follows it.
struct HlsVariant {
    // BANDWIDTH: peak bits per second.
    qint64 bandwidth = 0;
    // AVERAGE-BANDWIDTH; 0 when the tag has none.
    qint64 averageBandwidth = 0;
    // CODECS, split at its commas ("avc1.640028", "mp4a.40.2"); empty when the tag has none.
    QStringList codecs;
    // RESOLUTION; invalid when the tag has none.
    QSize resolution;
    // The variant's playlist, resolved against the master playlist's URL.
    QUrl uri;

    // The codecs as the tag wrote them, joined with ",".
    QString codecsText() const { return codecs.join(QLatin1Char(',')); }

    bool operator==(const HlsVariant& other) const = default;
};

struct HlsMasterPlaylist {
    // In the order of the playlist.
    QList<HlsVariant> variants;

    // The variants by ascending bandwidth; equal bandwidths keep the playlist's order.
    QList<HlsVariant> variantsByBandwidth() const;
};

// The largest playlist text the parser accepts. A real master playlist is a few kilobytes;
// anything far larger is not one, and refusing it keeps memory use bounded.
inline constexpr qsizetype maximumHlsPlaylistSize = 4 * 1024 * 1024;

// Parses the text of a master playlist (UTF-8, with or without a byte-order mark, LF or CRLF
// line ends). Variant URIs are resolved against `playlistUrl`. Tags other than EXT-X-STREAM-INF
// (media renditions, I-frame streams, session data) are skipped, so a media playlist parses
// as a master playlist without variants.
//
// Damaged input gives std::nullopt and, when `error` is given, a readable reason with its line
// number: a missing "#EXTM3U" header, a stream-inf tag without a URI line, a missing or bad
// BANDWIDTH, a bad AVERAGE-BANDWIDTH or RESOLUTION, a damaged attribute list (an unterminated
// quoted string, an attribute without "="), an invalid URI, or a text over the size limit.
std::optional<HlsMasterPlaylist> parseMasterPlaylist(const QByteArray& text, const QUrl& playlistUrl,
                                                     QString* error = nullptr);

} // namespace platform::media
