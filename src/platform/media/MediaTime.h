#pragma once

#include <QList>
#include <QMetaType>

#include <cmath>
#include <limits>

namespace platform::media {

// A point or a length on a media timeline, in seconds. Besides a number it can be invalid
// (nothing is known, e.g. before a duration has loaded) or indefinite (the length of a live
// stream). An indefinite time counts as valid: it is a known answer, just not a number.
class Time {
public:
    constexpr Time() = default;  // invalid

    // NaN gives an invalid time, an infinity an indefinite one.
    static constexpr Time seconds(double value)
    {
        if (value != value)
            return {};
        if (value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity())
            return indefinite();
        return Time(Kind::Numeric, value);
    }
    static constexpr Time zero() { return seconds(0); }
    static constexpr Time invalid() { return {}; }
    static constexpr Time indefinite() { return Time(Kind::Indefinite, 0); }

    constexpr bool isValid() const { return kind_ != Kind::Invalid; }
    constexpr bool isIndefinite() const { return kind_ == Kind::Indefinite; }
    constexpr bool isNumeric() const { return kind_ == Kind::Numeric; }

    // The number of seconds; NaN for an invalid or indefinite time.
    constexpr double toSeconds() const
    {
        return kind_ == Kind::Numeric ? value_ : std::numeric_limits<double>::quiet_NaN();
    }

    constexpr bool operator==(const Time& other) const
    {
        return kind_ == other.kind_ && (kind_ != Kind::Numeric || value_ == other.value_);
    }

private:
    enum class Kind { Invalid, Numeric, Indefinite };
    constexpr Time(Kind kind, double value) : kind_(kind), value_(value) { }

    Kind kind_ = Kind::Invalid;
    double value_ = 0;
};

// A stretch of a timeline in seconds: what is buffered, what can be sought to.
struct TimeRange {
    double start = 0;
    double duration = 0;

    double end() const { return start + duration; }
    bool contains(double seconds) const { return seconds >= start && seconds <= end(); }
    bool operator==(const TimeRange& other) const = default;
};

using TimeRanges = QList<TimeRange>;

} // namespace platform::media

Q_DECLARE_METATYPE(platform::media::Time)
Q_DECLARE_METATYPE(platform::media::TimeRange)
