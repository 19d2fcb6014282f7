#pragma once

#include "platform/ui/input/Touch.h"

namespace platform::ui {

class GestureRecognizer;
class Window;

// Routes a window's touches: a touch coming down is hit-tested once and belongs to that view
// from then on; the gesture recognisers of that view and its ancestors see it first (deepest
// view first), then the view itself, unless a recogniser that took the touch cancelled it for
// the view. Keeps the tap count of quick repeated taps.
class TouchDispatcher {
public:
    static void dispatch(Window& window, const TouchList& touches);
    // The window is going away.
    static void forget(Window* window);

    // For recognisers: whether one may leave Possible now (no other holds its touches), what
    // follows when it does, and what follows when it ends (recognisers waiting on it decide).
    static bool mayRecognize(GestureRecognizer& recognizer);
    static void recognized(GestureRecognizer& recognizer);
    static void finished(GestureRecognizer& recognizer, bool recognised);

    // While a screen transition runs in a window, touches that begin there are dropped (those
    // already down go on), so a tap during a zoom or slide never reaches the screen being
    // uncovered or covered. Counted per window: each begin needs its end.
    static void beginIgnoringNewTouches(const Window& window);
    static void endIgnoringNewTouches(const Window& window);
    static bool isIgnoringNewTouches(const Window& window);

    // Seconds and points within which a new touch continues a run of taps.
    static constexpr double multiTapInterval = 0.35;
    static constexpr double multiTapDistance = 45;
};

} // namespace platform::ui
