#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
}

namespace platform::media {

// The main thread's share of the media framework's start (what must be made there: Qt's media
// integration with its device lists, a first media player), run where it cannot be seen: in
// short steps, one per look of a timer on the main loop, each once what it waits for is ready
// (the work off the main thread at a given point) and only when nothing has moved on screen at
// this look and the one before (so a step never lands inside an animation, nor in the short pause
// between two). Past a deadline the screen's quiet is no longer waited for (something that moves
// for ever would otherwise hold the framework back until the first play): each step is short
// enough for a frame or two. Each step's wall time on the main thread is logged. Main thread.
class MediaFrameworkWarmUp {
public:
    struct Step {
        QString name;
        std::function<void()> run;
        // What the step waits for besides the quiet; none: nothing.
        std::function<bool()> isReady;
    };
    struct Timing {
        double lookSeconds = 0.1;
        // From the start: the quiet is waited for this long at most.
        double quietDeadlineSeconds = 10;
    };

    // Starts looking; the main loop keeps the warm-up until its last step has run (or it is
    // cancelled), so the caller may drop what is returned.
    static std::shared_ptr<MediaFrameworkWarmUp> start(std::vector<Step> steps, std::function<bool()> screenIsQuiet,
                                                       Timing timing);

    std::size_t stepsRun() const { return next_; }
    bool isFinished() const { return next_ == steps_.size(); }
    void cancel();

    MediaFrameworkWarmUp(std::vector<Step> steps, std::function<bool()> screenIsQuiet, Timing timing);
    ~MediaFrameworkWarmUp();

private:
    void look();

    std::vector<Step> steps_;
    std::function<bool()> screenIsQuiet_;
    Timing timing_;
    double startedAt_ = 0;
    bool quietAtLastLook_ = false;
    std::size_t next_ = 0;
    std::weak_ptr<Timer> timer_;
};

} // namespace platform::media
