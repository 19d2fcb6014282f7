#pragma once

#include <QString>

namespace platform {

// The memory warning: posted on the default notification center when the machine runs short of
// memory, so that whatever keeps things it can make again (decoded pictures, say) lets them go.
// The desktop tells it through GIO's memory monitor (the low-memory-monitor service on the
// system bus, or the memory portal inside a sandbox); a machine with neither never warns.
class MemoryWarnings {
public:
    // "platform.applicationDidReceiveMemoryWarning"; the notification has no object.
    static QString notificationName();
    // Posts the warning now. Main thread.
    static void post();
    // Follows the desktop's memory monitor from now on: every warning it gives, whatever its
    // level (the lowest already asks for caches to be emptied), is posted on the main thread.
    // False when GIO has no monitor here. Main thread; once (later calls answer the first's).
    static bool followDesktop();
};

} // namespace platform
