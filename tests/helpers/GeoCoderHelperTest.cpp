/*
 * Tests GeoCoderHelper and its CountyEnum table. The helper asks the platform Geocoder for
 * placemarks at a location and reports a county from the table, or an error, to its delegate.
 * answer() sets what the Geocoder returns to the next request. Results reach the RecordingDelegate
 * only when the TestLoop drains posted work, and answers that arrive after the helper or its
 * delegate is gone are dropped.
 */
#include <gtest/gtest.h>

#include "helpers/CountyEnum.h"
#include "helpers/GeoCoderHelper.h"
#include "platform/location/Geocoder.h"
#include "support/TestLoop.h"

#include <set>

using namespace platform::location;

namespace {

class RecordingDelegate : public GeoCoderHelperDelegate {
public:
    // Each callback appends, so tests can count calls and check their order; a null county is
    // recorded too.
    void gotCountyFromLocation(std::shared_ptr<County> county) override
    {
        counties.push_back(std::move(county));
    }
    // An error callback can carry no error value at all, as the case outside Norway shows.
    void gotCountyFromLocationError(const std::optional<LocationError>& error) override { errors.push_back(error); }

    std::vector<std::shared_ptr<County>> counties;
    std::vector<std::optional<LocationError>> errors;
};

class GeoCoderHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Geocoder is reset before and after each test, so its set answer and its list of
        // requested locations do not leak between tests.
        Geocoder::resetForTests();
        helper->setDelegate(delegate);
    }
    void TearDown() override { Geocoder::resetForTests(); }

    void answer(QList<Placemark> placemarks, std::optional<LocationError> error = std::nullopt)
    {
        Geocoder::setStandInAnswer(Geocoder::Answer { std::move(placemarks), std::move(error) });
    }

    TestLoop loop;
    Location here { { 60.39, 5.32 }, 10.0 };
    std::shared_ptr<GeoCoderHelper> helper = std::make_shared<GeoCoderHelper>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

} // namespace

TEST(CountyEnumTable, NineteenCountiesByOfficialNumberAllInDistrictOne)
{
    const CountyEnum table;
    EXPECT_EQ(table.getNumberOfCounties(), 19);
    // There are 13 districts, yet getNumberOfDistricts reports 1.
    EXPECT_EQ(table.districts.size(), 13);
    EXPECT_EQ(table.getNumberOfDistricts(), 1);
    for (int i = 0; i < table.districts.size(); ++i) {
        // Each district's number is its index in the list.
        EXPECT_EQ(table.districts.at(i)->districtNumber, i);
        EXPECT_EQ(table.districts.at(i)->districtRSSURLpart, table.districts.at(i)->districtRSSURLpart.toLower());
    }

    std::set<int> numbers;
    for (auto it = table.getEnumerator(); it.hasNext();) {
        const auto county = it.next();
        numbers.insert(county->isoNumber);
        // Every county maps to districts[1].
        EXPECT_EQ(CountyEnum::getDistrictForCounty(*county), table.districts.at(1));
        EXPECT_TRUE(county->ditID.isEmpty());
    }
    EXPECT_EQ(numbers.size(), 19u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 20);
    // The numbers run from 1 to 20 with 13 missing, which makes 19 counties.
    EXPECT_FALSE(numbers.contains(13));

    EXPECT_EQ(table.getCountyForIsoNumber(13), nullptr);
    EXPECT_EQ(table.getCountyForIsoNumber(0), nullptr);
    ASSERT_TRUE(table.getCountyForIsoNumber(12));
    EXPECT_EQ(CountyEnum::getCountyNameForCounty(*table.getCountyForIsoNumber(12)), "Hordaland");
    const auto oslo = table.getCountyWithName("Oslo");
    ASSERT_TRUE(oslo);
    EXPECT_EQ(oslo->isoNumber, 3);
    EXPECT_EQ(CountyEnum::getDistrictNameForCounty(*oslo), CountyEnum::getDistrictNameForDistrict(*table.districts.at(1)));
    EXPECT_TRUE(table.getCountyWithName(QString::fromUtf8("Møre og Romsdal")));
    // Name lookup is case-sensitive and needs an exact match.
    EXPECT_EQ(table.getCountyWithName("oslo"), nullptr);
    EXPECT_EQ(table.getCountyWithName(""), nullptr);
}

