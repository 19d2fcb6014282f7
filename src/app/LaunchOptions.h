#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PaintedFrameLog;

namespace platform::ui {
class Window;
}

// Tools for looking at the app without a person at it, beside "--snapshot":
// - "--open-program=ID" opens the programme page of a catalogue programme over the start screen
//   and taps its tile, so the player plays it (a way to screens nothing else leads to yet);
// - "--open-live-player" opens the main screen as the window's root and the live player full
//   screen over it, with nothing set on it, as the main screen's live tile does;
// - "--plays=N" with "--open-program" plays the page's episode N times and closes the player after
//   each, logging the times and the memory of each play (RepeatedPlays: a measuring tool);
// - "--open-main-screen" makes the main screen the window's root, as picking a profile does;
// - "--snapshot-delay=SECONDS" takes the snapshot that long after launch instead of the default.
// - "--screen-reader=on|off" sets whether the screen reader runs, in place of following the
//   desktop's screen-reader setting (on while a screen reader, Orca say, runs).
// The options with a value also take it as the next argument ("--open-program ID").
class LaunchOptions {
public:
    LaunchOptions() = delete;

    // Takes `--name=VALUE` or `--name VALUE` out of `arguments` (the first one is the program):
    // its value, an empty text when the option has none, nothing without the option.
    static std::optional<QString> takeOption(QStringList& arguments, const QString& name);

    static std::optional<QString> takeOpenProgramId(QStringList& arguments);
    // Whether "--open-live-player" was given (a flag: it takes no value).
    static bool takeOpenLivePlayer(QStringList& arguments);
    // Whether "--open-main-screen" was given (a flag).
    static bool takeOpenMainScreen(QStringList& arguments);
    // Nothing without the option; `error` says why a value other than a whole number from 1 to
    // 1000 is unusable.
    static std::optional<int> takePlays(QStringList& arguments, QString* error);
    // Nothing without the option; `error` says why a given value is unusable (not a number of
    // seconds from 0 up), and the value is then nothing.
    static std::optional<double> takeSnapshotDelay(QStringList& arguments, QString* error);

    // Nothing without the option; `error` says why a value other than on or off is unusable.
    static std::optional<bool> takeScreenReader(QStringList& arguments, QString* error);

    // Fetches the programme, presents its page without animation over the topmost screen of the
    // window and taps the page's tile. A programme that cannot be fetched is logged.
    // With `plays`, the episode is played that many times (RepeatedPlays) in place of the tap.
    static void openProgram(const std::shared_ptr<platform::ui::Window>& window, const QString& programId,
                            std::optional<int> plays = std::nullopt, PaintedFrameLog* frames = nullptr);
    // Makes the main screen the window's root, without animation.
    static void openMainScreen(const std::shared_ptr<platform::ui::Window>& window);
    // Makes the main screen the window's root and presents the live player over it, full screen
    // and without animation.
    static void openLivePlayer(const std::shared_ptr<platform::ui::Window>& window);
};
