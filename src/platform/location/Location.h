#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform::location {

// A point on the earth in degrees (WGS 84).
struct Coordinate {
    double latitude = 0.0;
    double longitude = 0.0;

    bool operator==(const Coordinate&) const = default;
};

// A position reported by the location service.
struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 0.0; // metres
};

// A circle on the earth whose crossings the location service reports.
struct CircularRegion {
    Coordinate center;
    double radius = 0.0; // metres
    QString identifier;  // regions are told apart by their identifier

    bool operator==(const CircularRegion&) const = default;
};

// A failure of the location service or the geocoder.
struct LocationError {
    int code = 0;
    QString message;
};

// What the geocoder knows about a place.
struct Placemark {
    QString isoCountryCode;     // "NO"
    QString country;            // "Norge"
    QString administrativeArea; // the county, as the geocoder names it
    QString locality;           // the town
};

} // namespace platform::location
