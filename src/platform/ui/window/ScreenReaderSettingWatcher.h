#pragma once

#include <chrono>
#include <memory>

namespace platform::ui {

// Makes "the screen reader is running" (Accessibility::isVoiceOverRunning) follow the desktop's
// screen-reader setting while it lives: the property ScreenReaderEnabled of the interface
// "org.a11y.Status" of the accessibility bus's launcher ("org.a11y.Bus", object "/org/a11y/bus")
// on the session bus. It is asked for at once, again whenever the launcher appears, and followed
// through the launcher's PropertiesChanged signal.
//
// That setting is on only while a screen reader runs. The accessibility bus itself (IsEnabled)
// is also on for an on-screen keyboard, a magnifier or any other client of the accessibility
// tree; that alone does not make the app behave as for a blind child. What the tree publishes
// does not depend on this.
//
// Nothing waits for the answer: it is taken when the main loop receives it, and until then what
// was known holds (at the app's start: not running; a screen laid out meanwhile keeps its
// layout). A read that gets no answer in time (a launcher still busy at login, a loaded machine)
// changes nothing and is read again 1 s later, then 2, 4, 8 and 16 s after each unanswered one
// and every 30 s from then on, until a reply or the signal gives the setting.
//
// Without a session bus, without the launcher (it is never started for this; it is read when it
// appears), or when it answers with an error, the screen reader counts as not running; the
// first failure of any kind is logged. Main thread.
class ScreenReaderSettingWatcher {
public:
    // The longest one read waits for its answer before it counts as unanswered.
    static constexpr std::chrono::milliseconds defaultReadTimeout { 5000 };

    // Watches the session bus that DBUS_SESSION_BUS_ADDRESS names now (else the default one).
    explicit ScreenReaderSettingWatcher(std::chrono::milliseconds readTimeout = defaultReadTimeout);
    ~ScreenReaderSettingWatcher();

    ScreenReaderSettingWatcher(const ScreenReaderSettingWatcher&) = delete;
    ScreenReaderSettingWatcher& operator=(const ScreenReaderSettingWatcher&) = delete;

    class Listener;  // receives the bus's answers and signals

private:
    std::unique_ptr<Listener> listener_;
};

} // namespace platform::ui
