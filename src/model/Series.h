#pragma once

#include "model/JsonValueReaders.h"
#include "model/RecoverableJsonObject.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

// One series with its seasons and programmes, as the series request answers it. Values are
// kept as they came; typed getters read a value of another JSON type (or null) as absent.
// `programs` holds programme dictionaries, not Program objects: build those where needed.
class Series final : public RecoverableJsonObject
{
public:
    // The properties, in the order initFromDictionary() reads them.
    enum class Field { category, imageId, seriesId, title, seasonIds, programs, seriesDescription };
    static constexpr int fieldCount = 7;
    static QString keyOf(Field field);

    Series();
    explicit Series(const QJsonObject& dictionary);
    static Series fromDictionary(const QJsonObject& dictionary) { return Series(dictionary); }

    void initFromDictionary(const QJsonObject& dictionary) override;
    // All 7 keys; an unset property is written as empty text, list or dictionary.
    QJsonObject toDictionary() const override;
    QString className() const override { return QStringLiteral("Series"); }

    QJsonValue value(Field field) const { return values_[index(field)]; }
    void setValue(Field field, const QJsonValue& value) { values_[index(field)] = value; }
    bool has(Field field) const { return !value(field).isUndefined(); }

    std::optional<QString> seriesId() const { return JsonValueReaders::readText(value(Field::seriesId)); }
    void setSeriesId(std::optional<QString> v) { setValue(Field::seriesId, JsonValueReaders::fromOptional(v)); }
    std::optional<QString> title() const { return JsonValueReaders::readText(value(Field::title)); }
    void setTitle(std::optional<QString> v) { setValue(Field::title, JsonValueReaders::fromOptional(v)); }
    std::optional<QString> seriesDescription() const { return JsonValueReaders::readText(value(Field::seriesDescription)); }
    void setSeriesDescription(std::optional<QString> v) { setValue(Field::seriesDescription, JsonValueReaders::fromOptional(v)); }
    std::optional<QString> imageId() const { return JsonValueReaders::readText(value(Field::imageId)); }
    void setImageId(std::optional<QString> v) { setValue(Field::imageId, JsonValueReaders::fromOptional(v)); }
    std::optional<QJsonObject> category() const { return JsonValueReaders::readDictionary(value(Field::category)); }
    void setCategory(std::optional<QJsonObject> v) { setValue(Field::category, JsonValueReaders::fromOptional(v)); }
    // Each season a dictionary with "id" and "name".
    std::optional<QJsonArray> seasonIds() const { return JsonValueReaders::readList(value(Field::seasonIds)); }
    void setSeasonIds(std::optional<QJsonArray> v) { setValue(Field::seasonIds, JsonValueReaders::fromOptional(v)); }
    std::optional<QJsonArray> programs() const { return JsonValueReaders::readList(value(Field::programs)); }
    void setPrograms(std::optional<QJsonArray> v) { setValue(Field::programs, JsonValueReaders::fromOptional(v)); }

private:
    static constexpr std::size_t index(Field field) { return static_cast<std::size_t>(field); }

    std::array<QJsonValue, fieldCount> values_;
};
