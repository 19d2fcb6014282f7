#include "network/JsonFetcherURLs.h"

#include "platform/net/UrlEscaping.h"

using platform::net::percentEncodePathSegment;
using platform::net::percentEncodeQueryValue;
using platform::net::percentEncodeUnreserved;

namespace JsonFetcherURLs {

QString searchIndex(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("search/indexelements");
}

QString series(const QString& catalogueBase, const QString& seriesId)
{
    return catalogueBase + QLatin1String("series/") + percentEncodePathSegment(seriesId);
}

QString program(const QString& catalogueBase, const QString& programId, int viewerAgeLimit)
{
    return catalogueBase + QLatin1String("programs/") + percentEncodePathSegment(programId)
        + QLatin1String("?viewerAgeLimit=") + QString::number(viewerAgeLimit);
}

QString programFeed(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("categories/barn/programs");
}

QString channels(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("channels");
}

QString newEpisodes(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("series/newepisodes");
}

QString isAddressNorwegian(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("system/isAddressNorwegian");
}

QString mediaElement(const QString& mediaElementBase, const QString& mediaId, const QString& apiKey)
{
    return mediaElementBase + percentEncodePathSegment(mediaId) + QLatin1String("?APIKey=")
        + percentEncodeQueryValue(apiKey);
}

QString escapedSearchQuery(const QString& query)
{
    QString text = query;
    text.replace(QLatin1Char('/'), QLatin1Char(' '));
    return percentEncodeUnreserved(text);
}

QString autocomplete(const QString& catalogueBase, const QString& query, int viewerAgeLimit)
{
    QString url = catalogueBase + QLatin1String("search/autocomplete/") + escapedSearchQuery(query);
    if (viewerAgeLimit >= 1)
        url += QLatin1String("?viewerAgeLimit=") + QString::number(viewerAgeLimit);
    return url;
}

QString search(const QString& catalogueBase, const QString& query)
{
    return catalogueBase + QLatin1String("search/") + escapedSearchQuery(query);
}

} // namespace JsonFetcherURLs
