#pragma once

#include "platform/data/ManagedObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// Typed reads and writes of stored attributes for the store's entity classes. An unset
// attribute reads as no value, which stays distinct from 0, false and empty text.
namespace StoredValues {

template <typename T>
std::optional<T> read(const platform::data::ManagedObject& object, const QString& attribute)
{
    const QVariant value = object.value(attribute);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.value<T>();
}

template <typename T>
void write(platform::data::ManagedObject& object, const QString& attribute, const std::optional<T>& value)
{
    object.setValue(attribute, value ? QVariant::fromValue(*value) : QVariant());
}

} // namespace StoredValues
