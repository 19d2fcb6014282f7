/*
 * Flushes every C output stream, then exits skipping destructors and atexit handlers.
 */
#include "platform/core/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void endProcessNow(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace platform
