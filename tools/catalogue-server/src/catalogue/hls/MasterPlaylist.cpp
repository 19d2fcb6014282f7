/*
 * Builds the master playlist from a fixed list of three variants, optionally narrowed by a
 * bandwidth range taken from the request query. pinnedRange parses the "b" item, and
 * masterPlaylist filters the list and prints one stream entry per chosen variant in list order.
 */
#include "catalogue/hls/MasterPlaylist.h"

#include <QList>
#include <QRegularExpression>
#include <QUrlQuery>

#include <optional>
#include <utility>

namespace catalogue::hls {

namespace {

struct Variant {
    int bandwidth;
    const char* attributes;
    const char* uri;
};

const QList<Variant>& variants()
{
    static const QList<Variant> list{
        {600000, "RESOLUTION=320x180,CODECS=\"avc1.4d401e,mp4a.40.2\"", "600/index.m3u8"},
        {1400000, "RESOLUTION=480x270,CODECS=\"avc1.640028,mp4a.40.2\"", "1400/index.m3u8"},
        {64000, "CODECS=\"mp4a.40.2\"", "audio/index.m3u8"},
    };
    return list;
}

// The "b=<low>-<high>" item of the query, in kbit/s.
std::optional<std::pair<qint64, qint64>> pinnedRange(const QString& query)
{
    // Each bound is 1 to 9 digits, so toLongLong cannot overflow. A missing item, letters or a
    // single number give nothing, which keeps every variant.
    static const QRegularExpression range(QStringLiteral("^([0-9]{1,9})-([0-9]{1,9})$"));
    const auto match = range.match(QUrlQuery(query).queryItemValue(QStringLiteral("b")));
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

}  // namespace

QByteArray masterPlaylist(const QString& query)
{
    QList<Variant> chosen = variants();
    if (const auto range = pinnedRange(query)) {
        QList<Variant> inRange;
        for (const Variant& variant : variants()) {
            // Integer division to kbit/s: 1400000 gives 1400 and 64000 gives 64, so "b=1000-1500"
            // keeps only the 1400 variant. A reversed range such as "b=1500-1000" matches none.
            const qint64 kbits = variant.bandwidth / 1000;
            if (kbits >= range->first && kbits <= range->second)
                inRange.append(variant);
        }
        // An empty result falls back to the full list rather than printing a playlist without
        // variants.
        if (!inRange.isEmpty())
            chosen = inRange;
    }
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n";
    for (const Variant& variant : chosen) {
        text += "#EXT-X-STREAM-INF:BANDWIDTH=" + QByteArray::number(variant.bandwidth) + ',' + variant.attributes +
                '\n' + variant.uri + '\n';
    }
    return text;
}

}  // namespace catalogue::hls
