#pragma once

#include "platform/location/Location.h"

#include <QList>

#include <memory>

namespace platform::location {

class LocationManager;

// Receives what a location manager learns. Called on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager& manager, const QList<Location>& locations) = 0;
    virtual void didEnterRegion(LocationManager& manager, const CircularRegion& region) = 0;
    virtual void didExitRegion(LocationManager& manager, const CircularRegion& region) = 0;
};

// Location updates and region monitoring.
//
// There is no location service on this machine: the manager is a stand-in that never produces a
// position by itself. Tests (or a tool) play the service's part with deliverLocations(),
// deliverRegionEntry() and deliverRegionExit(). Monitored regions belong to the app, not to one
// manager: every manager sees the same set, as the service keeps it across launches.
class LocationManager {
public:
    LocationManager() = default;

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<LocationManagerDelegate> delegate() const { return delegate_; }

    // Metres.
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    // Monitoring a region again under the same identifier replaces it.
    void startMonitoringForRegion(const CircularRegion& region);
    void stopMonitoringForRegion(const CircularRegion& region);
    // The app's monitored regions, in the order they were started.
    static QList<CircularRegion> monitoredRegions();

    // --- The service's part (tests) -----------------------------------------------------------
    // Hands positions to the delegate, only while updates are on (as the service would).
    // Returns whether they were delivered.
    bool deliverLocations(const QList<Location>& locations);
    void deliverRegionEntry(const CircularRegion& region);
    void deliverRegionExit(const CircularRegion& region);
    // How many times updates were asked for.
    int updateRequestCount() const { return updateRequests_; }
    // Forgets the app's monitored regions.
    static void resetMonitoredRegionsForTests();

    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

private:
    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = 0.0;
    bool updating_ = false;
    int updateRequests_ = 0;
};

} // namespace platform::location
