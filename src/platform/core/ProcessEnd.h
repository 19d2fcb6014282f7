#pragma once

namespace platform {

// Ends the process at once with `exitCode`: the standard streams are flushed, and nothing else is
// taken down, neither objects nor threads. Taking a whole app down piece by piece (its windows,
// the accessibility bridge, Qt's and GStreamer's thread pools joined one thread after another)
// takes hundreds of milliseconds on a busy machine, for nothing that outlasts the process. Call
// it only once everything that must outlast the process is on disk: the termination rules run
// and the background writes ended.
[[noreturn]] void endProcessNow(int exitCode);

} // namespace platform
