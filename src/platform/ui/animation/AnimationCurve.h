#pragma once

namespace platform::ui {

// The pace curves of view animations.
enum class AnimationCurve {
    EaseInOut,  // the default
    EaseIn,
    EaseOut,
    Linear,
};

// How an animation's progress follows its time: a cubic Bézier from (0, 0) to (1, 1) through the
// control points (x1, y1) and (x2, y2), as the animation frameworks define their curves.
class TimingFunction {
public:
    TimingFunction() = default;  // linear
    TimingFunction(double x1, double y1, double x2, double y2);

    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {0.42, 0.0, 1.0, 1.0}; }
    static TimingFunction easeOut() { return {0.0, 0.0, 0.58, 1.0}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0.0, 0.58, 1.0}; }
    // The curve of layer animations made without one.
    static TimingFunction layerDefault() { return {0.25, 0.1, 0.25, 1.0}; }
    static TimingFunction forCurve(AnimationCurve curve);

    // Progress (0..1) at the fraction `time` (0..1) of the duration; times outside are clamped.
    double valueAt(double time) const;

    bool isLinear() const { return linear_; }
    bool operator==(const TimingFunction& other) const = default;

private:
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    bool linear_ = true;
};

} // namespace platform::ui
