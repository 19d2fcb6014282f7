/*
 * Registers the catalogue's JSON routes on the server's route table. Each handler reads the
 * current demo catalogue and clock at request time, so answers follow whatever the demo state
 * holds then. Lookups that find nothing answer not found. The handlers hold a raw pointer to the
 * server, so the server must outlive its route table.
 */
#include "catalogue/routes/CatalogueApiRoutes.h"

#include "catalogue/CatalogueServer.h"
#include "catalogue/demo/ChannelSchedule.h"
#include "catalogue/demo/DemoJson.h"
#include "catalogue/demo/NewEpisodes.h"
#include "catalogue/demo/Search.h"
#include "catalogue/routes/ServiceContext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace catalogue {

namespace {

// A missing or unreadable limit counts as none.
int viewerAgeLimit(const LoggedRequest& request)
{
    bool isNumber = false;
    // A missing or non-numeric item makes toInt fail, which counts as no limit.
    const int limit = request.queryItem("viewerAgeLimit").toInt(&isNumber);
    return isNumber ? limit : 0;
}

}  // namespace

void addCatalogueApiRoutes(CatalogueServer& server)
{
    RouteTable& routes = server.routes();
    CatalogueServer* const self = &server;

    routes.add("GET", "/v1/search/indexelements", [self](const LoggedRequest&, const QStringList&) {
        return Answer::json(demo::searchIndexJson(*self->demo().catalogue()));
    });

    // The text may hold anything but a slash once decoded; an empty text finds nothing.
    routes.add("GET", "/v1/search/autocomplete/(.*)", [self](const LoggedRequest& request, const QStringList& text) {
        // Autocomplete applies the viewer's age limit; the plain search below passes 0 and hides
        // nothing by age.
        return Answer::json(demo::searchJson(*self->demo().catalogue(), text.value(0), viewerAgeLimit(request),
                                             self->demo().nowMs()));
    });

    routes.add("GET", "/v1/search/(.+)", [self](const LoggedRequest&, const QStringList& text) {
        return Answer::json(demo::searchJson(*self->demo().catalogue(), text.value(0), 0, self->demo().nowMs()));
    });

    routes.add("GET", "/v1/series/([^/]+)", [self](const LoggedRequest& request, const QStringList& id) {
        // The catalogue is fetched once so the lookup and the rendering use the same one.
        const auto catalogue = self->demo().catalogue();
        const demo::DemoSeries* series = catalogue->findSeries(id.value(0));
        if (!series)
            return Answer::notFound(request.path);
        return Answer::json(demo::seriesJson(*catalogue, *series, renderContext(*self)));
    });

    routes.add("POST", "/v1/series/newepisodes", [self](const LoggedRequest& request, const QStringList&) {
        const QJsonDocument body = request.jsonBody();
        // Any body that is not a JSON array is passed as an undefined value; newEpisodesJson
        // returning nothing becomes a 400.
        const QJsonValue watched = body.isArray() ? QJsonValue(body.array()) : QJsonValue();
        const auto answer = demo::newEpisodesJson(*self->demo().catalogue(), watched, renderContext(*self));
        if (!answer) {
            return Answer::json(QJsonObject{{"error", "Bad Request"},
                                            {"message", "expected a JSON array of {\"seriesId\", \"lastSeen\"}"}},
                                400);
        }
        return Answer::json(*answer);
    });

    routes.add("GET", "/v1/programs/([^/]+)", [self](const LoggedRequest& request, const QStringList& id) {
        const auto catalogue = self->demo().catalogue();
        const demo::DemoProgram* program = catalogue->findProgram(id.value(0));
        if (!program)
            return Answer::notFound(request.path);
        return Answer::json(
            demo::programPageJson(*catalogue, *program, viewerAgeLimit(request), renderContext(*self)));
    });

    routes.add("GET", "/v1/categories/([^/]+)/programs", [self](const LoggedRequest& request, const QStringList& id) {
        // "barn" is the only category served; it lists the catalogue's whole feed.
        if (id.value(0) != QLatin1String("barn"))
            return Answer::notFound(request.path);
        const auto catalogue = self->demo().catalogue();
        const demo::RenderContext context = renderContext(*self);
        QJsonArray feed;
        for (const demo::FeedItem& item : catalogue->feed())
            feed.append(demo::feedItemJson(*catalogue, item, context));
        return Answer::json(feed);
    });

    routes.add("GET", "/v1/channels", [self](const LoggedRequest&, const QStringList&) {
        // Channel answers depend on the demo clock and on whether the demo keeps a channel on air.
        return Answer::json(demo::channelsJson(*self->demo().catalogue(), self->demo().nowMs(),
                                                self->demo().keepsChannelOnAir()));
    });

    routes.add("GET", "/v1/system/isAddressNorwegian", [self](const LoggedRequest&, const QStringList&) {
        // Answers the demo state's flag rather than checking the caller's address.
        return Answer::json(QJsonObject{{"norwegianAddress", self->demo().isAddressNorwegian()}});
    });
}

}  // namespace catalogue
