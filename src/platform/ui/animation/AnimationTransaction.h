#pragma once

#include "platform/ui/animation/AnimationCurve.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace platform::ui {

class Layer;

// How the changes of one animation block move.
struct AnimationParameters {
    enum class Kind { Curve, Spring, Keyframes };
    Kind kind = Kind::Curve;
    double duration = 0;
    double delay = 0;
    TimingFunction timing = TimingFunction::easeInEaseOut();
    double dampingRatio = 1;     // springs
    double initialVelocity = 0;  // springs: fractions of the distance per second
    bool repeats = false;        // for ever
    bool autoreverses = false;
};

// The machinery behind view animation blocks: while a block's changes run, every layer property
// that changes becomes an animation from the value shown at that moment to the new value (the
// model value is set at once). The block's completion runs once, when all of its animations
// have stopped, with finished = false when any was interrupted; a block that made no animation
// completes on the next turn of the loop. Blocks nest; the innermost one catches the changes.
class AnimationTransaction {
public:
    static void run(const AnimationParameters& parameters, const std::function<void()>& changes,
                    std::function<void(bool finished)> completion);
    // Runs changes with no animation, even inside a block.
    static void runWithoutAnimation(const std::function<void()>& changes);
    // Inside a keyframe block: the changes move during [start, start + duration] (fractions of the
    // block's duration). Outside one the changes simply run.
    static void addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes);

    // Every duration becomes 0 while switched off (for people who want no movement, and tests).
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // For layers: whether a change now becomes an animation, and recording one.
    static bool isCapturing();
    static void recordChange(Layer& layer, const QString& keyPath, const QVariant& before, const QVariant& after);
};

} // namespace platform::ui
