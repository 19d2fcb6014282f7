#pragma once

#include "platform/ui/input/GestureRecognizer.h"

#include <QPointF>

#include <utility>
#include <vector>

namespace platform::ui {

// A recogniser that wants an exact number of fingers (taps, long presses, swipes), and can tell
// whether any finger has wandered from where it came down.
class FixedTouchCountGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = std::max(1, touches); }

protected:
    // Remembers where `touches` came down.
    void noteStarts(const TouchList& touches);
    // Whether any of `touches` is now further than `distance` points from where it came down.
    bool movedBeyond(const TouchList& touches, double distance) const;
    void forgetStarts() { starts_.clear(); }

private:
    int touchesRequired_ = 1;
    std::vector<std::pair<const Touch*, QPointF>> starts_;
};

} // namespace platform::ui
