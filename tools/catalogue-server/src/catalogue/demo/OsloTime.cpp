#include "catalogue/demo/OsloTime.h"

namespace catalogue::demo {

QTimeZone osloTimeZone()
{
    static const QTimeZone oslo = [] {
        QTimeZone zone("Europe/Oslo");
        // Without the time zone database, standard time is closer than UTC.
        return zone.isValid() ? zone : QTimeZone(3600);
    }();
    return oslo;
}

QDate osloDate(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, osloTimeZone()).date();
}

qint64 osloMs(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, osloTimeZone()).toMSecsSinceEpoch();
}

}  // namespace catalogue::demo
