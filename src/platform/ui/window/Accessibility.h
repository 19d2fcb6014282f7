#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace platform::ui {

// What an app can tell the screen reader.
enum class AccessibilityEvent {
    ScreenChanged,  // a new screen is up; the reader starts over (optionally at an element)
    LayoutChanged,  // parts of the screen changed
    Announcement,   // read this text aloud
};

struct AccessibilityPost {
    AccessibilityEvent event;
    QString text;  // the announcement, or the label of the element to read first
    bool operator==(const AccessibilityPost& other) const = default;
};

// The screen reader's state. Nothing reads the screen aloud here; the flag follows the desktop's
// screen-reader setting (ScreenReaderSettingWatcher) or is set by a command-line option or by
// tests, and the app reacts to it as it would to the real thing.
class Accessibility {
public:
    // Posted on the default notification centre (no sender) each time the flag changes; the user
    // info's "running" holds the new state.
    static QString voiceOverStatusChangedNotification() { return QStringLiteral("platform.voiceOverStatusChanged"); }

    static bool isVoiceOverRunning();
    // Setting the value it already has posts nothing.
    static void setVoiceOverRunning(bool running);

    // Tells the screen reader something. Nothing is spoken here: every post is logged and kept
    // in order, whether or not the reader runs, so tests can read them back.
    static void post(AccessibilityEvent event, const QString& text = {});
    static std::vector<AccessibilityPost> recordedPosts();
    static void clearRecordedPosts();

    // Told of every post after it is recorded (the desktop's assistive technology listens so).
    // Returns a key for removeListener.
    static int addListener(std::function<void(const AccessibilityPost&)> listener);
    static void removeListener(int key);
};

} // namespace platform::ui
