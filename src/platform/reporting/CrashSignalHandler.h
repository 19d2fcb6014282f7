#pragma once

#include <array>
#include <csignal>
#include <string>

namespace platform::reporting {

// The part of the crash reporter that runs inside a fatal-signal handler. A handler may only use
// async-signal-safe calls, so everything it writes is prepared beforehand: the reporter publishes
// the report file's path and the pre-rendered text of its keys and breadcrumbs here on every
// change, and the handler only opens, writes and closes that file, adds a backtrace, and then lets
// the signal's default action end the process.
class CrashSignalHandler {
public:
    static constexpr std::array<int, 5> fatalSignals { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };

    // Installs the handler for every fatal signal (keeping the previous actions for uninstall) and
    // an alternate signal stack for the calling thread, so a stack overflow there is reported too.
    // Returns false, with nothing installed, when a handler could not be set.
    static bool install();
    // Puts back the actions that were in place before install.
    static void uninstall();
    static bool isInstalled();

    // Replaces the text a crash would write. An empty path means: write nothing. The previous text
    // is freed only when no handler can be reading it; otherwise it is deliberately leaked.
    static void publish(std::string reportPath, std::string text);
};

} // namespace platform::reporting
