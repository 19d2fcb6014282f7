/*
 * Reads and writes the two cache files: a JSON object file for the entries and a property-list
 * array of strings for the recency list. Each reader falls back to an empty result on any problem,
 * and the writers only serialise, leaving disk writes to the caller.
 */
#include "network/JsonCacheFiles.h"

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVariantList>

using platform::Files;
using platform::PropertyList;

namespace JsonCacheFiles {

QString documentsFilePath(const QString& fileName)
{
    // An empty path makes the readers return empty and JsonCache skip writing.
    const QString documents = Files::documentsPath();
    if (documents.isEmpty())
        return {};
    // A path that pathIn cannot form also gives an empty path.
    return Files::pathIn(documents, fileName).value_or(QString());
}

Dictionary readCache(const QString& path)
{
    if (path.isEmpty() || !Files::exists(path))
        return {};
    const auto data = Files::readFile(path);
    if (!data)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    // A parse error or a top-level array gives an empty dictionary, never partial data.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    Dictionary dictionary;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        dictionary.insert(it.key(), it.value());
    return dictionary;
}

QStringList readUsage(const QString& path)
{
    if (path.isEmpty() || !Files::exists(path))
        return {};
    const auto value = PropertyList::readFile(path);
    if (!value || value->typeId() != QMetaType::QVariantList)
        return {};
    QStringList usage;
    // Duplicates are dropped at their later places, so [a, b, a] reads as [a, b].
    QSet<QString> seen;
    for (const QVariant& element : value->toList()) {
        // Only text can name a cache key; a list holding anything else is damaged as a whole.
        if (element.typeId() != QMetaType::QString)
            return {};
        const QString key = element.toString();
        if (!seen.contains(key)) {
            seen.insert(key);
            usage.append(key);
        }
    }
    return usage;
}

QByteArray compactJson(const Dictionary& dictionary)
{
    QJsonObject object;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
        object.insert(it.key(), it.value());
    // This compact text is what JsonCache measures against maxJSONCacheSize.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> usagePropertyList(const QStringList& usage)
{
    return PropertyList::serialize(QVariant(usage));
}

} // namespace JsonCacheFiles
