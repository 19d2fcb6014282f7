#include "helpers/CrossPlatformLogger.h"

// Made on the first call and never deleted, so the reference stays valid until the process exits.
CrossPlatformLogger& CrossPlatformLogger::defaultXPLogger()
{
    static CrossPlatformLogger* const instance = new CrossPlatformLogger();
    return *instance;
}

void CrossPlatformLogger::setUserID(const QString& userId)
{
    if (const auto tracker = getTracker())
        tracker->set(QStringLiteral("&uid"), userId);
}
