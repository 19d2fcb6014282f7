/*
 * Reverse-geocodes a location and, when the first placemark's country code is "NO", maps its
 * administrative area to a county of the table. The result goes to a weakly held delegate.
 */
#include "helpers/GeoCoderHelper.h"

using platform::location::LocationError;
using platform::location::Placemark;

namespace {

const QString norwayCountryCode = QStringLiteral("NO");

} // namespace

GeoCoderHelper::GeoCoderHelper()
{
    if (!geoCoder_)
        geoCoder_ = std::make_shared<platform::location::Geocoder>();
    if (!countyEnum_)
        countyEnum_ = std::make_shared<CountyEnum>();
}

void GeoCoderHelper::locationToCounty(const platform::location::Location& location)
{
    const std::weak_ptr<GeoCoderHelper> weakSelf = weak_from_this();
    // Tells whether a shared_ptr held the helper at call time; only then does a missing owner
    // later mean the answer is dropped.
    const bool owned = !weakSelf.expired();
    // Without an owner the helper answers through the state it holds now.
    auto delegate = delegate_;
    // These copies serve a helper with no owner, since the callback cannot reach that helper
    // later.
    auto counties = countyEnum_;
    geoCoder_->reverseGeocodeLocation(
        location, [weakSelf, owned, delegate, counties](const QList<Placemark>& placemarks,
                                                        const std::optional<LocationError>& error) {
            auto self = weakSelf.lock();
            if (owned && !self)
                return;
            auto receiver = (self ? self->delegate_ : delegate).lock();
            // An error wins over any placemarks and goes to the delegate as it is.
            if (error) {
                if (receiver)
                    receiver->gotCountyFromLocationError(error);
                return;
            }
            // With no placemark nothing is sent at all, not even an error.
            if (placemarks.isEmpty())
                return;
            const Placemark& placemark = placemarks.first();
            if (!receiver)
                return;
            if (placemark.isoCountryCode == norwayCountryCode) {
                const auto& table = self ? self->countyEnum_ : counties;
                // Null when the area name matches no county name exactly.
                receiver->gotCountyFromLocation(table->getCountyWithName(placemark.administrativeArea));
            } else {
                receiver->gotCountyFromLocationError(std::nullopt);
            }
        });
}

QString GeoCoderHelper::locationStringWithLocation(const platform::location::Location& location)
{
    geoCoder_->reverseGeocodeLocation(location, nullptr);
    return QStringLiteral("Landmarks");
}
