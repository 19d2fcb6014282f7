#pragma once

#include <QString>

namespace platform::ui {

// The screen reader's state. Nothing reads the screen aloud here; the flag is set by tests and by
// a command-line option, and the app reacts to it as it would to the real thing.
class Accessibility {
public:
    // Posted on the default notification centre (no sender) each time the flag changes; the user
    // info's "running" holds the new state.
    static QString voiceOverStatusChangedNotification() { return QStringLiteral("platform.voiceOverStatusChanged"); }

    static bool isVoiceOverRunning();
    // Setting the value it already has posts nothing.
    static void setVoiceOverRunning(bool running);
};

} // namespace platform::ui
