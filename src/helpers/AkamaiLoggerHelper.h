#pragma once

// The media quality-of-service analytics plug-in's side of the app; class operations only. For
// now it only shuts the plug-in down at the end of the process; sessions per playback come with
// the player engine.
class AkamaiLoggerHelper {
public:
    AkamaiLoggerHelper() = delete;

    // Shuts the plug-in down.
    static void applicationWillTerminate();

    // How often the plug-in was shut down; for tests.
    static int shutdownCount();
    static void resetForTests();
};
