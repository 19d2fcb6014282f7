#pragma once

#include "catalogue/demo/DemoCatalogue.h"
#include "catalogue/demo/RenderContext.h"

#include <QJsonArray>
#include <QJsonObject>

namespace catalogue::demo {

// The catalogue API's JSON forms of the demo catalogue's objects.

// A programme as the feed, a series' "programs" and the new-episodes answer carry it: "programId",
// "title", "description", "imageId", "legalAge", "legalAgeDisplayValue", "duration",
// "isAvailable", "hasSubtitles", "category", "usageRights", "mediaUrl", "parts", "statistics"
// (unless unmeasured); an episode adds "seriesId", "seriesImageId", "seasonId",
// "episodeNumberOrDate"; the live programme adds "channelId" and "source".
QJsonObject programJson(const DemoCatalogue& catalogue, const DemoProgram& program, const RenderContext& context);

// The answer of "programs/<id>": the programme with "series" (an episode's series with its
// "seasonIds" and all its "programs") and "more" (recommended programmes of other series,
// without those hidden by `viewerAgeLimit`).
QJsonObject programPageJson(const DemoCatalogue& catalogue, const DemoProgram& program, int viewerAgeLimit,
                            const RenderContext& context);

// The answer of "series/<id>": "seriesId", "title", "description", "imageId", "category",
// "legalAge", "seasonIds" ([{"id", "name"}], newest first) and "programs" (newest first).
QJsonObject seriesJson(const DemoCatalogue& catalogue, const DemoSeries& series, const RenderContext& context);

// One element of the feed: the programme with "source" and "size"; a promotion adds
// "plugTitle" and "plugImageId".
QJsonObject feedItemJson(const DemoCatalogue& catalogue, const FeedItem& item, const RenderContext& context);

// The measurement configuration of a programme; empty when it is played unmeasured.
QJsonObject statisticsJson(const DemoCatalogue& catalogue, const DemoProgram& program, const RenderContext& context);
// The QoS dimensions of a programme ("show", "title", "category", ...).
QJsonObject qosDimensions(const DemoCatalogue& catalogue, const DemoProgram& program);
// The streaming meter's stream name of a programme.
QString streamName(const DemoProgram& program);

}  // namespace catalogue::demo
