#pragma once

#include <QString>

#include <cstdint>

// The player's clock texts and the remaining-time texts ("3 dager"), as class operations.
// Unit words come from the app's localized strings.
class StringHelper {
public:
    StringHelper() = delete;

    // "mm:ss", or "hh:mm:ss" from one hour on (or always with `forceHours`); 0 and negative
    // values read "00:00". From 86401 on the value is taken as a time since 1970 and shown as
    // the device's "HH:mm".
    static QString convertSecondsToTimeString(std::int32_t seconds, bool forceHours);

    // A count and a unit word, in the largest fitting unit: seconds up to 59, then minutes,
    // hours, days (under 14 days), weeks (under 60 days), months of 30 days (under 365 days)
    // and years of 365 days. Counts are rounded down.
    static QString translateTimeIntoStrings(std::int32_t seconds);
    // With `mustBeAtLeastDays`, less than a day reads "0 <days>".
    static QString translateTimeIntoStrings(std::int32_t seconds, bool mustBeAtLeastDays);

    // One unit each (the singular word for a count of 1; seconds and years have one form).
    static QString translateTimeIntoSeconds(std::int32_t seconds);
    static QString translateTimeIntoMinutes(std::int32_t seconds);
    static QString translateTimeIntoHours(std::int32_t seconds);
    static QString translateTimeIntoDays(std::int32_t seconds);
    static QString translateTimeIntoWeeks(std::int32_t seconds);
    static QString translateTimeIntoMonths(std::int32_t seconds);
    static QString translateTimeIntoYears(std::int32_t seconds);

    // "01h02m05s": a zero hour or minute part is left out, the seconds always written.
    static QString convertSecondsToTimestampString(std::int32_t seconds);

    // Unit lengths in seconds.
    static constexpr std::int32_t minute = 60;
    static constexpr std::int32_t hour = 3600;
    static constexpr std::int32_t day = 86400;
    static constexpr std::int32_t week = 604800;
    static constexpr std::int32_t month = 2592000; // 30 days
    static constexpr std::int32_t year = 31536000; // 365 days
};
