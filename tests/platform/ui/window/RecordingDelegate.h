/*
 * Test double for the application's delegate. Each callback appends one word to calls, so a test
 * can compare the order of a whole lifecycle with one QStringList. Callbacks that carry a payload
 * also keep it in the matching field, in arrival order.
 */
#pragma once

#include "platform/ui/window/ApplicationDelegate.h"

#include <QStringList>

#include <vector>

// An application delegate that writes down every call it gets, in order.
class RecordingDelegate : public platform::ui::ApplicationDelegate {
public:
    QStringList calls;
    QVariantMap launchOptions;
    std::vector<platform::services::LocalNotification> notifications;
    std::vector<platform::ui::RemoteControlEvent> remoteEvents;

    // Always answers true, so launching goes on. The options replace any kept from an earlier
    // launch.
    bool didFinishLaunching(const QVariantMap& options) override
    {
        calls << "launch";
        launchOptions = options;
        return true;
    }
    void didEnterBackground() override { calls << "background"; }
    void willEnterForeground() override { calls << "foreground"; }
    void didBecomeActive() override { calls << "active"; }
    void willTerminate() override { calls << "terminate"; }
    void didReceiveLocalNotification(const platform::services::LocalNotification& notification) override
    {
        calls << "notification";
        notifications.push_back(notification);
    }
    void remoteControlReceived(const platform::ui::RemoteControlEvent& event) override
    {
        calls << "remote";
        remoteEvents.push_back(event);
    }
};
