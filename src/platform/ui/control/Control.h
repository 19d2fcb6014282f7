#pragma once

#include "platform/ui/view/View.h"

#include <QFlags>

#include <functional>
#include <vector>

namespace platform::ui {

enum class ControlEvent {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
};
Q_DECLARE_FLAGS(ControlEvents, ControlEvent)

enum class ControlState {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
};
Q_DECLARE_FLAGS(ControlStates, ControlState)

// A view that turns touches into events (touch down, up inside or outside, cancel, value
// changed, ...) and calls the actions registered for them, in the order they were added. While
// a finger is down the control is highlighted; "inside" reaches 70 points beyond the bounds, as
// fingers are imprecise. A disabled control takes no touches.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using ActionId = int;

    Control();
    explicit Control(const QRectF& frame);

    ActionId addTarget(ControlEvents events, Action action);
    void removeTarget(ActionId id);
    void removeAllTargets();
    // Calls the actions registered for any of `events`.
    void sendActions(ControlEvents events);
    bool hasActions(ControlEvents events) const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    ControlStates state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    bool isControl() const override { return true; }
    std::shared_ptr<View> hitTest(const QPointF& point) override;

    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void touchesCancelled(const TouchList& touches) override;

    static constexpr double touchSlop = 70;

protected:
    // Told after enabled, selected or highlighted changed.
    virtual void stateDidChange() { }
    // Tracking hooks for controls with values (sliders); the default tracks nothing more.
    virtual bool beginTracking(const Touch& touch) { Q_UNUSED(touch); return true; }
    virtual bool continueTracking(const Touch& touch) { Q_UNUSED(touch); return true; }
    virtual void endTracking(const Touch& touch) { Q_UNUSED(touch); }
    virtual void cancelTracking() { }

private:
    bool isInside(const Touch& touch) const;

    struct Target {
        ActionId id;
        ControlEvents events;
        Action action;
    };
    std::vector<Target> targets_;
    ActionId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    const Touch* trackedTouch_ = nullptr;
};

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::ControlEvents)
Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::ControlStates)
