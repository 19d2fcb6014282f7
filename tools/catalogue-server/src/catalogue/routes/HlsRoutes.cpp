#include "catalogue/routes/HlsRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/hls/LiveChannel.h"
#include "catalogue/hls/MasterPlaylist.h"
#include "catalogue/hls/StreamChoice.h"
#include "catalogue/hls/StreamFolder.h"

#include <QRegularExpression>

namespace catalogue {

namespace {

const QByteArray playlistType = "application/vnd.apple.mpegurl";
const QByteArray segmentType = "video/mp2t";

std::optional<QString> streamFor(const CatalogueServer& server, const QString& mediaId, const QString& partText)
{
    bool isNumber = false;
    const int part = partText.toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return hls::streamForMedia(*server.demo().catalogue(), mediaId, part);
}

std::optional<Answer> liveAnswer(const CatalogueServer& server, const QString& variant, const QString& fileName)
{
    static const QRegularExpression segmentName(QStringLiteral("^seg([0-9]{1,15})\\.ts$"));
    const qint64 nowMs = server.demo().nowMs();
    if (fileName == QLatin1String("index.m3u8")) {
        const auto playlist = hls::LiveChannel::mediaPlaylist(variant, nowMs);
        if (!playlist)
            return std::nullopt;
        // The playlist changes with every new segment.
        return Answer{200, playlistType, *playlist, {{"Cache-Control", "no-cache"}}};
    }
    const auto match = segmentName.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    const auto segment = hls::LiveChannel::segment(variant, match.captured(1).toLongLong(), nowMs);
    if (!segment)
        return std::nullopt;
    return Answer{200, segmentType, *segment, {}};
}

std::optional<Answer> storedAnswer(const QString& stream, const QString& variant, const QString& fileName)
{
    const auto data = hls::readStreamFile(stream, variant, fileName);
    if (!data)
        return std::nullopt;
    return Answer{200, fileName.endsWith(QLatin1String(".ts")) ? segmentType : playlistType, *data, {}};
}

}  // namespace

void addHlsRoutes(CatalogueServer& server)
{
    CatalogueServer* const self = &server;
    server.routes().add("GET", "/hls/([^/]+)/([0-9]+)/master\\.m3u8",
                        [self](const LoggedRequest& request, const QStringList& captures) {
                            if (!streamFor(*self, captures.value(0), captures.value(1)))
                                return Answer::notFound(request.path);
                            return Answer::text(hls::masterPlaylist(request.query), playlistType);
                        });
    server.routes().add("GET", "/hls/([^/]+)/([0-9]+)/([^/]+)/([^/]+)",
                        [self](const LoggedRequest& request, const QStringList& captures) {
                            const auto stream = streamFor(*self, captures.value(0), captures.value(1));
                            const QString variant = captures.value(2);
                            const QString fileName = captures.value(3);
                            if (!stream || !hls::isVariantName(variant))
                                return Answer::notFound(request.path);
                            const auto answer = *stream == QLatin1String(hls::liveStream)
                                                    ? liveAnswer(*self, variant, fileName)
                                                    : storedAnswer(*stream, variant, fileName);
                            return answer ? *answer : Answer::notFound(request.path);
                        });
}

}  // namespace catalogue
