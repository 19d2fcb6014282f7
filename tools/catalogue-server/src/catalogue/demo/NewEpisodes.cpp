/*
 * Turns a client's list of watched series into the episodes it has not seen yet. The answer is one
 * flat array of programJson objects, series after series.
 */
#include "catalogue/demo/NewEpisodes.h"

#include "catalogue/demo/DemoJson.h"

#include <QJsonObject>
#include <QSet>

namespace catalogue::demo {

std::optional<QJsonArray> newEpisodesJson(const DemoCatalogue& catalogue, const QJsonValue& request,
                                          const RenderContext& context, int perSeries)
{
    if (!request.isArray())
        return std::nullopt;
    QJsonArray answer;
    // Holds the series already answered, so a series named twice in the request is listed only
    // once, from its first entry.
    QSet<int> answered;
    for (const QJsonValue& entry : request.toArray()) {
        const QJsonObject watched = entry.toObject();
        const int seriesIndex = catalogue.seriesIndexOf(watched.value("seriesId").toString());
        const QJsonValue lastSeenValue = watched.value("lastSeen");
        if (seriesIndex < 0 || !lastSeenValue.isDouble() || answered.contains(seriesIndex))
            continue;
        answered.insert(seriesIndex);
        const qint64 lastSeen = qint64(lastSeenValue.toDouble());
        int added = 0;
        for (int episode : catalogue.episodesOf(seriesIndex)) {
            const DemoProgram& program = catalogue.programs()[episode];
            if (added >= perSeries)
                break;
            // An episode counts as new only if it was published strictly after lastSeen, so one
            // published at exactly lastSeen is skipped.
            if (!program.isAvailableAt(context.nowMs) || *program.rights.availableFrom <= lastSeen)
                continue;
            answer.append(programJson(catalogue, program, context));
            ++added;
        }
    }
    return answer;
}

}  // namespace catalogue::demo
