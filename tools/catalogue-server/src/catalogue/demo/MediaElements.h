#pragma once

#include "catalogue/demo/DemoCatalogue.h"
#include "catalogue/demo/RenderContext.h"

#include <QJsonObject>

#include <optional>

namespace catalogue::demo {

// The media id of the birthday song: played by the birthday screen, in no list of the catalogue.
inline constexpr const char* birthdaySongMediaId = "demo-birthday-song";

// The media-element service's answer for `mediaId`: a programme's media id (its programme id),
// a channel id, or the birthday song; nothing for an unknown id.
//
// Keys: "mediaId", "title", "isLive", "duration" (milliseconds, on demand only), "mediaAssets"
// (one {"part", "url", "format", "duration"} per part, "url" being the part's HLS master
// playlist on this server), and unless played unmeasured "scoresStatistics"
// ({"springStreamStream"}), "mediaAnalytics" (the QoS dimensions) and "akamaiBeacon". A
// programme that may not be played now (outside its rights window, or geo-blocked while the
// viewer is abroad; channels count as geo-blocked) has no assets and says why under
// "messageType" ("NotAvailable", "Geoblocked") and "message".
std::optional<QJsonObject> mediaElementJson(const DemoCatalogue& catalogue, const QString& mediaId,
                                            bool viewerInNorway, const RenderContext& context);

// How many parts the media of `mediaId` has; nothing for an unknown id.
std::optional<int> mediaPartCount(const DemoCatalogue& catalogue, const QString& mediaId);

// How long part `part` of the on-demand media `mediaId` lasts, in milliseconds, as its media
// element says; nothing for a channel, an unknown id or a part it does not have.
std::optional<qint64> mediaPartDurationMs(const DemoCatalogue& catalogue, const QString& mediaId, int part);

// Where part `part` of `mediaId` streams from: "hls/<mediaId>/<part>/master.m3u8" on this server.
QString masterPlaylistPath(const QString& mediaId, int part);

}  // namespace catalogue::demo
