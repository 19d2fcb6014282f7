/*
 * Uses the same table-driven scheme as Program for seven properties. initFromDictionary copies
 * each key's value as it came and leaves missing keys undefined. toDictionary writes all seven
 * keys, substituting defaults for unset ones.
 */
#include "model/Series.h"

namespace {

using Field = Series::Field;

constexpr const char* fieldKeys[] = {
    "category", "imageId", "seriesId", "title", "seasonIds", "programs", "seriesDescription",
};
static_assert(std::size(fieldKeys) == Series::fieldCount);
static_assert(static_cast<int>(Field::seriesDescription) + 1 == Series::fieldCount);

QJsonValue defaultValue(Field field)
{
    switch (field) {
    case Field::category:
        return QJsonObject();
    case Field::seasonIds:
    case Field::programs:
        return QJsonArray();
    // seriesId, title, imageId and seriesDescription land here and are written as empty text.
    default:
        return QString();
    }
}

} // namespace

QString Series::keyOf(Field field)
{
    return QLatin1String(fieldKeys[index(field)]);
}

Series::Series()
{
    // Filled with undefined so that has() reports every property unset until initFromDictionary or
    // a setter stores a value.
    values_.fill(JsonValueReaders::unset());
}

Series::Series(const QJsonObject& dictionary)
    : Series()
{
    initFromDictionary(dictionary);
}

void Series::initFromDictionary(const QJsonObject& dictionary)
{
    for (int i = 0; i < fieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        setValue(field, dictionary.value(keyOf(field)));
    }
}

QJsonObject Series::toDictionary() const
{
    QJsonObject dictionary;
    for (int i = 0; i < fieldCount; ++i) {
        const Field field = static_cast<Field>(i);
        dictionary.insert(keyOf(field), has(field) ? value(field) : defaultValue(field));
    }
    return dictionary;
}