TEST_F(GeoCoderHelperTest, ANorwegianPlacemarkGivesItsCountyOrNull)
{
    // Only one county is reported, 12 for the Hordaland placemark; the Swedish placemark adds
    // nothing.
    answer({ Placemark { "NO", "Norge", "Hordaland", "Bergen" }, Placemark { "SE", "Sverige", "Oslo", "" } });
    helper->locationToCounty(here);
    EXPECT_TRUE(delegate->counties.empty()); // the answer comes later
    loop.drainPosted();
    ASSERT_EQ(delegate->counties.size(), 1u);
    ASSERT_TRUE(delegate->counties.front());
    EXPECT_EQ(delegate->counties.front()->isoNumber, 12);
    // The delegate gets the table's own county object, the same pointer the helper's table
    // returns.
    EXPECT_EQ(delegate->counties.front(), helper->countyEnum()->getCountyForIsoNumber(12));

    // A Norwegian area that is not in the table gives a null county, not an error.
    answer({ Placemark { "NO", "Norge", "Viken", "Drammen" } }); // not in the table
    helper->locationToCounty(here);
    loop.drainPosted();
    ASSERT_EQ(delegate->counties.size(), 2u);
    EXPECT_EQ(delegate->counties.back(), nullptr);
    EXPECT_TRUE(delegate->errors.empty());
}

TEST_F(GeoCoderHelperTest, OutsideNorwayOrFailureGoesToTheErrorMessageNoPlacemarkToNeither)
{
    answer({ Placemark { "SE", "Sverige", "Oslo", "Stockholm" } });
    helper->locationToCounty(here);
    loop.drainPosted();
    ASSERT_EQ(delegate->errors.size(), 1u);
    // Outside Norway the error callback fires with no error value.
    EXPECT_FALSE(delegate->errors.front().has_value());

    // The geocoder's error is reported even though a Norwegian placemark came with it, and no
    // county is delivered.
    answer({ Placemark { "NO", "Norge", "Oslo", "Oslo" } }, LocationError { 8, "network" });
    helper->locationToCounty(here);
    loop.drainPosted();
    ASSERT_EQ(delegate->errors.size(), 2u);
    ASSERT_TRUE(delegate->errors.back().has_value());
    EXPECT_EQ(delegate->errors.back()->message, "network");

    // With no placemarks and no error, neither callback fires.
    answer({});
    helper->locationToCounty(here);
    loop.drainPosted();
    EXPECT_EQ(delegate->errors.size(), 2u);
    EXPECT_TRUE(delegate->counties.empty());
}

TEST_F(GeoCoderHelperTest, AnswersAfterTheHelperOrDelegateIsGoneAreDropped)
{
    answer({ Placemark { "NO", "Norge", "Oslo", "Oslo" } });
    helper->locationToCounty(here);
    // Because the helper is dropped before draining, its pending answer is never delivered.
    helper.reset();
    loop.drainPosted();
    EXPECT_TRUE(delegate->counties.empty());

    auto other = std::make_shared<GeoCoderHelper>();
    std::weak_ptr<RecordingDelegate> gone;
    {
        auto shortLived = std::make_shared<RecordingDelegate>();
        other->setDelegate(shortLived);
        gone = shortLived;
    }
    other->locationToCounty(here);
    loop.drainPosted(); // no receiver: nothing happens, no crash
    EXPECT_TRUE(gone.expired());
}

TEST_F(GeoCoderHelperTest, LocationStringAnswersLandmarksAtOnceAndStillAsksTheGeocoder)
{
    // The string comes back at once. One geocoder request is still made, but it leads to no
    // delegate callback.
    EXPECT_EQ(helper->locationStringWithLocation(here), "Landmarks");
    loop.drainPosted();
    EXPECT_EQ(Geocoder::requestedLocations().size(), 1);
    EXPECT_TRUE(delegate->counties.empty());
    EXPECT_TRUE(delegate->errors.empty());
}
