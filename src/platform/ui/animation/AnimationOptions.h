#pragma once

#include "platform/ui/animation/AnimationCurve.h"

namespace platform::ui {

// Options of a view animation block. Made from a curve alone where nothing else is needed:
// View::animate(0.5, 0, AnimationCurve::EaseOut, ...).
struct AnimationOptions {
    AnimationOptions(AnimationCurve curve = AnimationCurve::EaseInOut) : curve(curve) { }

    AnimationCurve curve;
    bool repeats = false;       // for ever
    bool autoreverses = false;  // each pass runs forwards, then back
    // Accepted for the sake of callers: touches always reach animating views here, and every
    // block starts from what is shown at that moment.
    bool allowUserInteraction = false;
    bool beginFromCurrentState = false;

    AnimationOptions& repeating(bool on = true) { repeats = on; return *this; }
    AnimationOptions& reversing(bool on = true) { autoreverses = on; return *this; }
    AnimationOptions& allowingUserInteraction(bool on = true) { allowUserInteraction = on; return *this; }
    AnimationOptions& fromCurrentState(bool on = true) { beginFromCurrentState = on; return *this; }
};

} // namespace platform::ui
