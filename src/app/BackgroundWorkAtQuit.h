#pragma once

#include "platform/core/BackgroundQueue.h"

// How long a quit waits for the writes to disk still in the background before the process ends.
inline constexpr int backgroundWritesQuitWaitMs = 5000;

// The background work at a quit: the reads and computations not started yet are dropped and
// those under way are not waited for (they write nothing; the process's end cuts them); the
// writes to disk, queued or under way, are waited for, at most `writeWaitMs`. A wait that runs
// out is logged with the time it lasted and the name of each write it cut. No write is started
// after the wait: one asked for later (by a read that was under way) is logged by name, as asked
// after the quit's wait, and never run.
platform::BackgroundQueue::WritesAtQuit finishBackgroundWorkAtQuit(int writeWaitMs = backgroundWritesQuitWaitMs);
