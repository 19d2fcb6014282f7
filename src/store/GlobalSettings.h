#pragma once

#include "platform/data/ManagedObject.h"

#include <QString>

#include <optional>

// The one record of app-wide settings. Every switch starts unset; DataHandler decides what an
// unset switch reads as.
class GlobalSettings final : public platform::data::ManagedObject {
public:
    static QString entity() { return QStringLiteral("GlobalSettings"); }

    std::optional<bool> airplaySupport() const;
    void setAirplaySupport(std::optional<bool> value);
    std::optional<bool> animationSupport() const;
    void setAnimationSupport(std::optional<bool> value);
    // The one-time deletion of old image files has run.
    std::optional<bool> oldCacheDeleted() const;
    void setOldCacheDeleted(std::optional<bool> value);
    // The one-time turn of the old blocking switch into an age limit has run.
    std::optional<bool> oldBlockedValueUpdated() const;
    void setOldBlockedValueUpdated(std::optional<bool> value);
};
