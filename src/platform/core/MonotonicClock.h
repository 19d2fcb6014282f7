#pragma once

#include <QString>

namespace platform {

// The monotonic clock (CLOCK_MONOTONIC), in milliseconds: the clock other processes (the bench)
// read to time the app's "at monotonic N ms" log lines against their own moments.
double monotonicMs();

// A time on that clock as those log lines write it: milliseconds to a tenth.
QString monotonicMsText(double ms = monotonicMs());

} // namespace platform
