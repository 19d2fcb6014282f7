#pragma once

#include "platform/core/MainLoop.h"
#include "platform/ui/input/FixedTouchCountGestureRecognizer.h"

namespace platform::ui {

// Recognised when the required number of fingers touch down and lift, the required number of
// times in quick succession, without moving far. Discrete.
class TapGestureRecognizer : public FixedTouchCountGestureRecognizer {
public:
    using FixedTouchCountGestureRecognizer::FixedTouchCountGestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = std::max(1, taps); }

    bool yieldsToControls() const override { return true; }

    // Points a finger may move and still tap; seconds allowed between taps.
    static constexpr double allowableMovement = 10;
    static constexpr double maximumTapInterval = 0.35;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int tapsDone_ = 0;
    int fingersThisTap_ = 0;  // most fingers down at once during this tap
    int fingersDown_ = 0;
    DelayedCall nextTapDeadline_;
};

} // namespace platform::ui
