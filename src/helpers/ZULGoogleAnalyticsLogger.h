#pragma once

#include "platform/reporting/AnalyticsTracker.h"

#include <QString>

#include <memory>

// The app's one door to the usage-analytics service: screen views by name and events as
// category, action and label. One instance for the process. Used on the main thread.
class ZULGoogleAnalyticsLogger {
public:
    static ZULGoogleAnalyticsLogger& defaultGALogger();

    // The property id the hits go to; set once at launch, before startTracker.
    void setGAAccount(const QString& account) { gAAccount_ = account; }
    QString gAAccount() const { return gAAccount_; }

    // Makes the tracker for the property id and sets the fields every hit carries.
    void startTracker();
    // Null before startTracker.
    std::shared_ptr<platform::reporting::AnalyticsTracker> getTracker() const { return tracker_; }

    // A screen view; the screen name stays on the tracker for later hits.
    void logTag(const QString& screenName);
    // An event without value; a null label sends none.
    void logEvent(const QString& category, const QString& action, const QString& label);

    // Back to a fresh process: no account, no tracker. For tests.
    void resetForTests();

    ZULGoogleAnalyticsLogger(const ZULGoogleAnalyticsLogger&) = delete;
    ZULGoogleAnalyticsLogger& operator=(const ZULGoogleAnalyticsLogger&) = delete;

private:
    ZULGoogleAnalyticsLogger() = default;

    platform::reporting::AnalyticsTracker& tracker();

    std::shared_ptr<platform::reporting::AnalyticsTracker> tracker_;
    QString gAAccount_;
};
