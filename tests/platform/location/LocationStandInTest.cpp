#include <gtest/gtest.h>

#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "support/TestLoop.h"

using namespace platform::location;

namespace {

class RecordingDelegate : public LocationManagerDelegate {
public:
    void didUpdateLocations(LocationManager&, const QList<Location>& locations) override { updates.append(locations); }
    void didEnterRegion(LocationManager&, const CircularRegion& region) override { entered.append(region.identifier); }
    void didExitRegion(LocationManager&, const CircularRegion& region) override { exited.append(region.identifier); }

    QList<QList<Location>> updates;
    QStringList entered;
    QStringList exited;
};

class LocationStandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocationManager::resetMonitoredRegionsForTests();
        Geocoder::resetForTests();
    }
    void TearDown() override { SetUp(); }
};

// Builds a 250 m region. Tests that only care about identity keep the default centre, and two
// regions with one identifier compare unequal when their centres differ.
CircularRegion region(const char* id, double lat = 59.9, double lon = 10.7)
{
    return CircularRegion { { lat, lon }, 250.0, QString::fromLatin1(id) };
}

} // namespace

TEST_F(LocationStandIn, PositionsReachTheDelegateOnlyWhileUpdatesAreOn)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    LocationManager manager;
    manager.setDelegate(delegate);
    const QList<Location> here { Location { { 59.91, 10.75 }, 5.0 } };

    // deliverLocations reports whether updates are on: false before start and after stop, true in
    // between, and still true once the delegate has gone.
    EXPECT_FALSE(manager.deliverLocations(here));
    manager.startUpdatingLocation();
    EXPECT_TRUE(manager.deliverLocations(here));
    manager.stopUpdatingLocation();
    EXPECT_FALSE(manager.deliverLocations(here));

    ASSERT_EQ(delegate->updates.size(), 1);
    EXPECT_EQ(delegate->updates.first().first().coordinate, (Coordinate { 59.91, 10.75 }));
    EXPECT_EQ(manager.updateRequestCount(), 1);

    manager.deliverRegionEntry(region("a"));
    manager.deliverRegionExit(region("b"));
    EXPECT_EQ(delegate->entered, QStringList { "a" });
    EXPECT_EQ(delegate->exited, QStringList { "b" });

    delegate.reset(); // a delegate that is gone is not called
    manager.startUpdatingLocation();
    EXPECT_TRUE(manager.deliverLocations(here));
}

TEST_F(LocationStandIn, MonitoredRegionsBelongToTheAppAndAreKeyedByIdentifier)
{
    LocationManager first;
    first.startMonitoringForRegion(region("a"));
    first.startMonitoringForRegion(region("b"));
    // Starting again with an existing identifier replaces that region and puts it last, which is
    // why "b" reads back first.
    first.startMonitoringForRegion(region("a", 60.0, 11.0)); // replaces "a"

    // A fresh manager sees the regions the first one started, since monitoring is held for the
    // whole app.
    LocationManager second;
    auto regions = second.monitoredRegions();
    ASSERT_EQ(regions.size(), 2);
    EXPECT_EQ(regions.at(0).identifier, "b");
    EXPECT_EQ(regions.at(1), region("a", 60.0, 11.0));

    second.stopMonitoringForRegion(region("b"));
    EXPECT_EQ(LocationManager::monitoredRegions(), (QList<CircularRegion> { region("a", 60.0, 11.0) }));
}

TEST_F(LocationStandIn, TheGeocoderAnswersLaterWithTheStandInAnswerOrUnavailable)
{
    TestLoop loop;
    Geocoder geocoder;
    QList<QList<Placemark>> answers;
    QList<std::optional<LocationError>> errors;
    auto record = [&](const QList<Placemark>& placemarks, const std::optional<LocationError>& error) {
        answers.append(placemarks);
        errors.append(error);
    };

    geocoder.reverseGeocodeLocation(Location { { 1, 2 }, 0 }, record);
    EXPECT_TRUE(answers.isEmpty()); // never inside the call
    loop.drainPosted();
    ASSERT_EQ(errors.size(), 1);
    ASSERT_TRUE(errors.first().has_value());
    EXPECT_EQ(errors.first()->message, "geocoding unavailable");
    EXPECT_TRUE(answers.first().isEmpty());

    Placemark oslo { "NO", "Norge", "Oslo", "Oslo" };
    Geocoder::setStandInAnswer(Geocoder::Answer { { oslo }, std::nullopt });
    geocoder.reverseGeocodeLocation(Location { { 59.9, 10.7 }, 0 }, record);
    // A null completion is accepted and still logged, which is why three requests are counted for
    // two recorded answers.
    geocoder.reverseGeocodeLocation(Location { { 0, 0 }, 0 }, nullptr); // no completion: no crash
    loop.drainPosted();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(errors.at(1).has_value());
    EXPECT_EQ(answers.at(1).first().administrativeArea, "Oslo");
    EXPECT_EQ(Geocoder::requestedLocations().size(), 3);
}
