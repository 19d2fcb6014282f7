/*
 * Keeps a list of monitored circles. awakeFromNib makes the location manager and loads the regions
 * it already monitors. addCurrentLocation arms one capture, and the first location update after it
 * adds a circle and stops the updates.
 */
#include "helpers/GeoFencing.h"

#include <QUuid>

using platform::location::CircularRegion;
using platform::location::Coordinate;
using platform::location::Location;
using platform::location::LocationManager;

void GeoFencing::awakeFromNib()
{
    locationManager_ = std::make_shared<LocationManager>();
    // weak_from_this is empty unless a shared_ptr owns this object, and without it the manager
    // could not call back.
    locationManager_->setDelegate(weak_from_this());
    locationManager_->setDesiredAccuracy(desiredAccuracyMetres);
    geofences_ = LocationManager::monitoredRegions();
}

void GeoFencing::addCurrentLocation()
{
    started_ = false;
    if (locationManager_)
        locationManager_->startUpdatingLocation();
}

void GeoFencing::didUpdateLocations(LocationManager& manager, const QList<Location>& locations)
{
    if (locations.isEmpty() || started_)
        return;
    // Set so that later updates are ignored until addCurrentLocation clears it again.
    started_ = true;
    CircularRegion region;
    region.center = locations.first().coordinate;
    region.radius = geofenceRadiusMetres;
    // A fresh upper-case UUID without braces names the region.
    region.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    manager.startMonitoringForRegion(region);
    manager.stopUpdatingLocation();
    geofences_.append(region);
}

void GeoFencing::didEnterRegion(LocationManager&, const CircularRegion&) {}

void GeoFencing::didExitRegion(LocationManager&, const CircularRegion&) {}

void GeoFencing::stopMonitoringRegionAtIndex(qsizetype index)
{
    if (index < 0 || index >= geofences_.size())
        return;
    // Without a manager the entry is still dropped from the list.
    if (locationManager_)
        locationManager_->stopMonitoringForRegion(geofences_.at(index));
    geofences_.removeAt(index);
}

Coordinate GeoFencing::getCoordinateOfGeoFence(const CircularRegion& region)
{
    return region.center;
}

QString GeoFencing::getGeoFenceIdentifier(const CircularRegion& region)
{
    return region.identifier;
}

QString GeoFencing::getLatLongString(const CircularRegion& region)
{
    // Each value gets one decimal: 59.91 and 10.76 give "59.9 | 10.8".
    return QString::asprintf("%.1f | %.1f", region.center.latitude, region.center.longitude);
}
