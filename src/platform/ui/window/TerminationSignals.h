#pragma once

#include <functional>

namespace platform::ui {

// Turns SIGINT, SIGTERM and SIGHUP (the session that started the app has ended) into a call on
// the main thread. The signal handler only writes one byte into a socket pair (which is safe
// inside a handler); a socket notifier in the main thread reads it and runs the action there,
// where any code may run.
class TerminationSignals {
public:
    // Installs the handlers on first call and sets the action; must be called on the main thread
    // with the Qt application existing. Returns false when the handlers could not be installed.
    static bool install(std::function<void()> onSignal);
    static bool isInstalled();
};

} // namespace platform::ui
