#pragma once

#include "platform/location/Location.h"
#include "platform/location/LocationManager.h"

#include <QList>
#include <QString>

#include <memory>

// A one-shot geofence: after addCurrentLocation, the next position reported becomes the centre
// of a monitored circle of 250 metres. Make it through std::make_shared, then call awakeFromNib,
// so the location manager can reach it as its delegate.
class GeoFencing : public platform::location::LocationManagerDelegate,
                   public std::enable_shared_from_this<GeoFencing> {
public:
    static constexpr double desiredAccuracyMetres = 100.0;
    static constexpr double geofenceRadiusMetres = 250.0;

    // Makes the location manager and picks up the regions it already monitors.
    void awakeFromNib();

    std::shared_ptr<platform::location::LocationManager> locationManager() const { return locationManager_; }
    const QList<platform::location::CircularRegion>& geofences() const { return geofences_; }

    // Starts location updates; the next position starts a geofence.
    void addCurrentLocation();
    // An index outside the list is ignored.
    void stopMonitoringRegionAtIndex(qsizetype index);

    static platform::location::Coordinate getCoordinateOfGeoFence(const platform::location::CircularRegion& region);
    static QString getGeoFenceIdentifier(const platform::location::CircularRegion& region);
    // "%.1f | %.1f" of the centre's latitude and longitude.
    static QString getLatLongString(const platform::location::CircularRegion& region);

    // LocationManagerDelegate
    void didUpdateLocations(platform::location::LocationManager& manager,
                            const QList<platform::location::Location>& locations) override;
    void didEnterRegion(platform::location::LocationManager& manager,
                        const platform::location::CircularRegion& region) override;
    void didExitRegion(platform::location::LocationManager& manager,
                       const platform::location::CircularRegion& region) override;

private:
    std::shared_ptr<platform::location::LocationManager> locationManager_;
    QList<platform::location::CircularRegion> geofences_;
    bool started_ = false; // a region was started since the last addCurrentLocation
};
