#pragma once

#include "platform/reporting/MeasurementProtocolTracker.h"

namespace platform::reporting {

// The tracker the app's analytics facade hands out: the reporter's Measurement-Protocol tracker.
using AnalyticsTracker = MeasurementTracker;

} // namespace platform::reporting
