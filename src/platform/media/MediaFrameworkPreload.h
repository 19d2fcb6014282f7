#pragma once

#include <string>
#include <vector>

namespace platform::media {

// The part of the media framework's start that makes no Qt object, done on a thread of its own so
// that it never holds the main thread: GStreamer started (its plug-in registry read, or built
// afresh by scanning every installed plug-in on the first start after install: seconds), the
// streaming plug-ins loaded (StreamingPlugIns), Qt's GStreamer integration library loaded, and
// the device providers loaded and probed once. What is left for the main thread when Qt's media
// integration starts there (its own probe of the devices, its first player) then finds the
// libraries and drivers in memory and the registry built.
//
// The libraries are loaded only once `loadLibraries` is called. Loading one holds the dynamic
// loader's lock for as long as it takes to map and link it (the decoders' library: about a tenth
// of a second), and every thread that starts a thread in that time waits for that lock: the
// main thread does when it paints (Qt's raster painter spreads large fills over a pool of
// threads it starts when first needed), so a load during an animation stalls its frames.
class MediaFrameworkPreload {
public:
    struct Report {
        double milliseconds = 0;                  // the thread's wall time
        std::string failure;                      // GStreamer could not start: why
        std::vector<std::string> missingPlugIns;  // streaming plug-ins not installed
        bool qtIntegrationLoaded = false;         // Qt's GStreamer integration library is in memory
    };

    // Starts it and returns at once; once per process (later calls do nothing). What the thread
    // needs from Qt (where its plug-ins are) is found here, on the calling thread. It starts
    // GStreamer, then waits for `loadLibraries` (or `skipLibraries`).
    static void start();
    // GStreamer started, and the libraries not asked for yet.
    static bool isWaitingToLoadLibraries();
    // Lets the thread go on to load the libraries (any thread; before `start` too).
    static void loadLibraries();
    // The libraries not loaded yet are left for whatever needs them: the thread ends as soon as
    // it can (the process is ending). Any thread.
    static void skipLibraries();
    // Started, and ended.
    static bool hasEnded();
    // Waits (at most `timeoutMs`) for a preload started above to end; true when none runs.
    static bool waitUntilEnded(int timeoutMs);
    // What the thread did; meaningful once it has ended.
    static Report report();
};

} // namespace platform::media
