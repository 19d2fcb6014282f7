#pragma once

#include <QJsonValue>
#include <QStringList>

#include <memory>

class Program;

namespace platform::media {
class Player;
}

// The media quality-of-service plug-in's side of the app: one session per playback, configured
// and labelled from the programme's statistics. Class operations only; the plug-in holds the
// session. Used on the main thread.
class AkamaiLoggerHelper {
public:
    AkamaiLoggerHelper() = delete;

    // The statistics entries used as custom data when the programme has no "akamai" dictionary,
    // in the order they are given.
    static const QStringList& defaultCustomDataKeys();

    // Ends the session in progress, then starts one for the configuration URL when `configURL`
    // is non-empty text and the plug-in accepts it. True when a session runs.
    static bool initAkamaiLoggerWithConfigURL(const QJsonValue& configURL);
    // Gives the session the programme's custom data and attaches it to the player; nothing
    // without a programme or without statistics.
    static void setupAkamaiWithPlayer(const std::shared_ptr<platform::media::Player>& player, const Program* program);
    // Ends the session and shuts the plug-in down.
    static void playerCompleted();
    // Shuts the plug-in down.
    static void applicationWillTerminate();
    // Switches the plug-in's debug logging off.
    static void enabledLoggingForDevBuild();

    // How often the plug-in was shut down; for tests.
    static int shutdownCount();
    static void resetForTests();
};
