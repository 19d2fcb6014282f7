/*
 * Serves HLS playlists and segments for one part of a media id. Both routes first resolve the
 * stream through streamFor, and an unknown id or part answers 404. The master playlist is built
 * from the request's query and held back by the demo's master-playlist delay. Variant requests go
 * to liveAnswer when the stream is the live stream and to onDemandAnswer otherwise. Every empty
 * result along the way becomes a 404.
 */
#include "catalogue/routes/HlsRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/demo/MediaElements.h"
#include "catalogue/hls/LiveChannel.h"
#include "catalogue/hls/MasterPlaylist.h"
#include "catalogue/hls/OnDemandStream.h"
#include "catalogue/hls/StreamChoice.h"
#include "catalogue/hls/StreamFolder.h"

#include <QRegularExpression>

namespace catalogue {

namespace {

const QByteArray playlistType = "application/vnd.apple.mpegurl";
const QByteArray segmentType = "video/mp2t";

// The route patterns already admit only digits, but toInt still fails on a part too large for an
// int, such as "99999999999". That case returns nullopt instead of looking up part 0.
std::optional<QString> streamFor(const CatalogueServer& server, const QString& mediaId, const QString& partText)
{
    bool isNumber = false;
    const int part = partText.toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return hls::streamForMedia(*server.demo().catalogue(), mediaId, part);
}

const QRegularExpression& segmentName()
{
    // At most 15 digits are captured, so toLongLong cannot overflow. "seg42.ts" gives segment 42,
    // while "seg.ts" and "seg1.TS" do not match and answer 404.
    static const QRegularExpression pattern(QStringLiteral("^seg([0-9]{1,15})\\.ts$"));
    return pattern;
}

// The demo's clock gives the moment against which the sliding playlist window and the availability
// of a segment are judged.
std::optional<Answer> liveAnswer(const CatalogueServer& server, const QString& variant, const QString& fileName)
{
    const qint64 nowMs = server.demo().nowMs();
    if (fileName == QLatin1String("index.m3u8")) {
        const auto playlist = hls::LiveChannel::mediaPlaylist(variant, nowMs);
        if (!playlist)
            return std::nullopt;
        // The playlist changes with every new segment.
        return Answer{200, playlistType, *playlist, {{"Cache-Control", "no-cache"}}};
    }
    const auto match = segmentName().match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    // A segment that the live channel does not have at this moment, or for this variant, gives
    // nullopt and so a 404.
    const auto segment = hls::LiveChannel::segment(variant, match.captured(1).toLongLong(), nowMs);
    if (!segment)
        return std::nullopt;
    return Answer{200, segmentType, *segment, {}};
}

// A programme's part: the on-demand loop made as long as the part is.
std::optional<Answer> onDemandAnswer(const CatalogueServer& server, const QString& stream, const QString& mediaId,
                                     int part, const QString& variant, const QString& fileName)
{
    // The part's length comes from the catalogue and is checked before the file name, so an
    // unknown media id or part answers 404 for every file.
    const auto lengthMs = demo::mediaPartDurationMs(*server.demo().catalogue(), mediaId, part);
    if (!lengthMs)
        return std::nullopt;
    if (fileName == QLatin1String("index.m3u8")) {
        const auto playlist = hls::OnDemandStream::mediaPlaylist(stream, variant, *lengthMs);
        // A playlist that cannot be made, for example with no streams folder, becomes nullopt and
        // so a 404.
        return playlist ? std::optional(Answer{200, playlistType, *playlist, {}}) : std::nullopt;
    }
    const auto match = segmentName().match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const auto segment = hls::OnDemandStream::segment(stream, variant, match.captured(1).toLongLong(), *lengthMs);
    return segment ? std::optional(Answer{200, segmentType, *segment, {}}) : std::nullopt;
}

}  // namespace

void addHlsRoutes(CatalogueServer& server)
{
    // The handlers keep a raw pointer to the server, so the server must outlive its route table.
    CatalogueServer* const self = &server;
    // Capture 0 is the media id and capture 1 is the part. Neither the variants nor the streams
    // folder are consulted here.
    server.routes().add("GET", "/hls/([^/]+)/([0-9]+)/master\\.m3u8",
                        [self](const LoggedRequest& request, const QStringList& captures) {
                            if (!streamFor(*self, captures.value(0), captures.value(1)))
                                return Answer::notFound(request.path);
                            Answer answer = Answer::text(hls::masterPlaylist(request.query), playlistType);
                            // The delay is carried on the answer itself, so only master playlists
                            // come late.
                            answer.delayMs = self->demo().masterPlaylistDelayMs();
                            return answer;
                        });
    // Captures 2 and 3 are the variant and the file name. Any file name matches the pattern and is
    // filtered by liveAnswer or onDemandAnswer.
    server.routes().add("GET", "/hls/([^/]+)/([0-9]+)/([^/]+)/([^/]+)",
                        [self](const LoggedRequest& request, const QStringList& captures) {
                            const auto stream = streamFor(*self, captures.value(0), captures.value(1));
                            const QString variant = captures.value(2);
                            const QString fileName = captures.value(3);
                            // The variant name is validated once, before the choice between live
                            // and on-demand, so neither branch sees an unknown variant name.
                            if (!stream || !hls::isVariantName(variant))
                                return Answer::notFound(request.path);
                            // The part's toInt cannot fail here, because streamFor has already
                            // parsed the same text.
                            const auto answer = *stream == QLatin1String(hls::liveStream)
                                                    ? liveAnswer(*self, variant, fileName)
                                                    : onDemandAnswer(*self, *stream, captures.value(0),
                                                                     captures.value(1).toInt(), variant, fileName);
                            return answer ? *answer : Answer::notFound(request.path);
                        });
}

}  // namespace catalogue
