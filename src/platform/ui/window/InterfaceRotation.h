#pragma once

#include "platform/ui/screen/Screen.h"

namespace platform::ui {

class Window;

// The orientation the interface is shown in, as the status bar reports it: landscape right
// unless turned. The app runs in landscape only; the turn between the two landscape sides is
// what a person holding the device would cause, here made by tests (or a command-line option).
class InterfaceRotation {
public:
    static InterfaceOrientation current();
    // Turns the interface of `window` to the other landscape side: the screens on display (the
    // root and each screen presented over it, bottom up) hear willRotate... before the change and
    // didRotate... after it. A portrait orientation or the current one does nothing.
    static void rotate(Window& window, InterfaceOrientation orientation);
    static constexpr double rotationDuration = 0.3;

    static void resetForTesting();
};

} // namespace platform::ui
