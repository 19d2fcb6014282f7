/*
 * Maps a search-index JSON element onto a fixed array of eight values held in the order of keys().
 * Lookups by name go through keys().indexOf, and the output methods walk the array in key order.
 * fromElement starts from the default entry and overwrites only the slots whose key the element
 * holds, so any other keys in the element are dropped.
 */
#include "network/SearchIndexEntry.h"

const QStringList& SearchIndexEntry::keys()
{
    static const QStringList order {
        QStringLiteral("title"),       QStringLiteral("programId"),  QStringLiteral("imageId"),
        QStringLiteral("type"),        QStringLiteral("seriesId"),   QStringLiteral("description"),
        QStringLiteral("categoryId"),  QStringLiteral("legalAge"),
    };
    return order;
}

SearchIndexEntry::SearchIndexEntry()
{
    // Empty text rather than undefined or null, so a missing key reads as "" through text() and
    // stays a string in toJsonObject.
    values_.fill(QJsonValue(QLatin1String("")));
}

SearchIndexEntry SearchIndexEntry::fromElement(const QJsonObject& element)
{
    SearchIndexEntry entry;
    for (int i = 0; i < keyCount; ++i) {
        const auto found = element.constFind(keys().at(i));
        if (found != element.constEnd())
            entry.values_[i] = found.value();
    }
    return entry;
}

QJsonValue SearchIndexEntry::value(const QString& key) const
{
    const qsizetype index = keys().indexOf(key);
    // Undefined marks a name outside the eight; its toString is empty, so text() of an unknown key
    // is also empty.
    return index < 0 ? QJsonValue(QJsonValue::Undefined) : values_[index];
}

bool SearchIndexEntry::isSeries() const
{
    return text(QStringLiteral("type")).compare(QLatin1String("SERIES"), Qt::CaseInsensitive) == 0;
}

QList<QPair<QString, QJsonValue>> SearchIndexEntry::entries() const
{
    QList<QPair<QString, QJsonValue>> pairs;
    pairs.reserve(keyCount);
    for (int i = 0; i < keyCount; ++i)
        pairs.append({ keys().at(i), values_[i] });
    return pairs;
}

QJsonObject SearchIndexEntry::toJsonObject() const
{
    QJsonObject object;
    for (int i = 0; i < keyCount; ++i)
        object.insert(keys().at(i), values_[i]);
    return object;
}
