#pragma once

#include "platform/services/LocalNotification.h"
#include "platform/ui/window/ApplicationDelegate.h"
#include "platform/ui/input/RemoteControlEvent.h"
#include "platform/ui/window/Window.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace platform::ui {

enum class ApplicationState {
    Inactive,    // in front but not receiving events: before launch ends, or on the way back
    Active,      // in front and in use
    Background,  // out of sight
};

// The running app as the platform sees it: one shared instance that owns the window, drives the
// delegate through the app's life and hands it notifications and remote-control events. All calls
// are made on the main thread.
//
// Life: launch -> active; background <-> foreground -> active; (background ->) terminate once,
// after which no other life-cycle event is delivered. Events that make no sense in the current
// state (entering the foreground while in front, anything but termination before launch) are
// ignored.
class Application {
public:
    Application();
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of this process. It receives the local notifications the user opens.
    static Application& shared();

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

    // The window, made on first use at the current device's screen size.
    std::shared_ptr<Window> window();

    ApplicationState state() const { return state_; }
    bool isLaunched() const { return launched_; }
    bool isTerminating() const { return terminating_; }

    // Runs the delegate's launch rules, then makes the app active. Notifications opened before the
    // launch are handed over right after it. Returns the delegate's answer (true without one).
    bool launch(const QVariantMap& options = {});
    void enterBackground();
    void enterForeground();
    void becomeActive();
    // Ends the app once; later calls do nothing. A launched app that is not in the background
    // goes there first (delegate and notification), then the delegate's termination rules run
    // and the termination is posted.
    void terminate();

    // Follows the Qt application's state: Active returns from the background (foreground, then
    // active); Inactive leaves the active state (or, from the background, enters the foreground);
    // Hidden and Suspended send the app to the background. A regular quit of the Qt application
    // (its last window closed, the desktop session's end) terminates the app. Call once the Qt
    // application exists.
    void connectToQtApplicationState();
    void applyQtApplicationState(Qt::ApplicationState qtState);

    // SIGINT, SIGTERM and SIGHUP end the app in order: the signal is carried to the main thread, where the
    // app terminates and then the Qt event loop quits. Returns false when the handlers could not be
    // installed.
    static bool installTerminationSignalHandlers();

    void deliverRemoteControlEvent(const RemoteControlEvent& event);
    void deliverLocalNotification(const services::LocalNotification& notification);

    // Whether the user can be asked for notification permission (always, here), and the request.
    bool supportsUserNotificationSettings() const { return true; }
    void registerUserNotificationSettings(bool alert, bool badge, bool sound);

    // --- Opening URLs ------------------------------------------------------------------------
    // Hands an address to the system (another app, the store page). Here the request is
    // recorded (and logged); the answer is whether the address could be opened at all: false for
    // an empty or invalid URL, which is not recorded.
    bool openURL(const QUrl& url);
    // Every address opened so far, oldest first.
    QList<QUrl> openedURLs() const { return openedURLs_; }
    // Whether some app takes addresses of this URL's scheme: web addresses always; any other
    // scheme once an app for it was registered (no other app is installed here, so tests
    // register the ones they pretend are).
    bool canOpenURL(const QUrl& url) const;
    void registerURLScheme(const QString& scheme);
    // ------------------------------------------------------------------------------------------

    // --- Life-cycle notifications and remote control ------------------------------------------
    // Each life-cycle step is also posted on platform::NotificationCenter::defaultCenter(), with
    // this application as the object, right after the delegate has run its own rules for it: so
    // an observer (the player engine) acts after the app has stored what it keeps.
    static QString didEnterBackgroundNotification();   // "platform.applicationDidEnterBackground"
    static QString willEnterForegroundNotification();  // "platform.applicationWillEnterForeground"
    static QString didBecomeActiveNotification();      // "platform.applicationDidBecomeActive"
    static QString willTerminateNotification();        // "platform.applicationWillTerminate"
    // Whether the app wants the desktop's media controls (media keys, the shell's player). While
    // it does, the shared application holds the media player's name on the session bus, and the
    // controls reach the delegate as remote-control events, on the main thread.
    void beginReceivingRemoteControlEvents();
    void endReceivingRemoteControlEvents();
    bool isReceivingRemoteControlEvents() const { return receivingRemoteControlEvents_; }
    // ------------------------------------------------------------------------------------------

    // Back to a fresh, unlaunched application with no delegate and a new window (the shared one
    // also receives opened notifications again). For tests.
    void resetForTests();

private:
    void receiveOpenedNotifications();
    void receiveMediaControls();

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Window> window_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool launched_ = false;
    bool terminating_ = false;
    std::vector<services::LocalNotification> notificationsBeforeLaunch_;
    std::unique_ptr<QObject> qtConnections_;
    QList<QUrl> openedURLs_;  // see openURL
    QStringList registeredURLSchemes_;  // see canOpenURL, lower case

    // Life-cycle notifications and remote control.
    void postLifeCycleNotification(const QString& name);
    bool receivingRemoteControlEvents_ = false;
};

} // namespace platform::ui
