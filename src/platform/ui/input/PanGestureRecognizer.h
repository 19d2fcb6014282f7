#pragma once

#include "platform/ui/input/GestureRecognizer.h"

#include <deque>

namespace platform::ui {

// Begins when the fingers have moved a few points, changes as they move, ends when they lift.
// Reports the translation of the fingers' centre since they came down and its velocity.
// Continuous.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = std::max(1, touches); }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = std::max(1, touches); }

    // In `view`'s coordinate axes (the window's when null).
    QPointF translationInView(const View* view) const;
    // Makes the translation read `translation` from now on.
    void setTranslation(const QPointF& translation, const View* view);
    // Points per second in `view`'s axes, over the last tenth of a second of movement.
    QPointF velocityInView(const View* view) const;

    static constexpr double hysteresis = 10;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    // A window-space vector in the axes of `view`.
    static QPointF toViewAxes(const QPointF& vector, const View* view);
    void sample();

    int minimumTouches_ = 1;
    int maximumTouches_ = 1 << 20;
    QPointF origin_;         // window point where the translation is zero
    QPointF offset_;         // window-space translation added by setTranslation
    bool hasOrigin_ = false;
    std::deque<std::pair<double, QPointF>> samples_;  // time, centroid
};

} // namespace platform::ui
