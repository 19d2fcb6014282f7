#pragma once

#include "platform/ui/input/Touch.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class View;

enum class GestureState {
    Possible,   // watching touches, nothing recognised yet
    Began,      // a continuous gesture started
    Changed,    // ... and moved on
    Ended,      // a continuous gesture ended, or a discrete one was recognised
    Cancelled,
    Failed,
};

// Watches the touches that land on its view (or the view's subviews) and turns them into a
// gesture. Discrete gestures (tap, swipe) go from Possible straight to Ended; continuous ones
// (long press, pan) go Began, Changed..., Ended or Cancelled. The actions run on each of those
// steps. When one recogniser takes the touches, the others watching them fail (unless allowed to
// recognise alongside), and the view is told its touches were cancelled.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer();

    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addAction(Action action);

    GestureState state() const { return state_; }
    View* view() const { return view_; }

    bool isEnabled() const { return enabled_; }
    // Switching off mid-gesture cancels it.
    void setEnabled(bool enabled);
    // Whether the view's touches are cancelled when the gesture is recognised (default true).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

    // Asked before leaving Possible; false makes the gesture fail.
    void setShouldBegin(std::function<bool(GestureRecognizer&)> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }
    // Asked when this and another recogniser both want the same touches; true lets both run.
    void setShouldRecognizeSimultaneously(std::function<bool(GestureRecognizer& self, GestureRecognizer& other)> allow)
    {
        simultaneous_ = std::move(allow);
    }
    // This gesture waits for `other` to fail before it is recognised, and fails if `other` is.
    void requireToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_ = other; }

    int numberOfTouches() const { return int(touches_.size()); }
    // The centre of the touches, in `view`'s coordinates (the window's when null).
    QPointF locationInView(const View* view) const;
    QPointF locationOfTouch(int index, const View* view) const;

    // Tap recognisers leave touches on buttons and other controls to them.
    virtual bool yieldsToControls() const { return false; }

    // For the touch dispatcher and the view.
    void attachTo(View* view) { view_ = view; }
    void handleTouches(const TouchList& began, const TouchList& moved, const TouchList& ended, const TouchList& cancelled);
    const TouchList& trackedTouches() const { return touches_; }
    bool isTracking(const Touch* touch) const;
    bool isFinished() const
    {
        return state_ == GestureState::Ended || state_ == GestureState::Cancelled || state_ == GestureState::Failed;
    }
    // Back to Possible once its touches are gone (or at once with `force`).
    void resetIfDone(bool force = false);
    bool canRunAlongside(GestureRecognizer& other);
    // Another recogniser took the touches.
    void preventedBy(GestureRecognizer& other);
    // The recogniser this one waits for ended: failed (go on) or recognised (fail).
    void dependencyFinished(bool recognised);
    GestureRecognizer* waitsFor() const { return mustFail_.lock().get(); }

protected:
    virtual void touchesBegan(const TouchList& touches) { Q_UNUSED(touches); }
    virtual void touchesMoved(const TouchList& touches) { Q_UNUSED(touches); }
    virtual void touchesEnded(const TouchList& touches) { Q_UNUSED(touches); }
    virtual void touchesCancelled(const TouchList& touches);
    // Clears the subclass's own state when the recogniser goes back to Possible.
    virtual void reset() { }

    // The centre of the touches in window coordinates; and of those not among `left` (none when
    // no others remain).
    QPointF windowCentroid() const { return locationInView(nullptr); }
    std::optional<QPointF> windowCentroidWithout(const TouchList& left) const;

    // Moves the state on (and runs the actions where due); the subclass calls it.
    void setState(GestureState state);

private:
    void applyState(GestureState state);
    void runActions();

    View* view_ = nullptr;  // the view owns its recognisers
    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::function<bool(GestureRecognizer&)> shouldBegin_;
    std::function<bool(GestureRecognizer&, GestureRecognizer&)> simultaneous_;
    std::weak_ptr<GestureRecognizer> mustFail_;
    std::optional<GestureState> waitingState_;  // recognised, waiting for mustFail_ to fail
    TouchList touches_;
};

} // namespace platform::ui
