#pragma once

#include <QString>

#include <memory>

class PaintedFrameLog;
class ProgramInfoViewController;

namespace platform::media {
class Player;
}
namespace platform::ui {
class Window;
}

// Test tooling behind "--open-program=ID --plays=N": plays the programme page's episode N times
// the way a child would (the play button, then the player's exit button about two seconds after
// the first picture) and writes for each play the monotonic times of the tap and of the first
// video frame painted, and the resident memory while it plays and once it has closed, e.g.
//   play 1 asked at monotonic 1234.5 ms
//   play 1 first video frame painted at monotonic 1534.0 ms
//   play 1 resident memory while playing 120344 kB
//   play 1 resident memory after closing 110020 kB
// and "plays done" at the end. The app is left running on the page.
class RepeatedPlays : public std::enable_shared_from_this<RepeatedPlays> {
public:
    // Starts at once: the page must show its play button. `frames` outlives the plays.
    static void start(const std::shared_ptr<platform::ui::Window>& window,
                      const std::shared_ptr<ProgramInfoViewController>& page, PaintedFrameLog* frames, int plays);

    // Seconds a play lasts after its first painted frame.
    static constexpr double secondsPlayed = 2.0;

private:
    RepeatedPlays(const std::shared_ptr<platform::ui::Window>& window, const std::shared_ptr<ProgramInfoViewController>& page,
                  PaintedFrameLog* frames, int plays);
    void step();

    enum class Stage { TapPlay, AwaitFrame, AwaitPaint, Playing, AwaitClose };

    std::weak_ptr<platform::ui::Window> window_;
    std::weak_ptr<ProgramInfoViewController> page_;
    PaintedFrameLog* frames_;
    int plays_;
    int play_ = 0;
    Stage stage_ = Stage::TapPlay;
    std::weak_ptr<platform::media::Player> formerPlayer_;
    double stageStartedMs_ = 0;
};
