// The view animation blocks: thin front ends of AnimationTransaction.

#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/view/View.h"

namespace platform::ui {

namespace {

// Zero, negative and NaN durations and delays become 0, since those comparisons are false.
AnimationParameters parametersFor(double duration, double delay, const AnimationOptions& options)
{
    AnimationParameters parameters;
    parameters.duration = duration > 0 ? duration : 0;
    parameters.delay = delay > 0 ? delay : 0;
    parameters.timing = TimingFunction::forCurve(options.curve);
    parameters.repeats = options.repeats;
    parameters.autoreverses = options.autoreverses;
    return parameters;
}

} // namespace

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                   std::function<void(bool)> completion)
{
    AnimationTransaction::run(parametersFor(duration, delay, options), changes, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion)
{
    // Shorthand with no delay and the ease-in-out curve.
    animate(duration, 0, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void View::animateWithSpring(double duration, double delay, double dampingRatio, double initialVelocity,
                             AnimationOptions options, const std::function<void()>& changes,
                             std::function<void(bool)> completion)
{
    // Curve options still fill timing, repeats and autoreverses; the kind then makes each change a
    // spring animation.
    AnimationParameters parameters = parametersFor(duration, delay, options);
    parameters.kind = AnimationParameters::Kind::Spring;
    parameters.dampingRatio = dampingRatio;
    parameters.initialVelocity = initialVelocity;
    AnimationTransaction::run(parameters, changes, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, const std::function<void()>& changes,
                            std::function<void(bool)> completion)
{
    // Linear options, so keyframe blocks never repeat or reverse.
    AnimationParameters parameters = parametersFor(duration, delay, AnimationCurve::Linear);
    parameters.kind = AnimationParameters::Kind::Keyframes;
    AnimationTransaction::run(parameters, changes, std::move(completion));
}

void View::addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes)
{
    // Fractions of the enclosing keyframe block's duration; outside a keyframe block the changes
    // run directly in whatever block is current.
    AnimationTransaction::addKeyframe(relativeStart, relativeDuration, changes);
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    // Changes take effect at once even inside an animation block.
    AnimationTransaction::runWithoutAnimation(changes);
}

void View::setAnimationsEnabled(bool enabled)
{
    // Checked as each block starts, so animations already made keep running.
    AnimationTransaction::setEnabled(enabled);
}

bool View::areAnimationsEnabled()
{
    return AnimationTransaction::isEnabled();
}

} // namespace platform::ui
