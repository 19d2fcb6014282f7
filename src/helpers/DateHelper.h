#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// A date formatter in the device's locale and time zone, by date pattern ("dd.MM.yyyy").
// Kept for screens that format or read plain dates; the programme guide uses the Norwegian
// time of CommonTools instead.
class DateHelper {
public:
    struct DateFormatter {
        QString pattern;
        QLocale locale;
        QTimeZone timeZone;

        QString stringFromDate(const QDateTime& date) const;
        // Absent when the text does not match the pattern.
        std::optional<QDateTime> dateFromString(const QString& text) const;
    };

    DateFormatter getDateFormatterWithFormat(const QString& format) const;
    QString getStringFromDate(const QDateTime& date, const QString& format) const;
    std::optional<QDateTime> getDateFromString(const QString& text, const QString& format) const;
};
