/*
 * Evaluates cubic Bézier timing curves whose end points are fixed at (0,0) and (1,1). For an input
 * time x, valueAt finds the curve parameter t with B_x(t) = x and returns B_y(t).
 */
#include "platform/ui/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

double bezier(double t, double p1, double p2)
{
    // B(t) for the points 0, p1, p2, 1.
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2)
    , linear_(x1_ == y1_ && x2_ == y2_)
{
}

TimingFunction TimingFunction::forCurve(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn: return easeIn();
    case AnimationCurve::EaseOut: return easeOut();
    case AnimationCurve::Linear: return linear();
    case AnimationCurve::EaseInOut: break;
    }
    // Returning after the switch means an out-of-range enum value also gets ease-in-ease-out.
    return easeInEaseOut();
}

double TimingFunction::valueAt(double time) const
{
    const double x = std::clamp(time, 0.0, 1.0);
    if (linear_ || x == 0 || x == 1)
        return x;
    // Solve B_x(t) = x: Newton's method from x, bisection if it strays.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(t, x1_, x2_) - x;
        if (std::abs(error) < 1e-9)
            return bezier(t, y1_, y2_);
        const double slope = bezierSlope(t, x1_, x2_);
        if (std::abs(slope) < 1e-7)
            break;
        t -= error / slope;
        // Newton steps that leave 0..1 or meet a flat slope hand over to bisection, which cannot
        // diverge.
        if (t < 0 || t > 1)
            break;
    }
    double low = 0, high = 1;
    t = x;
    // Bisection keeps the root between low and high, and 60 halvings narrow that interval to
    // 2^−60.
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(t, x1_, x2_);
        if (std::abs(value - x) < 1e-10)
            break;
        (value < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return bezier(t, y1_, y2_);
}

} // namespace platform::ui
