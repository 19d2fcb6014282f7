/*
 * Turns a desktop pointer into fingers on a TouchInjector. A left-button drag moves finger 1, plus
 * finger 2 kept fingerSpacing to its right when Ctrl was held at the press. A touchpad scroll
 * stroke puts fingers 50 and 51 down at the pointer and moves them by the summed pixel deltas. The
 * stroke ends on its End phase, on a new Begin, or after a scrollPause gap in phaseless touchpads.
 * Moves and releases do nothing unless a press put finger 1 down first.
 */
#include "platform/ui/window/PointerFingers.h"

#include "platform/ui/input/TouchInjector.h"

namespace platform::ui {

PointerFingers::PointerFingers(TouchInjector& input)
    : input_(input)
{
}

PointerFingers::~PointerFingers()
{
    scrollPauseCall_.cancel();
}

void PointerFingers::leftButtonPressed(const QPointF& point, bool ctrlHeld)
{
    // A second press during a drag is ignored, so the drag keeps the number of fingers it started
    // with.
    if (input_.isDown(mouseFinger))
        return;
    // Ctrl is read only here: letting go of Ctrl mid-drag still moves and lifts both fingers.
    twoFingerDrag_ = ctrlHeld;
    if (twoFingerDrag_)
        input_.down({{mouseFinger, point}, {secondMouseFinger, point + QPointF(fingerSpacing, 0)}});
    else
        input_.down(mouseFinger, point);
}

void PointerFingers::pointerMoved(const QPointF& point)
{
    if (!input_.isDown(mouseFinger))
        return;
    if (twoFingerDrag_)
        input_.move({{mouseFinger, point}, {secondMouseFinger, point + QPointF(fingerSpacing, 0)}});
    else
        input_.move(mouseFinger, point);
}

void PointerFingers::leftButtonReleased(const QPointF& point)
{
    if (!input_.isDown(mouseFinger))
        return;
    // Moves to the release point first, so the fingers lift where the button went up.
    pointerMoved(point);
    if (twoFingerDrag_)
        input_.up(std::vector<int>{mouseFinger, secondMouseFinger});
    else
        input_.up(mouseFinger);
    twoFingerDrag_ = false;
}

void PointerFingers::placeScrollFingers(bool down)
{
    // Example: origin (100,100) after deltas (0,-30) and (0,-10) puts the fingers at (100,60) and
    // (120,60).
    const QPointF first = scrollOrigin_ + scrollOffset_;
    const std::vector<std::pair<int, QPointF>> fingers{{firstScrollFinger, first},
                                                       {firstScrollFinger + 1, first + QPointF(fingerSpacing, 0)}};
    if (down)
        input_.down(fingers);
    else
        input_.move(fingers);
}

void PointerFingers::touchpadScrolled(const QPointF& point, const QPointF& pixelDelta, ScrollPhase phase)
{
    switch (phase) {
    case ScrollPhase::Momentum:
        // Momentum after the lift moves no fingers.
        return;
    case ScrollPhase::End:
        endScroll();
        return;
    case ScrollPhase::Begin:
        // Lifts any stroke still open, for example one whose End never came, before the new one
        // starts.
        endScroll();
        break;
    case ScrollPhase::Update:
    case ScrollPhase::None:
        break;
    }
    if (!scrolling_) {
        scrolling_ = true;
        scrollOrigin_ = point;
        scrollOffset_ = {};
        placeScrollFingers(true);
    }
    if (!pixelDelta.isNull()) {
        scrollOffset_ += pixelDelta;
        placeScrollFingers(false);
    }
    if (phase == ScrollPhase::None) {
        // No phases from this touchpad: a pause ends the stroke.
        scrollPauseCall_.cancel();
        // Each phaseless step restarts the timer, so only a gap longer than scrollPause ends the
        // stroke.
        scrollPauseCall_ = DelayedCall::after(scrollPause, [this] { endScroll(); });
    }
}

void PointerFingers::endScroll()
{
    // Cancelled even when no stroke is open, so a pending call cannot end a later stroke.
    scrollPauseCall_.cancel();
    if (!scrolling_)
        return;
    scrolling_ = false;
    input_.up(std::vector<int>{firstScrollFinger, firstScrollFinger + 1});
}

} // namespace platform::ui
