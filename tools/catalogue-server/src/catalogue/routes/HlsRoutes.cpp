#include "catalogue/routes/HlsRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/demo/MediaElements.h"

namespace catalogue {

namespace {

const QByteArray masterPlaylist = "#EXTM3U\n"
                                  "#EXT-X-VERSION:3\n"
                                  "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\n"
                                  "audio/index.m3u8\n"
                                  "#EXT-X-STREAM-INF:BANDWIDTH=600000,RESOLUTION=640x360,"
                                  "CODECS=\"avc1.4d401e,mp4a.40.2\"\n"
                                  "600/index.m3u8\n"
                                  "#EXT-X-STREAM-INF:BANDWIDTH=1400000,RESOLUTION=1280x720,"
                                  "CODECS=\"avc1.640028,mp4a.40.2\"\n"
                                  "1400/index.m3u8\n";

}  // namespace

void addHlsRoutes(CatalogueServer& server)
{
    CatalogueServer* const self = &server;
    server.routes().add("GET", "/hls/([^/]+)/([0-9]+)/master\\.m3u8",
                        [self](const LoggedRequest& request, const QStringList& captures) {
                            const auto parts = demo::mediaPartCount(*self->demo().catalogue(), captures.value(0));
                            bool isNumber = false;
                            const int part = captures.value(1).toInt(&isNumber);
                            if (!parts || !isNumber || part >= *parts)
                                return Answer::notFound(request.path);
                            return Answer::text(masterPlaylist, "application/vnd.apple.mpegurl");
                        });
}

}  // namespace catalogue
