#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>

// One programme or series of the search index, in the uniform shape the search screen reads:
// exactly eight keys, in a fixed order ("title", "programId", "imageId", "type", "seriesId",
// "description", "categoryId", "legalAge"). A key the index element lacks holds empty text;
// a JSON null stays null; any other value is kept as it came.
class SearchIndexEntry {
public:
    static constexpr int keyCount = 8;

    // The eight keys, in order.
    static const QStringList& keys();

    // Every key as empty text.
    SearchIndexEntry();
    // The entry for one element of the search index.
    static SearchIndexEntry fromElement(const QJsonObject& element);

    // The value under `key`; undefined for a key that is not one of the eight.
    QJsonValue value(const QString& key) const;
    QJsonValue operator[](const QString& key) const { return value(key); }
    // The value as text; empty when it is not text.
    QString text(const QString& key) const { return value(key).toString(); }

    // "type" is "SERIES" for a series, in any case.
    bool isSeries() const;

    // Key and value pairs in the entry's order.
    QList<QPair<QString, QJsonValue>> entries() const;
    // The same as a JSON object (whose keys are sorted, as JSON objects are).
    QJsonObject toJsonObject() const;

    friend bool operator==(const SearchIndexEntry&, const SearchIndexEntry&) = default;

private:
    std::array<QJsonValue, keyCount> values_;
};
