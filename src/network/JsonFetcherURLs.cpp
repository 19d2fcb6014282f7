/*
 * Builds request URLs as text by appending fixed paths to a base that ends in "/", escaping each
 * id or query as a single path segment. Functions taking an id first check isOwnSegment and give
 * nullopt when it fails, so callers send no request for it. Search queries also pass through
 * escapedSearchQuery.
 */
#include "network/JsonFetcherURLs.h"

#include "platform/net/UrlEscaping.h"

using platform::net::percentEncodePathSegment;
using platform::net::percentEncodeQueryValue;
using platform::net::percentEncodeUnreserved;

namespace JsonFetcherURLs {

bool isOwnSegment(const QString& text)
{
    // Names such as "..." or ".a" pass: only the exact texts "." and ".." would be resolved as dot
    // segments.
    return !text.isEmpty() && text != QLatin1String(".") && text != QLatin1String("..");
}

QString searchIndex(const QString& catalogueBase)
{
    return catalogueBase + QLatin1String("search/indexelements");
}

std::optional<QString> series(const QString& catalogueBase, const QString& seriesId)
{
    if (!isOwnSegment(seriesId))
        return std::nullopt;
    return catalogueBase + QLatin1String("series/") + percentEncodePathSegment(seriesId);
}

std::optional<QString> program(const QString& catalogueBase, const QString& programId, int viewerAgeLimit)
{
    if (!isOwnSegment(programId))
        return std::nullopt;
    // The limit is sent whatever its value, 0 and negatives included, while autocomplete drops it
    // below 1.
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

std::optional<QString> mediaElement(const QString& mediaElementBase, const QString& mediaId, const QString& apiKey)
{
    if (!isOwnSegment(mediaId))
        return std::nullopt;
    // The key goes in the query, escaped as a query value, so the result must stay out of logs and
    // error texts.
    return mediaElementBase + percentEncodePathSegment(mediaId) + QLatin1String("?APIKey=")
        + percentEncodeQueryValue(apiKey);
}

QString escapedSearchQuery(const QString& query)
{
    QString text = query;
    // Replacing "/" before encoding keeps the query one segment: "a/b" becomes "a b" and then
    // "a%20b".
    text.replace(QLatin1Char('/'), QLatin1Char(' '));
    return percentEncodeUnreserved(text);
}

std::optional<QString> autocomplete(const QString& catalogueBase, const QString& query, int viewerAgeLimit)
{
    // "/" becomes a space, so "a/.." is one segment; only a query of dots alone is not.
    if (!isOwnSegment(query))
        return std::nullopt;
    QString url = catalogueBase + QLatin1String("search/autocomplete/") + escapedSearchQuery(query);
    // A limit of 0 or less sends no parameter at all. For example, limit 0 with query "abc" ends
    // the URL at "search/autocomplete/abc".
    if (viewerAgeLimit >= 1)
        url += QLatin1String("?viewerAgeLimit=") + QString::number(viewerAgeLimit);
    return url;
}

std::optional<QString> search(const QString& catalogueBase, const QString& query)
{
    if (!isOwnSegment(query))
        return std::nullopt;
    return catalogueBase + QLatin1String("search/") + escapedSearchQuery(query);
}

} // namespace JsonFetcherURLs
