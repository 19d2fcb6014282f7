#pragma once

#include "platform/core/MainLoop.h"
#include "platform/ui/input/FixedTouchCountGestureRecognizer.h"

namespace platform::ui {

// Begins once the required fingers have been held down, without moving far, for the minimum
// duration; then changes as they move and ends when they lift. Continuous.
class LongPressGestureRecognizer : public FixedTouchCountGestureRecognizer {
public:
    using FixedTouchCountGestureRecognizer::FixedTouchCountGestureRecognizer;

    double minimumPressDuration() const { return minimumDuration_; }
    void setMinimumPressDuration(double seconds) { minimumDuration_ = std::max(0.0, seconds); }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    double minimumDuration_ = 0.5;
    double allowableMovement_ = 10;
    int fingersDown_ = 0;
    DelayedCall pressTimer_;
};

} // namespace platform::ui
