#pragma once

namespace catalogue {

class CatalogueServer;

// The streams the media elements point at, for every part of a known media id (404 otherwise):
//   GET /hls/<mediaId>/<part>/master.m3u8               the master playlist (hls/MasterPlaylist.h)
//   GET /hls/<mediaId>/<part>/<variant>/index.m3u8      a variant's media playlist
//   GET /hls/<mediaId>/<part>/<variant>/seg<N>.ts       its segments
// Variants and segments come from the generated test streams (hls/StreamFolder.h), chosen by
// hls/StreamChoice.h; the live channel's playlist slides with the server's clock
// (hls/LiveChannel.h). Without a streams folder, only the master playlists are served. The
// master playlists are answered as late as DemoServices::masterPlaylistDelayMs says.
void addHlsRoutes(CatalogueServer& server);

}  // namespace catalogue
