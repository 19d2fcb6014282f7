#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

// The part of the media framework's start that makes no Qt object, done on a thread of its own so
// that it never holds the main thread: GStreamer started (its plug-in registry read, or built
// afresh by scanning every installed plug-in on the first start after install: seconds), the
// streaming plug-ins loaded (StreamingPlugIns), Qt's GStreamer integration library loaded, and
// the sound outputs' device provider loaded and probed once. What is left for the main thread when
// Qt's media integration starts there (its own probe of the devices, its first player) then finds
// the libraries in memory and the registry built.
//
// The libraries are loaded only once `loadLibraries` is called. Loading one holds the dynamic
// loader's lock for as long as it takes to map and link it (the decoders' library: about a tenth
// of a second), and every thread that starts a thread in that time waits for that lock: the
// main thread does when it paints (Qt's raster painter spreads large fills over a pool of
// threads it starts when first needed), so a load during an animation stalls its frames.
//
// The thread shares its state with the preload that started it: it may go on after its owner is
// gone (the process ending, a bounded wait run out) without touching anything freed. An owner
// that goes away lets the libraries go (`skipLibraries`), so the thread ends as soon as it can.
class MediaFrameworkPreload {
public:
    struct Report {
        double milliseconds = 0;                  // the thread's wall time
        std::string failure;                      // GStreamer could not start: why
        std::vector<std::string> missingPlugIns;  // streaming plug-ins not installed
        bool qtIntegrationLoaded = false;         // Qt's GStreamer integration library is in memory
    };
    // What the thread does, in two parts: the framework started (empty, or why it could not
    // start), then the libraries loaded into the report. Tests stand in for it.
    struct Work {
        std::function<std::string()> startFramework;
        std::function<void(Report&)> loadLibraries;
    };

    // GStreamer's own start and libraries.
    MediaFrameworkPreload();
    explicit MediaFrameworkPreload(Work work);
    ~MediaFrameworkPreload();

    MediaFrameworkPreload(const MediaFrameworkPreload&) = delete;
    MediaFrameworkPreload& operator=(const MediaFrameworkPreload&) = delete;

    // The process's own, which the media backends use.
    static MediaFrameworkPreload& shared();

    // Starts it and returns at once; once (later calls do nothing). The thread starts the
    // framework, then waits for `loadLibraries` (or `skipLibraries`).
    void start();
    // The framework started, and the libraries not asked for yet.
    bool isWaitingToLoadLibraries() const;
    // Lets the thread go on to load the libraries (any thread; before `start` too).
    void loadLibraries();
    // The libraries not loaded yet are left for whatever needs them: the thread ends as soon as
    // it can (the process is ending). Any thread.
    void skipLibraries();
    // Started, and ended.
    bool hasEnded() const;
    // Waits (at most `timeoutMs`) for a thread started above to end; true when none runs.
    bool waitUntilEnded(int timeoutMs) const;
    // What the thread did; meaningful once it has ended.
    Report report() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace platform::media
