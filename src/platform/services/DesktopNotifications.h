#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace platform::services {

class DesktopNotificationsListener;

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus), each with a default action, and says when the user activates one. Used
// on the main thread; the activation is reported there.
//
// Without a service (no session bus, or nothing owns the name) a notification is dropped with a
// log line: it is never shown any other way.
class DesktopNotifications {
public:
    using Activated = std::function<void()>;

    static DesktopNotifications& shared();

    // Shows `body` under the title `summary`. `activated` runs once if the user activates it;
    // never when it is dismissed, expires or cannot be shown.
    void show(const QString& summary, const QString& body, Activated activated);

    // The bus to talk to: the bus at `address` (tests run a private one), or the user's session
    // bus when empty. Forgets the notifications shown so far.
    void useBus(const QString& address);

    // Shown and waiting for the user.
    int pendingCount() const { return int(pending_.size()); }

    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

private:
    friend class DesktopNotificationsListener;

    DesktopNotifications();
    ~DesktopNotifications();

    void connectSignals();
    void shown(unsigned id, Activated activated);
    void actionInvoked(unsigned id, const QString& actionKey);
    void closed(unsigned id);

    QString busAddress_;
    QString connectionName_;
    std::unique_ptr<DesktopNotificationsListener> listener_;
    bool signalsConnected_ = false;
    std::map<unsigned, Activated> pending_;
    // Changes with every bus switch, so answers about the old bus are dropped.
    unsigned generation_ = 0;
};

} // namespace platform::services
