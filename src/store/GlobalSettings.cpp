/*
 * Accessors for the single app-wide settings record. Each one reads or writes one Boolean
 * attribute through StoredValues, under the same name that PobboModel declares for it. An unset
 * switch reads as std::nullopt rather than false, so a one-time step that never ran stays distinct
 * from one that is recorded as done.
 */
#include "store/GlobalSettings.h"

#include "store/StoredValues.h"

using StoredValues::read;
using StoredValues::write;

std::optional<bool> GlobalSettings::airplaySupport() const { return read<bool>(*this, QStringLiteral("airplaySupport")); }
void GlobalSettings::setAirplaySupport(std::optional<bool> value) { write(*this, QStringLiteral("airplaySupport"), value); }

std::optional<bool> GlobalSettings::animationSupport() const { return read<bool>(*this, QStringLiteral("animationSupport")); }
void GlobalSettings::setAnimationSupport(std::optional<bool> value) { write(*this, QStringLiteral("animationSupport"), value); }

std::optional<bool> GlobalSettings::oldCacheDeleted() const { return read<bool>(*this, QStringLiteral("oldCacheDeleted")); }
void GlobalSettings::setOldCacheDeleted(std::optional<bool> value) { write(*this, QStringLiteral("oldCacheDeleted"), value); }

std::optional<bool> GlobalSettings::oldBlockedValueUpdated() const
{
    return read<bool>(*this, QStringLiteral("oldBlockedValueUpdated"));
}
void GlobalSettings::setOldBlockedValueUpdated(std::optional<bool> value)
{
    write(*this, QStringLiteral("oldBlockedValueUpdated"), value);
}
