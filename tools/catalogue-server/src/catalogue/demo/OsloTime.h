#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace catalogue::demo {

// The channel's own time zone: the schedule and the date labels follow it, whatever zone the
// machine running the server is set to.
QTimeZone osloTimeZone();
QDate osloDate(qint64 msSinceEpoch);
// `time` on `date` in Oslo, as milliseconds since 1970.
qint64 osloMs(const QDate& date, const QTime& time);

}  // namespace catalogue::demo
