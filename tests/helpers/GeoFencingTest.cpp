/*
 * Tests GeoFencing together with LocationManager. Loading adopts regions that are already
 * monitored. Each addCurrentLocation arms exactly one new region, built from the next location
 * batch. stopMonitoringRegionAtIndex removes a region from both the fence list and monitoring. The
 * monitored-region list is static and shared by every LocationManager, so the fixture clears it
 * around each test. The order in each test is fixed: make_shared, then awakeFromNib, then add,
 * then deliver.
 */
#include <gtest/gtest.h>

#include "helpers/GeoFencing.h"
#include "platform/location/LocationManager.h"

#include <QUuid>

using namespace platform::location;

namespace {

class GeoFencingTest : public ::testing::Test {
protected:
    // The first test shows that the region list is shared: a throwaway manager's region is later
    // seen by the fencing's own manager. Resetting before and after each test keeps one test's
    // regions out of the next.
    void SetUp() override { LocationManager::resetMonitoredRegionsForTests(); }
    void TearDown() override { LocationManager::resetMonitoredRegionsForTests(); }

    // The second field is the same 10.0 for every location, so cases differ only in their
    // coordinates.
    static Location at(double latitude, double longitude) { return Location { { latitude, longitude }, 10.0 }; }
};

} // namespace

TEST_F(GeoFencingTest, LoadingPicksUpMonitoredRegionsButAsksForNoUpdates)
{
    // This manager is a temporary that is gone before GeoFencing exists, yet its region stays in
    // the static list.
    LocationManager().startMonitoringForRegion(CircularRegion { { 63.4, 10.4 }, 500.0, "earlier" });

    auto fencing = std::make_shared<GeoFencing>();
    // awakeFromNib creates the manager, sets the accuracy to 100, registers the fencing as
    // delegate and loads the monitored regions; every test calls it first.
    fencing->awakeFromNib();

    auto manager = fencing->locationManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->desiredAccuracy(), 100.0);
    // The delegate is held weakly and locks back to the same object, which is why the fencing must
    // be owned by a shared_ptr.
    EXPECT_EQ(manager->delegate().lock(), fencing);
    ASSERT_EQ(fencing->geofences().size(), 1);
    EXPECT_EQ(GeoFencing::getGeoFenceIdentifier(fencing->geofences().first()), "earlier");

    EXPECT_FALSE(manager->isUpdatingLocation());
    EXPECT_EQ(manager->updateRequestCount(), 0);
    // With no update requested, deliverLocations returns false and nothing reaches the delegate,
    // so no fence is added.
    EXPECT_FALSE(manager->deliverLocations({ at(59.9, 10.7) }));
    EXPECT_EQ(fencing->geofences().size(), 1);
    EXPECT_EQ(LocationManager::monitoredRegions().size(), 1);
}

TEST_F(GeoFencingTest, TheFirstPositionAfterAddingStartsOneRegionAndStopsUpdates)
{
    auto fencing = std::make_shared<GeoFencing>();
    fencing->awakeFromNib();
    auto manager = fencing->locationManager();

    fencing->addCurrentLocation();
    ASSERT_TRUE(manager->isUpdatingLocation());
    // An empty batch does not use up the pending add: the delivery below still creates a region.
    fencing->didUpdateLocations(*manager, {}); // an empty list starts nothing
    EXPECT_TRUE(fencing->geofences().isEmpty());

    // Only the first location of a batch becomes a region; the second, at (1, 1), is ignored and
    // updates stop.
    ASSERT_TRUE(manager->deliverLocations({ at(59.94, 10.72), at(1.0, 1.0) }));
    EXPECT_FALSE(manager->isUpdatingLocation());
    ASSERT_EQ(fencing->geofences().size(), 1);
    const CircularRegion region = fencing->geofences().first();
    EXPECT_EQ(GeoFencing::getCoordinateOfGeoFence(region), (Coordinate { 59.94, 10.72 }));
    EXPECT_EQ(region.radius, 250.0);
    // The identifier parses as a UUID.
    EXPECT_EQ(QUuid::fromString(region.identifier).isNull(), false);
    // Coordinates are rounded to one decimal and joined by " | ": 59.94 gives 59.9 and 10.72 gives
    // 10.7.
    EXPECT_EQ(GeoFencing::getLatLongString(region), "59.9 | 10.7");
    EXPECT_EQ(LocationManager::monitoredRegions(), QList<CircularRegion> { region });

    // A late second update (updates were still on) adds nothing.
    fencing->didUpdateLocations(*manager, { at(60.0, 11.0) });
    EXPECT_EQ(fencing->geofences().size(), 1);
    EXPECT_EQ(LocationManager::monitoredRegions().size(), 1);

    // Adding again allows one more.
    fencing->addCurrentLocation();
    // Here rounding keeps the sign: -33.86 gives -33.9 and 151.21 gives 151.2.
    manager->deliverLocations({ at(-33.86, 151.21) });
    ASSERT_EQ(fencing->geofences().size(), 2);
    EXPECT_EQ(GeoFencing::getLatLongString(fencing->geofences().at(1)), "-33.9 | 151.2");
    // Each region gets its own identifier, so two regions never collide.
    EXPECT_NE(fencing->geofences().at(0).identifier, fencing->geofences().at(1).identifier);
}

TEST_F(GeoFencingTest, StoppingARegionRemovesItFromTheListAndFromMonitoring)
{
    auto fencing = std::make_shared<GeoFencing>();
    fencing->awakeFromNib();
    auto manager = fencing->locationManager();
    // Two add and deliver cycles, at latitudes 58 and then 62, give two regions in that order.
    for (double latitude : { 58.0, 62.0 }) {
        fencing->addCurrentLocation();
        manager->deliverLocations({ at(latitude, 8.0) });
    }
    ASSERT_EQ(fencing->geofences().size(), 2);
    const QString kept = fencing->geofences().at(1).identifier;

    // Removing index 0 shifts the second region to the front, both in geofences() and in the
    // static monitored list.
    fencing->stopMonitoringRegionAtIndex(0);
    ASSERT_EQ(fencing->geofences().size(), 1);
    EXPECT_EQ(fencing->geofences().first().identifier, kept);
    ASSERT_EQ(LocationManager::monitoredRegions().size(), 1);
    EXPECT_EQ(LocationManager::monitoredRegions().first().identifier, kept);

    // Negative, one-past-the-end and far-out indices are all ignored and leave the single region
    // in place.
    for (qsizetype outside : { qsizetype(-1), qsizetype(1), qsizetype(7) })
        fencing->stopMonitoringRegionAtIndex(outside);
    EXPECT_EQ(fencing->geofences().size(), 1);
}
