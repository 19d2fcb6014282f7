/*
 * Computes what an animation shows over time. Each animation keeps a linear clock that maps
 * main-loop seconds to local time, local time is folded into passes with repeats and reversal, and
 * the subclass turns each pass's progress into a value. BasicAnimation interpolates between from,
 * to and by values through a timing curve. SpringAnimation replaces that curve with a
 * damped-oscillator solution, and KeyframeAnimation steps through a value list or a painter path.
 * Layer, as a friend, drives start, changeSpeed and stop, and stop runs the completion at most
 * once.
 */
#include "platform/ui/animation/Animation.h"

#include "platform/ui/animation/Interpolation.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Animation

Animation::Animation(const Animation& other)
    : keyPath_(other.keyPath_)
    , duration_(other.duration_)
    , delay_(other.delay_)
    , timing_(other.timing_)
    , repeatCount_(other.repeatCount_)
    , autoreverses_(other.autoreverses_)
    , removedOnCompletion_(other.removedOnCompletion_)
    , fillsForwards_(other.fillsForwards_)
    , fillsBackwards_(other.fillsBackwards_)
    , completion_(other.completion_)
{
    // A copy is a fresh animation: it has not been added anywhere.
}

double Animation::activeDuration() const
{
    if (std::isinf(repeatCount_))
        return std::numeric_limits<double>::infinity();
    // For example, a 0.5 s duration with a repeat count of 2.5 and autoreversing gives 0.5 × 2.5 ×
    // 2 = 2.5 s.
    return duration_ * repeatCount_ * (autoreverses_ ? 2 : 1);
}

void Animation::start(double now, double speed)
{
    added_ = true;
    ended_ = false;
    speed_ = speed;
    baseTime_ = now;
    // Held at speed 0, it holds at its start rather than in its delay.
    baseLocal_ = speed > 0 ? -delay_ : 0;
}

void Animation::changeSpeed(double now, double speed)
{
    // Freezing the local time reached so far as the new base keeps the value continuous. For
    // example, 2 s into a run at speed 1, switching to speed 0.5 makes local time 2 + (now − base)
    // × 0.5.
    baseLocal_ = localTimeAt(now);
    baseTime_ = now;
    speed_ = speed;
}

void Animation::stop(bool finished)
{
    if (ended_)
        return;
    ended_ = true;
    // ended_ is set before the callback runs, so a completion that stops the animation again
    // returns at once.
    endCall_.cancel();
    if (completion_) {
        // The callback is moved into a local first, so a completion that installs a new completion
        // or drops this animation does not disturb the call in progress.
        auto completion = std::move(completion_);
        completion_ = nullptr;
        completion(finished);
    }
}

bool Animation::isRunning() const
{
    return added_ && !ended_ && MainLoop::nowSeconds() < endTime();
}

double Animation::localTimeAt(double now) const
{
    return baseLocal_ + (now - baseTime_) * speed_;
}

double Animation::endTime() const
{
    // A paused clock never reaches the end, so it reports infinity. For example, a start at 10 s
    // with delay 1, duration 2 and speed 1 gives a base local time of −1 and an end of 10 + (2 −
    // −1) / 1 = 13.
    if (speed_ <= 0)
        return std::numeric_limits<double>::infinity();
    return baseTime_ + (activeDuration() - baseLocal_) / speed_;
}

bool Animation::showsAt(double now) const
{
    if (!added_)
        return false;
    const double local = localTimeAt(now);
    // Negative local time is the delay, when only a backward fill shows the animation.
    if (local < 0)
        return fillsBackwards_;
    // After stop, or once the active period is over, only a forward fill keeps it visible.
    if (ended_ || local >= activeDuration())
        return fillsForwards_;
    return true;
}

