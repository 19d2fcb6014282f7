#pragma once

#include <QString>

#include <optional>

// The URLs of the catalogue API and of the media-element service, as text. Each base URL ends
// in "/". Ids are escaped as one path segment, so an id holding "/", "?" or "#" cannot change
// the path or cut off the query.
//
// An id or query that is empty, "." or ".." cannot stand as one segment: the HTTP client
// resolves dot segments ("%2E" is "." to it), so "series/.." would ask for another resource.
// The functions that take one give nullopt for it.
namespace JsonFetcherURLs {

// Whether `text` (before escaping) can be sent as one path segment of its own; a request for an
// id that cannot is never made.
bool isOwnSegment(const QString& text);

QString searchIndex(const QString& catalogueBase);                 // search/indexelements
std::optional<QString> series(const QString& catalogueBase, const QString& seriesId);
// programs/<id>?viewerAgeLimit=<limit>; the limit is always sent.
std::optional<QString> program(const QString& catalogueBase, const QString& programId, int viewerAgeLimit);
QString programFeed(const QString& catalogueBase);                 // categories/barn/programs
QString channels(const QString& catalogueBase);
QString newEpisodes(const QString& catalogueBase);                 // series/newepisodes
QString isAddressNorwegian(const QString& catalogueBase);          // system/isAddressNorwegian
// <mediaId>?APIKey=<key> on the media-element service. The result carries the key: never log it.
std::optional<QString> mediaElement(const QString& mediaElementBase, const QString& mediaId, const QString& apiKey);

// A typed query as one path segment: "/" becomes a space, then everything outside
// A-Z a-z 0-9 - _ ~ is percent-encoded, "." included ("a/b.c" -> "a%20b%2Ec").
QString escapedSearchQuery(const QString& query);
// search/autocomplete/<escaped query>, followed by ?viewerAgeLimit=<limit> when the limit is
// 1 or more.
std::optional<QString> autocomplete(const QString& catalogueBase, const QString& query, int viewerAgeLimit);
// search/<escaped query>
std::optional<QString> search(const QString& catalogueBase, const QString& query);

} // namespace JsonFetcherURLs
