#pragma once

namespace catalogue {

class CatalogueServer;

// The media-element service: GET "/mediaelement/<mediaId>?APIKey=<key>". A missing key answers
// 401, a key other than server.demo().apiKey() 403 (before the id is looked at), an unknown
// media id 404; otherwise the element of demo::mediaElementJson.
void addMediaElementRoutes(CatalogueServer& server);

}  // namespace catalogue