QVariant Animation::valueAtTime(double localTime, const QVariant& underlyingValue) const
{
    // A zero duration jumps: before the start it shows the start value, and from then on the end
    // value.
    if (duration_ <= 0)
        return valueAtProgress(localTime < 0 ? 0.0 : 1.0, underlyingValue);
    const double total = activeDuration();
    const double time = std::clamp(localTime, 0.0, total);
    const double passLength = autoreverses_ ? duration_ * 2 : duration_;
    double passTime;
    if (time >= total) {
        // The end of the last pass: a reversing animation is back at its start.
        passTime = autoreverses_ ? 0 : duration_;
        // A fractional repeat ends partway through a pass. For example, duration 1 and repeat
        // count 2.5 without reversing end at passTime 0.5, so progress is 0.5 rather than 1.
        if (!autoreverses_ && std::fmod(repeatCount_, 1.0) != 0)
            passTime = std::fmod(repeatCount_, 1.0) * duration_;
    } else {
        passTime = std::fmod(time, passLength);
        // For example, with duration 1 and autoreversing, time 1.3 falls 1.3 s into a 2-second
        // pass and is mirrored to 0.7, so the value heads back.
        if (autoreverses_ && passTime > duration_)
            passTime = passLength - passTime;
    }
    return valueAtProgress(passTime / duration_, underlyingValue);
}

// BasicAnimation

BasicAnimation::BasicAnimation(const QString& keyPath)
{
    setKeyPath(keyPath);
}

std::shared_ptr<BasicAnimation> BasicAnimation::make(const QString& keyPath, const QVariant& from, const QVariant& to,
                                                     double duration)
{
    auto animation = std::make_shared<BasicAnimation>(keyPath);
    animation->setFromValue(from);
    animation->setToValue(to);
    animation->setDuration(duration);
    return animation;
}

std::shared_ptr<Animation> BasicAnimation::clone() const
{
    return std::make_shared<BasicAnimation>(*this);
}

double BasicAnimation::fractionAt(double progress) const
{
    return timingFunction().valueAt(progress);
}

QVariant BasicAnimation::valueAtProgress(double progress, const QVariant& underlyingValue) const
{
    // A missing end is the property's own value; "by" counts from the start.
    const QVariant from = from_.isValid() ? from_ : underlyingValue;
    // With only a by value, from 10 by 5 ends at 15 through addValues. With neither to nor by, the
    // animation moves towards the underlying value.
    QVariant to;
    if (to_.isValid())
        to = to_;
    else if (by_.isValid())
        to = addValues(from, by_);
    else
        to = underlyingValue;
    return interpolateValues(from, to, fractionAt(progress));
}

// SpringAnimation

SpringAnimation::SpringAnimation(const QString& keyPath)
    : BasicAnimation(keyPath)
{
}

std::shared_ptr<Animation> SpringAnimation::clone() const
{
    return std::make_shared<SpringAnimation>(*this);
}

void SpringAnimation::setPhysics(double mass, double stiffness, double damping, double initialVelocity)
{
    // Clamping mass and stiffness keeps the square roots and the divisions away from zero.
    mass = std::max(mass, 1e-6);
    stiffness = std::max(stiffness, 1e-6);
    omega_ = std::sqrt(stiffness / mass);
    // The ratio is damping / (2√(stiffness × mass)). For example, mass 1, stiffness 100 and
    // damping 10 give ω = 10 rad/s and a ratio of 0.5.
    ratio_ = std::max(damping, 0.0) / (2 * std::sqrt(stiffness * mass));
    velocity_ = initialVelocity;
    // The duration then follows from the physics. For example, ratio 0.5 and ω 10 give a decay of
    // 5 and ln(1000) / 5 ≈ 1.38 s.
    setDuration(settlingDuration());
}

void SpringAnimation::setDampingRatio(double ratio, double initialVelocity)
{
    ratio_ = std::clamp(ratio, 0.01, 10.0);
    velocity_ = initialVelocity;
    // A zero frequency makes naturalFrequency fit ω to whatever duration is set, including one set
    // later.
    omega_ = 0;
}

