#pragma once

// The streaming meter's side of the app: one shared instance measures the stream that plays.
// For now it only knows whether a measurement runs and whether the meter was unloaded at the
// end of the process; preparing and measuring streams come with the player screens.
class TNSStreamingLogger {
public:
    static TNSStreamingLogger& sharedTNSStreamingLogger();

    bool isLogging() const { return isLogging_; }

    // Unloads the meter at the end of the process.
    void playingSessionFinished();
    int sessionsFinished() const { return sessionsFinished_; }

    void resetForTests();

    TNSStreamingLogger(const TNSStreamingLogger&) = delete;
    TNSStreamingLogger& operator=(const TNSStreamingLogger&) = delete;

private:
    TNSStreamingLogger() = default;

    bool isLogging_ = false;
    int sessionsFinished_ = 0;
};
