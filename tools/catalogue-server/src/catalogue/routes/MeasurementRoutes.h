#pragma once

namespace catalogue {

class CatalogueServer;

// The collectors of the app's measurement reporters: POST "/measurement/app-usage",
// "/measurement/streaming" and "/qos" take one event each, a JSON object, and answer 200 with
// {"received": true}; a body that is not a JSON object answers 400. The events stay in the
// server's request log, where tests and the demo read them.
void addMeasurementRoutes(CatalogueServer& server);

}  // namespace catalogue
