/*
 * Keeps an ordered list of targets, each with an id, an event mask and a callback, and turns
 * touches into the control events that call them. It follows one touch, remembered by address from
 * touchesBegan until it ends or is cancelled. The enabled, selected and highlighted flags feed
 * state(), and changes to them reach subclasses through stateDidChange().
 */
#include "platform/ui/control/Control.h"

#include <algorithm>

namespace platform::ui {

Control::Control() = default;

Control::Control(const QRectF& frame)
    : View(frame)
{
}

Control::ActionId Control::addTarget(ControlEvents events, Action action)
{
    // Ids start at 1 and only grow, so even the same action added twice gets two ids. Removing an
    // absent id does nothing.
    const ActionId id = nextId_++;
    targets_.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeTarget(ActionId id)
{
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [id](const Target& t) { return t.id == id; }),
                   targets_.end());
}

void Control::removeAllTargets()
{
    targets_.clear();
}

bool Control::hasActions(ControlEvents events) const
{
    return std::any_of(targets_.begin(), targets_.end(), [events](const Target& t) { return t.events & events; });
}

void Control::sendActions(ControlEvents events)
{
    // A copy: an action may add or remove targets, or let go of the control.
    auto keepAlive = weak_from_this().lock();
    // Since the loop walks the copy, a target removed by an earlier action is still called in this
    // round, and a target added during it is not.
    const auto targets = targets_;
    for (const Target& target : targets) {
        if ((target.events & events) && target.action)
            target.action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling mid-touch clears the touch and the highlight directly, so subclasses get a single
    // stateDidChange() for the whole change.
    if (!enabled && tracking_) {
        tracking_ = false;
        trackedTouch_ = nullptr;
        highlighted_ = false;
        cancelTracking();
    }
    stateDidChange();
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
    setNeedsDisplay();
}

ControlStates Control::state() const
{
    // Normal is 0, so the flags simply accumulate: a disabled, selected control reports Disabled |
    // Selected, value 6.
    ControlStates states = ControlState::Normal;
    if (highlighted_)
        states |= ControlState::Highlighted;
    if (!enabled_)
        states |= ControlState::Disabled;
    if (selected_)
        states |= ControlState::Selected;
    return states;
}

std::shared_ptr<View> Control::hitTest(const QPointF& point)
{
    if (!enabled_)
        return nullptr;
    return View::hitTest(point);
}

bool Control::isInside(const Touch& touch) const
{
    // A 100x44 control counts touches from (-70, -70) to (170, 114), in its own coordinates, as
    // inside.
    const QRectF area = bounds().adjusted(-touchSlop, -touchSlop, touchSlop, touchSlop);
    return area.contains(touch.locationInView(this));
}

void Control::touchesBegan(const TouchList& touches)
{
    // Only the first touch is followed, and new touches are ignored while tracking. A repeated tap
    // sends TouchDown | TouchDownRepeat in one call, so an action registered for both runs once.
    if (tracking_ || touches.empty() || !enabled_)
        return;
    const Touch& touch = *touches.front();
    trackedTouch_ = &touch;
    tracking_ = beginTracking(touch);
    touchInside_ = true;
    setHighlighted(true);
    sendActions(touch.tapCount() > 1 ? ControlEvents(ControlEvent::TouchDown) | ControlEvent::TouchDownRepeat
                                     : ControlEvents(ControlEvent::TouchDown));
}

void Control::touchesMoved(const TouchList& touches)
{
    for (const auto& touch : touches) {
        if (touch.get() != trackedTouch_)
            continue;
        const bool inside = isInside(*touch);
        if (tracking_)
            tracking_ = continueTracking(*touch);
        setHighlighted(inside);
        ControlEvents events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
        // Dragging out sends DragOutside | DragExit once, then DragOutside alone; these are sent
        // even after continueTracking() has stopped tracking.
        if (inside != touchInside_)
            events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
        touchInside_ = inside;
        sendActions(events);
    }
}

void Control::touchesEnded(const TouchList& touches)
{
    for (const auto& touch : touches) {
        if (touch.get() != trackedTouch_)
            continue;
        const bool inside = isInside(*touch);
        // Runs even when tracking already stopped, and "up inside" uses the same 70-point slop as
        // dragging.
        endTracking(*touch);
        tracking_ = false;
        trackedTouch_ = nullptr;
        touchInside_ = inside;
        setHighlighted(false);
        sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const TouchList& touches)
{
    for (const auto& touch : touches) {
        if (touch.get() != trackedTouch_)
            continue;
        cancelTracking();
        tracking_ = false;
        trackedTouch_ = nullptr;
        setHighlighted(false);
        sendActions(ControlEvent::TouchCancel);
    }
}

} // namespace platform::ui
