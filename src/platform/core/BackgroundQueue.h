#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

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
    // its wait ran out before the work finished, or what it did not start when asked for after
    // that wait.
    static void write(const QString& name, std::function<void()> work);

    // Waits until no work of either kind is left, work queued meanwhile included; for tests.
    static bool waitForIdle(int timeoutMs = 30000);

    // --- The quit ---
    // Drops the reads and computations not started yet: their work is destroyed unrun, on the
    // calling thread. Those under way go on.
    static void dropPendingReads();
    struct WritesAtQuit {
        qint64 waitedMs = 0;  // how long the wait lasted
        bool ranOut = false;  // it ended at its limit with writes unfinished
        QStringList cut;      // those writes, queued or under way then, in the order they were queued
    };
    // Waits at most `timeoutMs` for the writes, queued and under way, then takes no more: in the
    // same step as the wait ends, so that a write is either waited for (and named as cut if the
    // wait ran out) or asked for after the wait. One asked for after it (a read under way, which
    // the quit does not wait for, storing what it read) is destroyed unrun on the thread that
    // asked, and its name handed to `askedAfterTheWait` there, however long after the return.
    static WritesAtQuit waitForWrites(int timeoutMs, std::function<void(const QString& name)> askedAfterTheWait = {});
    // Takes writes again after a quit's wait; for tests, which go on after one.
    static void takeWritesAgainForTests();
};

} // namespace platform
