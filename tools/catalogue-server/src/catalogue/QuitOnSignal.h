#pragma once

class QCoreApplication;

namespace catalogue {

// Makes SIGINT and SIGTERM end `app`'s event loop cleanly. The handler only writes a byte to a
// pipe; the loop reads it and quits, so no Qt call runs inside the signal handler.
// Returns false when the pipe or the handlers could not be set up.
bool quitOnSignal(QCoreApplication& app);

}  // namespace catalogue
