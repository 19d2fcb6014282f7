#pragma once

#include <QPointF>

#include <memory>
#include <vector>

namespace platform::ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touching down to lifting (or being cancelled). Its view is the
// view hit where it came down; it keeps that view while it moves.
class Touch {
public:
    Touch(int finger, const QPointF& windowLocation, double timestamp, Window* window);

    int finger() const { return finger_; }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // How many quick taps in a row at about this place, this one included.
    int tapCount() const { return tapCount_; }

    // The location in the coordinates of `view` (the window's when null).
    QPointF locationInView(const View* view) const;
    QPointF previousLocationInView(const View* view) const;
    QPointF windowLocation() const { return location_; }

    std::shared_ptr<View> view() const { return view_.lock(); }
    Window* window() const { return window_; }

    // For the touch dispatcher.
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void moveTo(const QPointF& windowLocation, double timestamp, TouchPhase phase);
    void setPhase(TouchPhase phase) { phase_ = phase; }
    void setTapCount(int count) { tapCount_ = count; }

private:
    int finger_;
    QPointF location_;
    QPointF previous_;
    double timestamp_;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    std::weak_ptr<View> view_;
    Window* window_;
};

using TouchList = std::vector<std::shared_ptr<Touch>>;

} // namespace platform::ui
