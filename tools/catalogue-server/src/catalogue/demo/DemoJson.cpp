/*
 * Renders catalogue objects as the catalogue API's JSON. programJson is the common base that the
 * feed items, series lists, programme pages and recommendations build on. Availability is computed
 * from the RenderContext's nowMs at render time, not stored. An episode is recognised by its
 * seriesId resolving through findSeries, the live programme by its channelId.
 */
#include "catalogue/demo/DemoJson.h"

#include "catalogue/demo/AgeRating.h"
#include "catalogue/demo/DemoTitles.h"

namespace catalogue::demo {

namespace {

// The most recommendations placed under "more".
constexpr int recommendationCount = 6;

QJsonObject categoryJson(const QString& categoryId)
{
    return {{"id", categoryId}, {"name", categoryName(categoryId)}};
}

QJsonObject usageRightsJson(const Rights& rights)
{
    QJsonObject json{{"geoblocked", rights.geoblocked}};
    // An absent start or end is left out of the JSON rather than written as null. Millisecond
    // times are stored as double, which holds them exactly.
    if (rights.availableFrom)
        json.insert("availableFrom", double(*rights.availableFrom));
    if (rights.availableTo)
        json.insert("availableTo", double(*rights.availableTo));
    return json;
}

QJsonArray partsJson(const DemoProgram& program)
{
    QJsonArray parts;
    // Part numbers start at 0.
    for (int i = 0; i < program.partDurationsMs.size(); ++i)
        parts.append(QJsonObject{{"part", i}, {"duration", double(program.partDurationsMs[i])}});
    return parts;
}

QJsonArray seasonIdsJson(const DemoSeries& series)
{
    QJsonArray seasons;
    for (const DemoSeason& season : series.seasons)
        seasons.append(QJsonObject{{"id", season.id}, {"name", season.name}});
    return seasons;
}

QJsonArray seriesProgramsJson(const DemoCatalogue& catalogue, int seriesIndex, const RenderContext& context)
{
    QJsonArray programs;
    // Newest first, in the order of episodesOf.
    for (int episode : catalogue.episodesOf(seriesIndex))
        programs.append(programJson(catalogue, catalogue.programs()[episode], context));
    return programs;
}

// Newest available episodes of other series, the same category first, then the rest in
// catalogue order starting after the programme's own series.
QJsonArray recommendationsJson(const DemoCatalogue& catalogue, const DemoProgram& program, int viewerAgeLimit,
                               const RenderContext& context)
{
    const auto& allSeries = catalogue.allSeries();
    const int count = int(allSeries.size());
    // A film starts further along the list by its number, so that films recommend different series.
    const int start = program.seriesIndex >= 0 ? program.seriesIndex + 1 : program.programId.right(2).toInt() * 5;
    QList<int> sameCategory;
    QList<int> others;
    // Visits every other series once. The partition keeps that order within each group.
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        if (index == program.seriesIndex)
            continue;
        (allSeries[index].categoryId == program.categoryId ? sameCategory : others).append(index);
    }
    QJsonArray more;
    // Series with no available episode, or whose episode is hidden by the viewer's age limit, are
    // skipped without using up one of the six places.
    for (int index : sameCategory + others) {
        if (more.size() >= recommendationCount)
            break;
        const int episode = catalogue.latestAvailableEpisode(index, context.nowMs);
        if (episode < 0 || isHiddenByAgeLimit(catalogue.programs()[episode].legalAge, viewerAgeLimit))
            continue;
        more.append(programJson(catalogue, catalogue.programs()[episode], context));
    }
    return more;
}

}  // namespace

QString streamName(const DemoProgram& program)
{
    // The live programme gives "zulpobbo/direkte".
    if (program.isLiveChannel())
        return program.channelId + "/direkte";
    const QString owner = program.seriesId.isEmpty() ? QString("film") : program.seriesId;
    // An episode gives "zulpobbo/<seriesId>/<lowercased id>", a film "zulpobbo/film/film90000001".
    return "zulpobbo/" + owner + '/' + program.programId.toLower();
}

QJsonObject qosDimensions(const DemoCatalogue& catalogue, const DemoProgram& program)
{
    const DemoSeries* series = catalogue.findSeries(program.seriesId);
    return {
        {"show", series ? series->title : program.title},
        {"title", program.title},
        {"category", program.categoryId},
        {"contentLength", double(program.durationMs() / 1000)},
        {"device", "app"},
        {"playerId", "pobbo"},
        {"deliveryType", program.isLiveChannel() ? "L" : "O"},
    };
}

