#pragma once

namespace catalogue {

class CatalogueServer;

// Adds every built-in family of routes to `server`.
void installStandardRoutes(CatalogueServer& server);

}  // namespace catalogue
