#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Work off the main thread; results come back with MainLoop::post. Reads and computations
// (pictures read and decoded, answers parsed, playlists fetched) and work that writes to disk
// run on pools of their own: a write never queues behind reads, and a quit can wait for the
// writes alone, since a read cut by the process's end loses nothing.
class BackgroundQueue {
public:
    // Work that writes nothing to disk. A quit drops it when it has not started and does not
    // wait for it when it has.
    static void run(std::function<void()> work);
    // Work that writes to disk; a quit waits for it. `name` tells the log what the quit cut when
    // its wait ran out before the work finished.
    static void write(const QString& name, std::function<void()> work);

    // Waits until no work of either kind is left, work queued meanwhile included; for tests.
    static bool waitForIdle(int timeoutMs = 30000);

    // --- The quit ---
    // Drops the reads and computations not started yet: their work is destroyed unrun, on the
    // calling thread. Those under way go on.
    static void dropPendingReads();
    // Waits at most `timeoutMs` for the writes, queued and under way. Returns the names of those
    // that have not finished, in the order they were queued; empty when every write is done.
    static QStringList waitForWrites(int timeoutMs);
};

} // namespace platform
