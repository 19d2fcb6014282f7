#include "catalogue/StandardRoutes.h"

#include "catalogue/CatalogueServer.h"

namespace catalogue {

// Each family of services lives in a file of its own and is added here with one line, e.g.
// `addCatalogueApiRoutes(server);`. A family that builds absolute URLs (stream addresses,
// image addresses) takes them from server.baseUrl() at request time.
void installStandardRoutes(CatalogueServer& /*server*/)
{
}

}  // namespace catalogue
