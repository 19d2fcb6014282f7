#pragma once

#include "helpers/County.h"
#include "helpers/CountyEnum.h"
#include "platform/location/Geocoder.h"
#include "platform/location/Location.h"

#include <QString>

#include <memory>
#include <optional>

// What GeoCoderHelper reports; both messages are optional.
class GeoCoderHelperDelegate {
public:
    virtual ~GeoCoderHelperDelegate() = default;
    // The county of the location; null when the geocoder's county is not in the table.
    virtual void gotCountyFromLocation(std::shared_ptr<County> county) { (void)county; }
    // The geocoder's error; none when the location lies outside Norway.
    virtual void gotCountyFromLocationError(const std::optional<platform::location::LocationError>& error)
    {
        (void)error;
    }
};

// Finds the Norwegian county of a location by reverse geocoding.
class GeoCoderHelper : public std::enable_shared_from_this<GeoCoderHelper> {
public:
    GeoCoderHelper();

    void setDelegate(std::weak_ptr<GeoCoderHelperDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<GeoCoderHelperDelegate> delegate() const { return delegate_; }
    std::shared_ptr<platform::location::Geocoder> geoCoder() const { return geoCoder_; }
    std::shared_ptr<CountyEnum> countyEnum() const { return countyEnum_; }

    // Answers the delegate later, on the main thread; nothing when the geocoder finds no place.
    // The answer is dropped when this helper is gone by then.
    void locationToCounty(const platform::location::Location& location);
    // Starts a reverse geocoding whose answer is not used and returns "Landmarks" at once.
    QString locationStringWithLocation(const platform::location::Location& location);

private:
    std::weak_ptr<GeoCoderHelperDelegate> delegate_;
    std::shared_ptr<platform::location::Geocoder> geoCoder_;
    std::shared_ptr<CountyEnum> countyEnum_;
};
