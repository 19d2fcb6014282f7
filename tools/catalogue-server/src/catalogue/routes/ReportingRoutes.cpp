/*
 * Registers two POST routes that share one handler, which answers 200 with an empty text body
 * whatever the request holds.
 */
#include "catalogue/routes/ReportingRoutes.h"

#include "catalogue/CatalogueServer.h"

namespace catalogue {

void addReportingRoutes(CatalogueServer& server)
{
    const auto accept = [](const LoggedRequest&, const QStringList&) { return Answer::text({}, "text/plain", 200); };
    server.routes().add("POST", "/collect", accept);
    server.routes().add("POST", "/batch", accept);
}

}  // namespace catalogue
