#pragma once

#include "platform/reporting/AnalyticsTracker.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform::reporting {
class AnalyticsReporter;
}

// The app's one door to the usage-analytics service. Screens report screen views by name and
// events as category, action and label, sometimes with a value or with the programme concerned;
// each call becomes one hit of the platform's analytics reporter, with the programme's custom
// dimensions added. The reporter queues the hits and sends them in the background, so no call
// blocks and none reports a failure: sending, retrying and dropping are the reporter's.
//
// One instance for the process (defaultGALogger). Every call comes from the main thread.
class ZULGoogleAnalyticsLogger {
public:
    using Tracker = platform::reporting::AnalyticsTracker;

    // How often the reporter sends what it has queued.
    static constexpr double dispatchIntervalSeconds = 20;
    // Custom dimensions of the hits: the programme ("prf:<id>" or "event:<id>"), its title, and
    // the logged-in user (twice).
    static constexpr int programDimension = 1;
    static constexpr int titleDimension = 2;
    static constexpr int userDimension = 8;
    static constexpr int userDimensionCopy = 9;

    // Made on first use, safely from any thread; never destroyed.
    static ZULGoogleAnalyticsLogger& defaultGALogger();

    virtual ~ZULGoogleAnalyticsLogger() = default;

    // The property id the hits go to; set once at launch, before startTracker.
    void setGAAccount(const QString& account) { gAAccount_ = account; }
    QString gAAccount() const { return gAAccount_; }

    // Switches on the reporter's exception reports and its 20-second sending, makes the tracker
    // for the property id (a second call replaces it), sets the fields every hit carries (the
    // anonymised address and the app's name, identifier and version) and makes it the
    // reporter's default tracker.
    void startTracker();
    // Null before startTracker. The app delegate sets the session-control field on it.
    std::shared_ptr<Tracker> getTracker() const { return tracker_; }

    // A screen view; the screen name stays on the tracker, so later events carry it too.
    void logTag(const QString& screenName);
    // Events. A null label sends none; a null programme id adds no programme dimensions.
    void logEvent(const QString& category, const QString& action, const QString& label);
    void logEvent(const QString& category, const QString& action, const QString& label, qint64 value);
    void logEvent(const QString& category, const QString& action, const QString& label, const QString& programId,
                  const QString& title);
    void logEvent(const QString& category, const QString& action, const QString& label, qint64 value,
                  const QString& programId, const QString& title);

    // The last step of every log call: adds the custom dimensions to `hit` and sends it.
    //  - dimension 1: "prf:<id>" for a programme id (four letters, eight digits), else
    //    "event:<id>" for an event-broadcast id (one letter, four or five digits), else none;
    //  - dimension 2: the title, when a programme id is given at all;
    //  - dimensions 8 and 9: the logged-in user id, when there is one.
    void buildAndSend(QVariantMap hit, const QString& programId, const QString& title);

    // The user id for dimensions 8 and 9; empty for none.
    virtual void setUserID(const QString& userId) { currentLoggedInUserId_ = userId; }
    QString currentLoggedInUserId() const { return currentLoggedInUserId_; }

    // A system alert titled "GoogleAnalytics" with the message and an "OK" button.
    void presentLogAlertWithMessage(const QString& message);

    // The reporter the tracker is made on: the process's shared reporter unless another is
    // set (null goes back to the shared one). Takes effect with the next startTracker.
    void setReporter(platform::reporting::AnalyticsReporter* reporter) { reporter_ = reporter; }
    platform::reporting::AnalyticsReporter& reporter() const;

    // Back to a fresh process: no account, tracker or user id, the shared reporter with no
    // default tracker and nothing queued. For tests.
    void resetForTests();

    ZULGoogleAnalyticsLogger(const ZULGoogleAnalyticsLogger&) = delete;
    ZULGoogleAnalyticsLogger& operator=(const ZULGoogleAnalyticsLogger&) = delete;

protected:
    ZULGoogleAnalyticsLogger() = default;

private:
    // The tracker, made first when there is none yet.
    Tracker& tracker();

    std::shared_ptr<Tracker> tracker_;
    QString gAAccount_;
    QString currentLoggedInUserId_;
    platform::reporting::AnalyticsReporter* reporter_ = nullptr;
};
