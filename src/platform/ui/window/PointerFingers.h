#pragma once

#include "platform/core/MainLoop.h"

#include <QPointF>

namespace platform::ui {

class TouchInjector;

// Turns a desktop's pointer into fingers for the views and gesture recognisers:
// - a left-button drag is one finger; with Ctrl held it is two fingers side by side, 20 points
//   apart (the way a mouse gives the two-finger swipes of the parents' gate);
// - a two-finger scroll on a touchpad (pixel deltas) is two fingers at the pointer moving by the
//   summed delta, that is the way the content would move (with natural scrolling, the way the
//   fingers went). The stroke ends with its scroll phase, or after a pause of `scrollPause`
//   seconds where the touchpad reports no phases. Momentum after the lift is not a stroke.
// A mouse wheel never makes fingers.
class PointerFingers {
public:
    explicit PointerFingers(TouchInjector& input);
    ~PointerFingers();

    PointerFingers(const PointerFingers&) = delete;
    PointerFingers& operator=(const PointerFingers&) = delete;

    enum class ScrollPhase { None, Begin, Update, End, Momentum };

    void leftButtonPressed(const QPointF& point, bool ctrlHeld);
    void pointerMoved(const QPointF& point);
    void leftButtonReleased(const QPointF& point);
    // One scroll step of a touchpad.
    void touchpadScrolled(const QPointF& point, const QPointF& pixelDelta, ScrollPhase phase);

    static constexpr double scrollPause = 0.2;
    static constexpr double fingerSpacing = 20;
    static constexpr int mouseFinger = 1;
    static constexpr int secondMouseFinger = 2;
    static constexpr int firstScrollFinger = 50;

private:
    void endScroll();
    void placeScrollFingers(bool down);

    TouchInjector& input_;
    bool twoFingerDrag_ = false;
    bool scrolling_ = false;
    QPointF scrollOrigin_;
    QPointF scrollOffset_;
    DelayedCall scrollPauseCall_;
};

} // namespace platform::ui
