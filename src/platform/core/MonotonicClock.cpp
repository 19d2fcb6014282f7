/*
 * Reads CLOCK_MONOTONIC as fractional milliseconds and formats such a time to one decimal for log
 * lines.
 */
#include "platform/core/MonotonicClock.h"

#include <ctime>

namespace platform {

double monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

QString monotonicMsText(double ms)
{
    return QString::number(ms, 'f', 1);
}

} // namespace platform
