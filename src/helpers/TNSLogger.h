#pragma once

#include "platform/reporting/AppUsageMeter.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// The app-usage measurement session: tells the app-usage meter when the app starts, goes to the
// background and comes back. Made once at launch and kept for the life of the process.
class TNSLogger {
public:
    // Makes the meter for the site id and application name, with its debug mode on. When the
    // meter cannot be made the app goes on unmeasured.
    TNSLogger(const QString& siteId, const QString& applicationId);

    // Null when no meter could be made; commits then go nowhere.
    std::shared_ptr<platform::reporting::AppUsageMeter> tnsLogger() const { return tnsLogger_; }

    void logAppStarted();
    void logAppBackground();
    void logAppForeground();
    void logAppClosed();

    // Commits a dictionary to the meter; a refusal of the meter is dropped, the app goes on.
    void commitWithExceptionSuppression(const QVariantMap& dictionary);

private:
    void commitEvent(const QString& event);

    std::shared_ptr<platform::reporting::AppUsageMeter> tnsLogger_;
};
