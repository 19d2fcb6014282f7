#pragma once

#include "platform/services/LocalNotification.h"
#include "platform/ui/input/RemoteControlEvent.h"

#include <QVariantMap>

namespace platform::ui {

// What the application tells the app about its life: launch, moving between foreground and
// background, becoming active, termination, opened notifications and remote-control events.
// Every call comes on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The launch rules; the answer is whether the launch may go on.
    virtual bool didFinishLaunching(const QVariantMap& options) = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void didBecomeActive() = 0;
    // Last chance to store what must not be lost; the process ends afterwards.
    virtual void willTerminate() = 0;
    virtual void didReceiveLocalNotification(const services::LocalNotification& notification) = 0;
    virtual void remoteControlReceived(const RemoteControlEvent& event) = 0;
    // Whether `remoteControlReceived` would act on the event now; the desktop's media controls
    // offer only what acts.
    virtual bool canHandleRemoteControl(const RemoteControlEvent& event) const
    {
        (void)event;
        return true;
    }
};

} // namespace platform::ui
