#pragma once

namespace catalogue {

class CatalogueServer;

// The catalogue API under "/v1/", answered from the demo catalogue:
//   GET  search/indexelements                        every series and film as search entries
//   GET  search/autocomplete/<text>[?viewerAgeLimit=n] titles containing <text>, age-filtered
//   GET  search/<text>                               the same, unfiltered
//   GET  series/<id>                                 a series with its seasons and programmes
//   POST series/newepisodes                          newer episodes of [{"seriesId","lastSeen"}]
//   GET  programs/<id>[?viewerAgeLimit=n]            a programme with its series and "more"
//   GET  categories/barn/programs                    the main screen's feed
//   GET  channels                                    the channel list with today's schedule
//   GET  system/isAddressNorwegian                   {"norwegianAddress": bool}
// Unknown ids answer 404; a new-episodes body that is not a JSON array answers 400.
void addCatalogueApiRoutes(CatalogueServer& server);

}  // namespace catalogue
