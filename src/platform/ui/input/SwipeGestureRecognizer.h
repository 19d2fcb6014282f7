#pragma once

#include "platform/ui/input/FixedTouchCountGestureRecognizer.h"

#include <QFlags>

namespace platform::ui {

enum class SwipeDirection {
    Right = 1 << 0,
    Left = 1 << 1,
    Up = 1 << 2,
    Down = 1 << 3,
};
Q_DECLARE_FLAGS(SwipeDirections, SwipeDirection)

// Recognised when the required number of fingers move together far enough and quickly enough in
// one of the allowed directions, mostly along it. Discrete: it fires as soon as the distance is
// covered.
class SwipeGestureRecognizer : public FixedTouchCountGestureRecognizer {
public:
    using FixedTouchCountGestureRecognizer::FixedTouchCountGestureRecognizer;

    SwipeDirections direction() const { return directions_; }
    void setDirection(SwipeDirections directions) { directions_ = directions; }

    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.75;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    SwipeDirections directions_ = SwipeDirection::Right;
    bool started_ = false;
    QPointF start_;
    double startTime_ = 0;
};

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::SwipeDirections)
