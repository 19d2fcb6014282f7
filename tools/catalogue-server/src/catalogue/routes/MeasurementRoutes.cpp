/*
 * Accepts measurement events on three POST paths through a single route whose pattern alternates
 * them. It only checks that the body is a JSON object and keeps nothing itself.
 */
#include "catalogue/routes/MeasurementRoutes.h"

#include "catalogue/CatalogueServer.h"

#include <QJsonObject>

namespace catalogue {

void addMeasurementRoutes(CatalogueServer& server)
{
    server.routes().add("POST", "/(measurement/app-usage|measurement/streaming|qos)",
                        [](const LoggedRequest& request, const QStringList&) {
                            if (!request.jsonBody().isObject())
                                return Answer::json(QJsonObject { { "error", "the event must be a JSON object" } }, 400);
                            return Answer::json(QJsonObject { { "received", true } });
                        });
}

}  // namespace catalogue
