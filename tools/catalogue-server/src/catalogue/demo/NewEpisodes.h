#pragma once

#include "catalogue/demo/DemoCatalogue.h"
#include "catalogue/demo/RenderContext.h"

#include <QJsonArray>
#include <QJsonValue>

#include <optional>

namespace catalogue::demo {

// The answer to "series/newepisodes": for each {"seriesId", "lastSeen"} of the request (a JSON
// array), the episodes of that series published after "lastSeen" (milliseconds since 1970) and
// available now, newest first, at most `perSeries` of each; series in the order asked, each
// once. Entries that are not objects, name no known series or carry no number under "lastSeen"
// add nothing. Nothing (not an answer) when the request is not a JSON array.
std::optional<QJsonArray> newEpisodesJson(const DemoCatalogue& catalogue, const QJsonValue& request,
                                          const RenderContext& context, int perSeries = 3);

}  // namespace catalogue::demo
