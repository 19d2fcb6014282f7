#pragma once

namespace catalogue {

class CatalogueServer;

// The stream addresses the media elements point at: GET "/hls/<mediaId>/<part>/master.m3u8"
// answers a small master playlist (an audio-only variant and two video variants) for every
// part of a known media id, 404 otherwise. The variant playlists and segments are not served
// yet: they answer 404.
void addHlsRoutes(CatalogueServer& server);

}  // namespace catalogue
