#pragma once

#include "helpers/ZULGoogleAnalyticsLogger.h"

// The analytics facade with the user id sent as the service's own user field ("&uid") instead
// of as custom dimensions. It has a shared instance of its own; nothing in the app uses it.
class CrossPlatformLogger : public ZULGoogleAnalyticsLogger {
public:
    static CrossPlatformLogger& defaultXPLogger();
    // The same instance as defaultXPLogger.
    static CrossPlatformLogger& defaultGALogger() { return defaultXPLogger(); }

    // Sets "&uid" on the tracker at once (nothing happens before startTracker); the id is not
    // kept, so hits carry no user dimensions.
    void setUserID(const QString& userId) override;

private:
    CrossPlatformLogger() = default;
};
