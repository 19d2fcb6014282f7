#pragma once

#include "platform/core/Device.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <memory>

class AppDelegate;

namespace platform::ui {
class Application;
class Window;
}

// The program: makes the Qt application, reads the settings (Settings.plist, environment,
// command line), chooses the data root and the device profile, registers the storyboard scenes,
// launches the app with its AppDelegate, shows the window and runs the main loop until the app
// quits or SIGINT/SIGTERM/SIGHUP end it through the termination rules, then ends the process with
// its exit code (without taking its objects and threads down one by one). Returns the exit code
// only when it stops before the app starts (a wrong option, no display).
//
// "--snapshot=PATH" (or "--snapshot PATH") is a tool for looking at the app without a screen:
// a few seconds after launch the window is written to PATH as a PNG and the app ends through
// the termination rules (exit code 1 when the file could not be written).
int runPobbo(int argc, char* argv[]);

// The steps of the start, one by one.
class PobboStart {
public:
    PobboStart() = delete;

    // "--help" or "--version" among the arguments: prints what they ask for (without the window
    // system) and returns 0; otherwise -1 and nothing happens.
    static int printHelpOrVersion(int argc, char* argv[]);

    // The device profile named in the settings; no name means "pad", and so does an unknown
    // name, in which case `warning` says so.
    static platform::Device chooseDevice(const QString& profileName, QString* warning = nullptr);

    // Loads the settings from `arguments` and the environment, then applies the data root, the
    // device profile and the reachability. Returns the lines worth telling the user (problems and
    // choices).
    static QStringList applySettings(const QStringList& arguments);

    // "--reachability=wifi|cellular|none", a test tool: the connection every screen is told it
    // has, whatever the system's is. No name changes nothing; an unknown one is refused. Returns
    // the line to tell (empty for no name).
    static QString applyReachability(const QString& name);

    // Seconds from launch to the snapshot, time for the first catalogue answers to arrive.
    static constexpr double snapshotDelaySeconds = 4;
    // Takes the snapshot option out of `arguments` (it names no setting). Returns its path,
    // made absolute; an empty path when the option has no value; nothing without the option.
    static std::optional<QString> takeSnapshotPath(QStringList& arguments);

    // The main interface the Info values name (storyboard "Main" when they name none): its
    // initial scene becomes the window's root screen, as the platform loads it before launch.
    static void loadMainInterface(platform::ui::Window& window);

    // What the platform does before launch: `delegate` becomes the application's delegate and
    // gets the window, and the main interface is loaded into it but held, so that the first
    // screen loads and appears (and reports to analytics) only after the launch rules.
    static void prepareWindow(platform::ui::Application& application, const std::shared_ptr<AppDelegate>& delegate);
};