double SpringAnimation::naturalFrequency() const
{
    if (omega_ > 0)
        return omega_;
    // Fitted so that the swing has died down to a thousandth when the duration is over.
    const double seconds = std::max(duration(), 1e-3);
    // For example, ratio 0.5 over 0.5 s gives ω = ln(1000) / 0.25 ≈ 27.6, so the envelope e^(−ζωt)
    // reaches a thousandth at t = 0.5.
    return std::log(1000.0) / (std::min(ratio_, 1.0) * seconds);
}

double SpringAnimation::settlingDuration() const
{
    const double omega = naturalFrequency();
    const double ratio = std::max(ratio_, 0.01);
    // Underdamped motion decays at ζω, and overdamped motion at its slower rate ω(ζ − √(ζ² − 1)).
    const double decay = ratio < 1 ? ratio * omega : omega * (ratio - std::sqrt(ratio * ratio - 1));
    return std::log(1000.0) / std::max(decay, 1e-6);
}

double SpringAnimation::fractionAtTime(double t) const
{
    const double omega = naturalFrequency();
    const double zeta = ratio_;
    const double v0 = velocity_;
    // The three branches are the closed-form underdamped, critically damped and overdamped
    // solutions, each starting at 0 with slope v0 and approaching 1.
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double envelope = std::exp(-zeta * omega * t);
        return 1 - envelope * (std::cos(omegaD * t) + (zeta * omega - v0) / omegaD * std::sin(omegaD * t));
    }
    if (zeta == 1)
        return 1 - std::exp(-omega * t) * (1 + (omega - v0) * t);
    const double omegaD = omega * std::sqrt(zeta * zeta - 1);
    const double envelope = std::exp(-zeta * omega * t);
    return 1 - envelope * (std::cosh(omegaD * t) + (zeta * omega - v0) / omegaD * std::sinh(omegaD * t));
}

double SpringAnimation::fractionAt(double progress) const
{
    // Progress 1 returns exactly 1, so the animation lands on its end value even when the spring
    // has not fully settled.
    if (progress >= 1)
        return 1;
    return fractionAtTime(progress * duration());
}

// KeyframeAnimation

KeyframeAnimation::KeyframeAnimation(const QString& keyPath)
{
    setKeyPath(keyPath);
}

std::shared_ptr<Animation> KeyframeAnimation::clone() const
{
    return std::make_shared<KeyframeAnimation>(*this);
}

void KeyframeAnimation::setPath(const QPainterPath& path)
{
    // An empty path clears the stored one, so the value list is used again.
    path_ = path.isEmpty() ? nullptr : std::make_shared<const QPainterPath>(path);
}

QVariant KeyframeAnimation::valueAtProgress(double progress, const QVariant& underlyingValue) const
{
    const double p = timingFunction().valueAt(progress);
    // A path takes precedence over any values.
    if (path_)
        return path_->pointAtPercent(std::clamp(p, 0.0, 1.0));
    if (values_.isEmpty())
        return underlyingValue;
    if (values_.size() == 1)
        return values_.first();

    const qsizetype count = values_.size();
    auto timeOf = [&](qsizetype i) {
        // Key times apply only when there is one per value. Otherwise they are ignored, and for
        // example three values sit at 0, 0.5 and 1.
        if (keyTimes_.size() == count)
            return keyTimes_[i];
        return double(i) / double(count - 1);
    };
    if (p <= timeOf(0))
        return values_.first();
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const double start = timeOf(i), end = timeOf(i + 1);
        // The loop stops at the first segment whose end is at or after p.
        if (p > end)
            continue;
        if (discrete_)
            return p < end ? values_[i] : values_[i + 1];
        // For example, key times 0, 0.2 and 1 with p = 0.6 give segment 1 and a local fraction of
        // (0.6 − 0.2) / 0.8 = 0.5. A zero-length segment jumps to its end value.
        double local = end > start ? (p - start) / (end - start) : 1.0;
        if (i < segmentTiming_.size())
            local = segmentTiming_[i].valueAt(local);
        return interpolateValues(values_[i], values_[i + 1], local);
    }
    // A p beyond the last key time holds the last value.
    return values_.last();
}

} // namespace platform::ui
