#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace platform {

// A date broken into the fields of the Gregorian calendar. As input, any field may lie outside
// its range and rolls over into the next larger one (see Calendar::date). `weekday` is filled
// on output only: 1 = Sunday ... 7 = Saturday, the numbering of the phone calendar.
struct DateComponents {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;

    bool operator==(const DateComponents& other) const = default;
};

// Gregorian calendar arithmetic in one time zone: the device's for the app's day-to-day rules,
// "Europe/Oslo" for the channel's programme times. Every "now" is the main loop's clock.
class Calendar {
public:
    // A calendar in `zone`; an invalid zone falls back to UTC (with a warning).
    explicit Calendar(const QTimeZone& zone);

    // The device's calendar: its current time zone.
    static Calendar current();
    // The calendar of Norwegian time.
    static Calendar norway();

    // The device's time zone: the system zone unless a test or the app set another.
    static QTimeZone deviceTimeZone();
    static void setDeviceTimeZone(const QTimeZone& zone);
    static void resetDeviceTimeZone();

    // "Europe/Oslo" from the system's time-zone data. Invalid when that data is missing (the
    // tzdata package); a warning says so once.
    static QTimeZone osloTimeZone();
    static bool hasOsloTimeZone();

    // The locale of the app's date texts, "no_NO".
    static QLocale norwegianLocale();

    static QDateTime now();

    const QTimeZone& timeZone() const { return zone_; }

    // The date of the given wall-clock components, lenient as the phone calendar: overflowing or
    // negative fields roll over (day 32 of January is 1 February, 29 February of a common year
    // is 1 March, month 13 is January of the next year, hour 24 is 00:00 the next day, day 0 is
    // the last day of the month before). A wall-clock time skipped by a daylight-saving change
    // moves forward by the length of the change (02:30 on the spring change day is 03:30); a
    // repeated one gives its later, standard-time occurrence.
    QDateTime date(const DateComponents& components) const;
    // The wall-clock fields of `time` in this calendar's zone (with the weekday).
    DateComponents components(const QDateTime& time) const;

    // The first moment of the day holding `time` (usually 00:00; 01:00 where the clocks skip
    // midnight).
    QDateTime startOfDay(const QDateTime& time) const;
    QDateTime startOfToday() const { return startOfDay(now()); }
    bool isSameDay(const QDateTime& a, const QDateTime& b) const;

    // `time` moved by whole days keeping its wall-clock time, so a day across a
    // daylight-saving change lasts 23 or 25 hours.
    QDateTime addingDays(int days, const QDateTime& time) const;

    // Whole days from `from` to `to`, counted as the phone calendar counts a day difference:
    // the largest n (towards zero) such that `from` moved by n calendar days (wall-clock kept)
    // has not passed `to`. Between two starts of day this is the difference of their dates,
    // whether or not a daylight-saving change lies between them (a 23-hour day still counts
    // as one); between other times a partial day does not count (Monday 18:00 to Tuesday
    // 09:00 is 0). Negative when `to` is earlier.
    int wholeDaysBetween(const QDateTime& from, const QDateTime& to) const;
    // Difference of the two dates in this zone, ignoring the time of day.
    int calendarDaysBetween(const QDateTime& from, const QDateTime& to) const;

    // `time` in this zone as text with a Unicode pattern ("HH:mm", "dd. MMM", "EEEE"), in the
    // "no_NO" locale unless another is given. See DateFormat.
    QString format(const QDateTime& time, const QString& unicodePattern,
                   const QLocale& locale = norwegianLocale()) const;
    // The same with a pattern in Qt's own language ("dddd d. MMMM").
    QString formatQtPattern(const QDateTime& time, const QString& qtPattern,
                            const QLocale& locale = norwegianLocale()) const;

private:
    friend class ScopedDeviceTimeZone;
    // The zone set by setDeviceTimeZone, if any (none: follow the system).
    static std::optional<QTimeZone> chosenDeviceTimeZone();
    static void restoreDeviceTimeZone(const std::optional<QTimeZone>& zone);

    QTimeZone zone_;
};

// Sets the device's time zone for the life of the object and puts the previous one back
// afterwards; for tests.
class ScopedDeviceTimeZone {
public:
    explicit ScopedDeviceTimeZone(const QTimeZone& zone);
    ~ScopedDeviceTimeZone();
    ScopedDeviceTimeZone(const ScopedDeviceTimeZone&) = delete;
    ScopedDeviceTimeZone& operator=(const ScopedDeviceTimeZone&) = delete;

private:
    std::optional<QTimeZone> previous_;
};

} // namespace platform
