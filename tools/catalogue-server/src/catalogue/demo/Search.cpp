/*
 * Builds the full search index, with all series followed by all films, and runs live searches. A
 * search walks the series first, then every catalogue programme, episodes and films alike, in
 * catalogue order.
 */
#include "catalogue/demo/Search.h"

#include "catalogue/demo/AgeRating.h"

namespace catalogue::demo {

namespace {

QJsonObject seriesEntry(const DemoSeries& series)
{
    return {
        {"title", series.title},          {"programId", ""},
        {"imageId", series.imageId},      {"type", "SERIES"},
        {"seriesId", series.seriesId},    {"description", series.description},
        {"categoryId", series.categoryId}, {"legalAge", series.legalAge},
    };
}

QJsonObject programEntry(const DemoProgram& program)
{
    return {
        {"title", program.title},           {"programId", program.programId},
        {"imageId", program.imageId},       {"type", "PROGRAM"},
        {"seriesId", program.seriesId},     {"description", program.description},
        {"categoryId", program.categoryId}, {"legalAge", program.legalAge},
    };
}

}  // namespace

QJsonArray searchIndexJson(const DemoCatalogue& catalogue)
{
    QJsonArray index;
    for (const DemoSeries& series : catalogue.allSeries())
        index.append(seriesEntry(series));
    for (int film : catalogue.films())
        index.append(programEntry(catalogue.programs()[film]));
    return index;
}

QJsonArray searchJson(const DemoCatalogue& catalogue, const QString& text, int viewerAgeLimit, qint64 nowMs, int limit)
{
    QJsonArray found;
    // simplified() trims the text and collapses inner whitespace, so "  tindra   i " is searched
    // as "tindra i". A blank query returns nothing.
    const QString query = text.simplified();
    if (query.isEmpty())
        return found;
    auto matches = [&query](const QString& title) { return title.contains(query, Qt::CaseInsensitive); };

    for (const DemoSeries& series : catalogue.allSeries()) {
        // The limit is checked before each candidate, so at most `limit` entries come back; a
        // limit of 0 or less returns an empty array.
        if (found.size() >= limit)
            return found;
        // Series are filtered only by title and age, never by availability.
        if (matches(series.title) && !isHiddenByAgeLimit(series.legalAge, viewerAgeLimit))
            found.append(seriesEntry(series));
    }
    for (const DemoProgram& program : catalogue.programs()) {
        if (found.size() >= limit)
            break;
        // Live-channel programmes, and programmes outside their rights window at nowMs, are never
        // found.
        if (program.isLiveChannel() || !program.isAvailableAt(nowMs) || !matches(program.title))
            continue;
        if (!isHiddenByAgeLimit(program.legalAge, viewerAgeLimit))
            found.append(programEntry(program));
    }
    return found;
}

}  // namespace catalogue::demo
