/*
 * Derives a programme's total length from its parts and tells whether its rights window covers a
 * given moment.
 */
#include "catalogue/demo/DemoModel.h"

namespace catalogue::demo {

qint64 DemoProgram::durationMs() const
{
    qint64 total = 0;
    for (qint64 part : partDurationsMs)
        total += part;
    return total;
}

bool DemoProgram::isAvailableAt(qint64 nowMs) const
{
    // A zero start counts as unpublished and a zero end as no end. The end is inclusive: at
    // availableTo == nowMs the programme is still available.
    const bool started = rights.availableFrom && *rights.availableFrom != 0 && *rights.availableFrom <= nowMs;
    const bool expired = rights.availableTo && *rights.availableTo != 0 && *rights.availableTo < nowMs;
    return started && !expired;
}

}  // namespace catalogue::demo
