#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/ApplicationDelegate.h"
#include "platform/ui/window/Window.h"

#include <QString>

#include <memory>

class TNSLogger;

// The geo-IP flag of the process: true unless the last answer of the address check said that
// the device's address is not Norwegian. Set to true at the start of every check. Screens and
// tiles hide or grey geo-blocked content while it is false. Main thread only.
extern bool isNorwegianIp;

// The application delegate: runs the launch sequence, follows the app's life (background,
// foreground, active, termination), opens birthday notifications on the profile picker and
// hands remote-control events to the player engine while the video plays on an external screen.
// Made before launch, lives to the end of the process; every call comes on the main thread.
class AppDelegate : public platform::ui::ApplicationDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The app's window; the main screen reads its root screen through here.
    std::shared_ptr<platform::ui::Window> window() const { return window_; }
    void setWindow(std::shared_ptr<platform::ui::Window> window) { window_ = std::move(window); }

    // The app-usage measurement session, made at launch.
    std::shared_ptr<TNSLogger> tnsLogger() const { return tnsLogger_; }
    void setTnsLogger(std::shared_ptr<TNSLogger> logger) { tnsLogger_ = std::move(logger); }

    // The analytics session start has been marked since the last move to the background.
    bool hasLoggedStart() const { return hasLoggedStart_; }
    void setHasLoggedStart(bool logged) { hasLoggedStart_ = logged; }

    // Life-cycle rules.
    bool didFinishLaunching(const QVariantMap& options) override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;
    void didReceiveLocalNotification(const platform::services::LocalNotification& notification) override;
    void remoteControlReceived(const platform::ui::RemoteControlEvent& event) override;
    bool canHandleRemoteControl(const platform::ui::RemoteControlEvent& event) const override;

    // The screen reader was switched on or off.
    void didChangeVoiceOverStatus(const platform::Notification& notification);

    // Kept for callers that log through the delegate; it writes nothing.
    void logFromFunction(const char* function, const QString& message);

private:
    void checkIfNewSession();
    void deletePreviousCachedFiles();
    void updateAllUserBlockedValue();
    void checkIpAddress();

    void warmUpKeyboard();
    void markAnalyticsSessionStart();
    void reportVoiceOverIfRunning();
    void resetChangeCounters();
    void openBirthdayNotification(const QVariantMap& userInfo);

    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<TNSLogger> tnsLogger_;
    bool hasLoggedStart_ = false;
};
