#pragma once

#include "platform/location/Location.h"

#include <QList>

#include <functional>
#include <optional>

namespace platform::location {

// Turns a position into named places.
//
// There is no geocoding service on this machine: the answer is the one set with
// setStandInAnswer(), delivered on the main thread after the call returns. Without one the
// request fails with "geocoding unavailable".
class Geocoder {
public:
    using Completion = std::function<void(const QList<Placemark>& placemarks, const std::optional<LocationError>& error)>;

    void reverseGeocodeLocation(const Location& location, Completion completion);

    // --- The service's part (tests) -----------------------------------------------------------
    struct Answer {
        QList<Placemark> placemarks;
        std::optional<LocationError> error;
    };
    // The answer every geocoder gives from now on; none: the "unavailable" failure.
    static void setStandInAnswer(std::optional<Answer> answer);
    // Positions asked about so far, oldest first.
    static QList<Location> requestedLocations();
    static void resetForTests();
};

} // namespace platform::location
