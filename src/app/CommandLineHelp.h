#pragma once

#include <QString>
#include <QStringList>

// What `pobbo --help` and `pobbo --version` print: every option the program takes, laid out by
// QCommandLineParser. The launch options are read where they are used (LaunchOptions,
// PobboStart, platform::Settings); this is their one list for people.
class CommandLineHelp {
public:
    CommandLineHelp() = delete;

    // Whether `arguments` (the first one is the program) ask for the help ("--help", "-h",
    // "-?") or the version ("--version", "-v"); nothing else is looked at.
    static bool asksForHelp(const QStringList& arguments);
    static bool asksForVersion(const QStringList& arguments);

    // The help: the launch options, then one "--<key-in-kebab-case>=VALUE" option per key of
    // `settingKeys` (the bundle's Settings.plist) and of the settings that never come from it,
    // each naming its environment variable.
    static QString helpText(const QStringList& settingKeys);
};
