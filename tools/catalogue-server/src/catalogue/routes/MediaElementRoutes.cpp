/*
 * Serves a media element only to requests that carry the demo's API key. The element is built from
 * the demo catalogue, the geo-IP flag and the render context of the current moment and base URL.
 */
#include "catalogue/routes/MediaElementRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/demo/MediaElements.h"
#include "catalogue/routes/ServiceContext.h"

#include <QJsonObject>

namespace catalogue {

void addMediaElementRoutes(CatalogueServer& server)
{
    CatalogueServer* const self = &server;
    server.routes().add("GET", "/mediaelement/([^/]+)", [self](const LoggedRequest& request, const QStringList& id) {
        // The answers never repeat the key, right or wrong.
        const QString key = request.queryItem("APIKey");
        // An absent key and an empty key both answer 401.
        if (key.isEmpty())
            return Answer::json(QJsonObject{{"error", "Unauthorized"}, {"message", "APIKey missing"}}, 401);
        if (key != self->demo().apiKey())
            return Answer::json(QJsonObject{{"error", "Forbidden"}, {"message", "APIKey not accepted"}}, 403);
        // Capture 0 is the media id. The catalogue, flag and clock are read anew on every request.
        const auto element = demo::mediaElementJson(*self->demo().catalogue(), id.value(0),
                                                    self->demo().isAddressNorwegian(), renderContext(*self));
        if (!element)
            return Answer::notFound(request.path);
        return Answer::json(*element);
    });
}

}  // namespace catalogue
