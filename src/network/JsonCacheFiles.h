#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The two on-disk forms of the JSON cache:
//   "jsoncache.plist"      compact JSON text of one object, cache key -> raw answer
//   "jsoncacheusage.plist" XML property list of one array of strings, the recency list
// Readers never fail loudly: a missing or damaged file reads as empty.
namespace JsonCacheFiles {

using Dictionary = QMap<QString, QJsonValue>;

inline const QString jsonCacheFileName = QStringLiteral("jsoncache.plist");
inline const QString jsonCacheUsageFileName = QStringLiteral("jsoncacheusage.plist");

// The path of `fileName` in the Documents folder; empty when there is no Documents folder.
QString documentsFilePath(const QString& fileName);

// The cache file's entries; empty when the file is missing, is not JSON, or is not an object
// with at least one member.
Dictionary readCache(const QString& path);
// The recency list; empty when the file is missing, is no property list, or does not hold a
// non-empty array of strings. A key listed twice is kept at its first (most recent) place.
QStringList readUsage(const QString& path);

// Compact JSON text (no indentation or line breaks) of one object holding the entries.
QByteArray compactJson(const Dictionary& dictionary);
// The recency list as an XML property list; nullopt when a key cannot stand in one.
std::optional<QByteArray> usagePropertyList(const QStringList& usage);

} // namespace JsonCacheFiles
