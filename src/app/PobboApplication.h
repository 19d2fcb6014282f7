#pragma once

#include "platform/core/Device.h"

#include <QString>
#include <QStringList>

namespace platform::ui {
class Window;
}

// The program: makes the Qt application, reads the settings (Settings.plist, environment,
// command line), chooses the data root and the device profile, registers the storyboard scenes,
// launches the app with its AppDelegate, shows the window and runs the main loop until the app
// quits or SIGINT/SIGTERM end it through the termination rules. Returns the exit code.
int runPobbo(int argc, char* argv[]);

// The steps of the start, one by one.
class PobboStart {
public:
    PobboStart() = delete;

    // The device profile named in the settings; no name means "pad", and so does an unknown
    // name, in which case `warning` says so.
    static platform::Device chooseDevice(const QString& profileName, QString* warning = nullptr);

    // Loads the settings from `arguments` and the environment, then applies the data root and the
    // device profile. Returns the lines worth telling the user (problems and choices).
    static QStringList applySettings(const QStringList& arguments);

    // The main interface the Info values name (storyboard "Main" when they name none): its
    // initial scene becomes the window's root screen, as the platform loads it before launch.
    static void loadMainInterface(platform::ui::Window& window);
};
