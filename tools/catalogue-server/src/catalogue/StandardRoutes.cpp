#include "catalogue/StandardRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/routes/CatalogueApiRoutes.h"
#include "catalogue/routes/HlsRoutes.h"
#include "catalogue/routes/ImageRoutes.h"
#include "catalogue/routes/MeasurementRoutes.h"
#include "catalogue/routes/ReportingRoutes.h"
#include "catalogue/routes/MediaElementRoutes.h"

namespace catalogue {

// Each family of services lives in a file of its own and is added here with one line. A family
// that builds absolute URLs (stream addresses, image addresses) takes them from
// server.baseUrl() at request time.
void installStandardRoutes(CatalogueServer& server)
{
    addCatalogueApiRoutes(server);
    addMediaElementRoutes(server);
    addHlsRoutes(server);
    addImageRoutes(server);
    addMeasurementRoutes(server);
    addReportingRoutes(server);
}

}  // namespace catalogue
