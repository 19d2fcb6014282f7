#pragma once

#include <memory>

namespace platform::ui {

// Makes "the screen reader is running" (Accessibility::isVoiceOverRunning) follow the desktop's
// screen-reader setting while it lives: the property ScreenReaderEnabled of the interface
// "org.a11y.Status" of the accessibility bus's launcher ("org.a11y.Bus", object "/org/a11y/bus")
// on the session bus. It is read at once, again whenever the launcher appears, and followed
// through the launcher's PropertiesChanged signal.
//
// That setting is on only while a screen reader runs. The accessibility bus itself (IsEnabled)
// is also on for an on-screen keyboard, a magnifier or any other client of the accessibility
// tree; that alone does not make the app behave as for a blind child. What the tree publishes
// does not depend on this.
//
// Without a session bus, without the launcher (it is never started for this), or when it answers
// with an error, the screen reader counts as not running; the first such failure is logged.
// Main thread.
class ScreenReaderSettingWatcher {
public:
    // Watches the session bus that DBUS_SESSION_BUS_ADDRESS names now (else the default one).
    // Waits for the first answer, a second at most, so that the first screen is already laid
    // out for the reader.
    ScreenReaderSettingWatcher();
    ~ScreenReaderSettingWatcher();

    ScreenReaderSettingWatcher(const ScreenReaderSettingWatcher&) = delete;
    ScreenReaderSettingWatcher& operator=(const ScreenReaderSettingWatcher&) = delete;

    class Listener;  // receives the bus's answers and signals

private:
    std::unique_ptr<Listener> listener_;
};

} // namespace platform::ui
