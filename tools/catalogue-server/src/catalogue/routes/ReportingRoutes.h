#pragma once

namespace catalogue {

class CatalogueServer;

// The usage-analytics collector: POST "/collect" (one hit) and POST "/batch" (hits, one per
// line) answer 200 with an empty body. The hits themselves are kept in the request log, where
// tests and the demo run read them.
void addReportingRoutes(CatalogueServer& server);

}  // namespace catalogue