QJsonObject statisticsJson(const DemoCatalogue& catalogue, const DemoProgram& program, const RenderContext& context)
{
    // An unmeasured programme gets an empty object, which programJson then leaves out.
    if (program.measurement == Measurement::None)
        return {};
    QJsonObject statistics{{"springStreamStream", streamName(program)}, {"akamaiBeacon", context.url("qos/config")}};
    const QJsonObject dimensions = qosDimensions(catalogue, program);
    // Full nests the dimensions under "akamai". FlatKeys copies them beside the stream and beacon
    // keys; no names clash, so nothing is overwritten.
    if (program.measurement == Measurement::Full) {
        statistics.insert("akamai", dimensions);
    } else {
        for (auto it = dimensions.begin(); it != dimensions.end(); ++it)
            statistics.insert(it.key(), it.value());
    }
    return statistics;
}

QJsonObject programJson(const DemoCatalogue& catalogue, const DemoProgram& program, const RenderContext& context)
{
    QJsonObject json{
        {"programId", program.programId},
        {"title", program.title},
        {"description", program.description},
        {"imageId", program.imageId},
        {"legalAge", program.legalAge},
        {"legalAgeDisplayValue", legalAgeDisplayValue(program.legalAge)},
        {"duration", double(program.durationMs())},
        {"isAvailable", program.isAvailableAt(context.nowMs)},
        {"hasSubtitles", program.hasSubtitles},
        {"category", categoryJson(program.categoryId)},
        {"usageRights", usageRightsJson(program.rights)},
        {"mediaUrl", program.mediaId},
        {"parts", partsJson(program)},
    };
    // Episode fields are added only when the seriesId resolves to a series.
    if (const DemoSeries* series = catalogue.findSeries(program.seriesId)) {
        json.insert("seriesId", program.seriesId);
        json.insert("seriesImageId", series->imageId);
        json.insert("seasonId", program.seasonId);
        json.insert("episodeNumberOrDate", program.episodeNumberOrDate);
    }
    if (program.isLiveChannel()) {
        json.insert("channelId", program.channelId);
        json.insert("source", "live");
    }
    const QJsonObject statistics = statisticsJson(catalogue, program, context);
    // "statistics" is left out entirely for an unmeasured programme.
    if (!statistics.isEmpty())
        json.insert("statistics", statistics);
    return json;
}

QJsonObject programPageJson(const DemoCatalogue& catalogue, const DemoProgram& program, int viewerAgeLimit,
                            const RenderContext& context)
{
    QJsonObject json = programJson(catalogue, program, context);
    if (const DemoSeries* series = catalogue.findSeries(program.seriesId)) {
        json.insert("series", QJsonObject{
                                  {"seriesId", series->seriesId},
                                  {"title", series->title},
                                  {"description", series->description},
                                  {"imageId", series->imageId},
                                  {"seasonIds", seasonIdsJson(*series)},
                                  {"programs", seriesProgramsJson(catalogue, program.seriesIndex, context)},
                              });
    }
    // The live programme gets an empty "more" rather than recommendations.
    json.insert("more", program.isLiveChannel() ? QJsonArray{}
                                                : recommendationsJson(catalogue, program, viewerAgeLimit, context));
    return json;
}

QJsonObject seriesJson(const DemoCatalogue& catalogue, const DemoSeries& series, const RenderContext& context)
{
    return {
        {"seriesId", series.seriesId},
        {"title", series.title},
        {"description", series.description},
        {"imageId", series.imageId},
        {"category", categoryJson(series.categoryId)},
        {"legalAge", series.legalAge},
        {"seasonIds", seasonIdsJson(series)},
        {"programs", seriesProgramsJson(catalogue, catalogue.seriesIndexOf(series.seriesId), context)},
    };
}

QJsonObject feedItemJson(const DemoCatalogue& catalogue, const FeedItem& item, const RenderContext& context)
{
    // item.program must be a valid index; composeFeed only stores indexes of existing programmes.
    const DemoProgram& program = catalogue.programs()[item.program];
    QJsonObject json = programJson(catalogue, program, context);
    // Overwrites any "source" programJson set for the live programme with the feed's own.
    json.insert("source", item.source);
    json.insert("size", item.size);
    if (!item.plugTitle.isEmpty()) {
        const DemoSeries* series = catalogue.findSeries(program.seriesId);
        json.insert("plugTitle", item.plugTitle);
        // A film or the live programme has no series, so its image id comes from its own id, for
        // example "plugg-film90000001".
        json.insert("plugImageId", series ? series->plugImageId : "plugg-" + program.programId.toLower());
    }
    return json;
}

}  // namespace catalogue::demo
