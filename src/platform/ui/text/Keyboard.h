#pragma once

#include <QRectF>
#include <QString>

namespace platform::ui {

// The on-screen keyboard, as the screens see it: it comes up when a text field becomes the first
// responder and goes down when it resigns (or leaves the window); moving from one text field to
// another keeps it up. Each move posts two notifications on the default centre (no sender) with
// the user info "frame" (QRectF, in window coordinates, where the keyboard ends up), "frameBegin"
// (where it starts: just below the window when coming up) and "duration" (seconds of its slide).
// A field taking over from another posts will-show and did-show again, with "frameBegin" equal to
// "frame" (nothing moves), so screens that size themselves on will-show stay right; no hide
// notifications come in between.
class Keyboard {
public:
    static QString willShowNotification() { return QStringLiteral("platform.keyboardWillShow"); }
    static QString didShowNotification() { return QStringLiteral("platform.keyboardDidShow"); }
    static QString willHideNotification() { return QStringLiteral("platform.keyboardWillHide"); }
    static QString didHideNotification() { return QStringLiteral("platform.keyboardDidHide"); }

    static constexpr double slideDuration = 0.25;

    static bool isShown();
    // The keyboard's frame at the bottom of a window of `windowSize`: about 45% of the height on
    // a pad, half of it on a phone.
    static QRectF frameFor(const QSizeF& windowSize);

    // For text fields.
    static void show(const QSizeF& windowSize);
    static void hide(const QSizeF& windowSize);
};

} // namespace platform::ui
