/*
 * The set of monitored regions is a single list shared by all managers and guarded by
 * regionsMutex. The updating flag, request count and delegate belong to each manager and have no
 * lock. The deliver calls hand data to the delegate only while it is still alive.
 */
#include "platform/location/LocationManager.h"

#include <mutex>

namespace platform::location {

namespace {

std::mutex regionsMutex;

QList<CircularRegion>& appRegions()
{
    // A function-local static, created on first use and shared by every manager.
    static QList<CircularRegion> regions;
    return regions;
}

} // namespace

void LocationManager::startUpdatingLocation()
{
    updating_ = true;
    // Counts every start, including repeated ones with no stop in between.
    ++updateRequests_;
}

void LocationManager::stopUpdatingLocation()
{
    updating_ = false;
}

void LocationManager::startMonitoringForRegion(const CircularRegion& region)
{
    std::lock_guard lock(regionsMutex);
    auto& regions = appRegions();
    // A replaced region is removed and appended, so it moves to the end of the start order.
    regions.removeIf([&](const CircularRegion& r) { return r.identifier == region.identifier; });
    regions.append(region);
}

void LocationManager::stopMonitoringForRegion(const CircularRegion& region)
{
    std::lock_guard lock(regionsMutex);
    // Matched by identifier only; centre and radius are ignored.
    appRegions().removeIf([&](const CircularRegion& r) { return r.identifier == region.identifier; });
}

QList<CircularRegion> LocationManager::monitoredRegions()
{
    std::lock_guard lock(regionsMutex);
    return appRegions();
}

void LocationManager::resetMonitoredRegionsForTests()
{
    std::lock_guard lock(regionsMutex);
    appRegions().clear();
}

bool LocationManager::deliverLocations(const QList<Location>& locations)
{
    if (!updating_)
        return false;
    // A delegate that is gone receives nothing, yet the call still returns true.
    if (auto delegate = delegate_.lock())
        delegate->didUpdateLocations(*this, locations);
    return true;
}

// Region events are not gated on updating, or on whether the region is monitored.
void LocationManager::deliverRegionEntry(const CircularRegion& region)
{
    if (auto delegate = delegate_.lock())
        delegate->didEnterRegion(*this, region);
}

void LocationManager::deliverRegionExit(const CircularRegion& region)
{
    if (auto delegate = delegate_.lock())
        delegate->didExitRegion(*this, region);
}

} // namespace platform::location
