#pragma once

#include <QString>

#include <memory>

namespace platform::ui {

// Which tilt of the device an interpolating motion effect follows.
enum class MotionEffectType {
    TiltAlongHorizontalAxis,
    TiltAlongVerticalAxis,
};

// Moves one property of a view (a key path such as "center.x" or "center.y") by an amount that
// follows how the viewer looks at the screen: the minimum relative value at one end of the tilt,
// the maximum at the other. Views keep the effects added to them (View::addMotionEffect). This
// machine has no tilt sensor, so the viewer's offset is always 0 and an effect leaves its view in
// place; relativeValueForViewerOffset says what it would add for a given tilt.
class InterpolatingMotionEffect {
public:
    InterpolatingMotionEffect(const QString& keyPath, MotionEffectType type);

    static std::shared_ptr<InterpolatingMotionEffect> make(const QString& keyPath, MotionEffectType type,
                                                           double minimumRelativeValue, double maximumRelativeValue);

    QString keyPath() const { return keyPath_; }
    MotionEffectType type() const { return type_; }

    double minimumRelativeValue() const { return minimum_; }
    void setMinimumRelativeValue(double value) { minimum_ = value; }
    double maximumRelativeValue() const { return maximum_; }
    void setMaximumRelativeValue(double value) { maximum_ = value; }

    // What the effect adds to its key path's value for a viewer offset along its axis, from -1
    // (minimum) through 0 (the middle of the two) to 1 (maximum); offsets beyond are clamped.
    double relativeValueForViewerOffset(double offset) const;

private:
    QString keyPath_;
    MotionEffectType type_;
    double minimum_ = 0;
    double maximum_ = 0;
};

} // namespace platform::ui
