// The app-wide settings record.

#include "store/DataHandler.h"

#include "store/GlobalSettings.h"

// Answers the stored value when set. Otherwise it answers unsetValue and, when storeUnsetValue is
// true, writes it, which saves and reloads. Without a settings record it answers unsetValue and
// writes nothing.
bool DataHandler::readSetting(std::optional<bool> (GlobalSettings::*get)() const,
                              void (GlobalSettings::*set)(std::optional<bool>), bool unsetValue, bool storeUnsetValue)
{
    if (!settings_)
        return unsetValue;
    if (const std::optional<bool> value = (settings_.get()->*get)())
        return *value;
    if (storeUnsetValue)
        writeSetting(set, unsetValue);
    return unsetValue;
}

void DataHandler::writeSetting(void (GlobalSettings::*set)(std::optional<bool>), bool value)
{
    // Without a settings record only the save runs.
    if (settings_)
        (settings_.get()->*set)(value);
    saveEntity();
}

bool DataHandler::isAirplaySupported()
{
    // Unset reads as false and stays unset.
    return readSetting(&GlobalSettings::airplaySupport, &GlobalSettings::setAirplaySupport, false, false);
}

void DataHandler::setAirplaySupported(bool supported)
{
    writeSetting(&GlobalSettings::setAirplaySupport, supported);
}

bool DataHandler::isAnimationSupported()
{
    // Unset reads as true and true is stored, so later reads find it set.
    return readSetting(&GlobalSettings::animationSupport, &GlobalSettings::setAnimationSupport, true, true);
}

void DataHandler::setAnimationSupported(bool supported)
{
    writeSetting(&GlobalSettings::setAnimationSupport, supported);
}

bool DataHandler::isOldCacheDeleted()
{
    // Unset reads as false and false is stored until setThatOldCacheIsDeleted writes true.
    return readSetting(&GlobalSettings::oldCacheDeleted, &GlobalSettings::setOldCacheDeleted, false, true);
}

void DataHandler::setThatOldCacheIsDeleted()
{
    // Only ever writes true; nothing here sets it back to false.
    writeSetting(&GlobalSettings::setOldCacheDeleted, true);
}

bool DataHandler::isOldBlockedValueUpdated()
{
    return readSetting(&GlobalSettings::oldBlockedValueUpdated, &GlobalSettings::setOldBlockedValueUpdated, false, true);
}

void DataHandler::setThatOldBlockedValueUpdated()
{
    writeSetting(&GlobalSettings::setOldBlockedValueUpdated, true);
}
