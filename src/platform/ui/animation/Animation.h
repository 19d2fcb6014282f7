#pragma once

#include "platform/core/MainLoop.h"
#include "platform/ui/animation/AnimationCurve.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>

class QPainterPath;

namespace platform::ui {

class Layer;

// An animation of one property of a layer, named by its key path ("opacity", "position",
// "transform.scale", "emitterPosition", ...). It changes only what the layer shows (its
// presentation), never the property's own (model) value. Adding it to a layer copies it, so one
// animation can be added to several layers; the copy runs on the main loop's clock from the
// moment it is added, after its delay.
class Animation {
public:
    virtual ~Animation() = default;

    virtual std::shared_ptr<Animation> clone() const = 0;

    QString keyPath() const { return keyPath_; }
    void setKeyPath(const QString& keyPath) { keyPath_ = keyPath; }

    // Seconds of one pass; 0.25 unless set.
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }
    // Seconds after it is added before it starts.
    double delay() const { return delay_; }
    void setDelay(double seconds) { delay_ = seconds > 0 ? seconds : 0; }

    TimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(const TimingFunction& timing) { timing_ = timing; }

    // Passes to run: 1 unless set; infinity repeats for ever.
    double repeatCount() const { return repeatCount_; }
    void setRepeatCount(double count) { repeatCount_ = count > 0 ? count : 1; }
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();
    // Each pass runs forwards, then backwards.
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }

    // Whether the layer drops the animation when it ends (the default); a kept one that fills
    // forwards goes on showing its last value.
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    bool fillsForwards() const { return fillsForwards_; }
    void setFillsForwards(bool fills) { fillsForwards_ = fills; }
    // Whether the starting value shows during the delay (otherwise the model value does).
    bool fillsBackwards() const { return fillsBackwards_; }
    void setFillsBackwards(bool fills) { fillsBackwards_ = fills; }

    // Runs once when the animation stops: finished is true when it ran to its end, false when it
    // was removed or replaced before.
    void setCompletion(std::function<void(bool finished)> completion) { completion_ = std::move(completion); }

    // Seconds from start to end, all passes included (infinite for ever-repeating ones).
    double activeDuration() const;

    // The animated value at `localTime` seconds into the active period (0..activeDuration),
    // given the value the property has without this animation.
    QVariant valueAtTime(double localTime, const QVariant& underlyingValue) const;

    // Running state, meaningful once added to a layer: added, not stopped, and its end not yet
    // reached on the clock.
    bool isRunning() const;
    // Whether the presentation shows this animation at `now` (seconds on the main loop's clock).
    bool showsAt(double now) const;
    // Seconds into the active period at `now`.
    double localTimeAt(double now) const;
    // Clock time at which it ends.
    double endTime() const;

protected:
    Animation() = default;
    Animation(const Animation& other);

    // The value at `progress` of one pass (0..1 of the duration, before any timing curve).
    virtual QVariant valueAtProgress(double progress, const QVariant& underlyingValue) const = 0;

private:
    friend class Layer;
    void start(double now, double speed);
    // Goes on at `speed` from `now`, from the point it has reached.
    void changeSpeed(double now, double speed);
    void stop(bool finished);

    QString keyPath_;
    double duration_ = 0.25;
    double delay_ = 0;
    TimingFunction timing_;  // linear unless set
    double repeatCount_ = 1;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    bool fillsForwards_ = false;
    bool fillsBackwards_ = false;
    std::function<void(bool)> completion_;

    bool added_ = false;
    bool ended_ = false;
    // Local time (seconds into the active period, negative during the delay) is
    // baseLocal_ + (now - baseTime_) * speed_: a change of speed starts a new base.
    double baseTime_ = 0;
    double baseLocal_ = 0;
    double speed_ = 1;
    DelayedCall endCall_;
};

// From one value to another (either may be left out: the property's own value takes its place),
// or from the property's value by an amount.
class BasicAnimation : public Animation {
public:
    explicit BasicAnimation(const QString& keyPath = {});
    static std::shared_ptr<BasicAnimation> make(const QString& keyPath, const QVariant& from, const QVariant& to,
                                                 double duration);
    std::shared_ptr<Animation> clone() const override;

    QVariant fromValue() const { return from_; }
    void setFromValue(const QVariant& value) { from_ = value; }
    QVariant toValue() const { return to_; }
    void setToValue(const QVariant& value) { to_ = value; }
    QVariant byValue() const { return by_; }
    void setByValue(const QVariant& value) { by_ = value; }

protected:
    QVariant valueAtProgress(double progress, const QVariant& underlyingValue) const override;
    // The fraction of the way from the start to the end value at `progress` of the time.
    virtual double fractionAt(double progress) const;

private:
    QVariant from_;
    QVariant to_;
    QVariant by_;
};

// A damped spring from one value to another. Either by its physics (mass, stiffness, damping),
// whose duration then is the time it takes to settle, or by a damping ratio (1 settles without
// overshoot, lower values bounce) for a given duration, as view animations ask for it. The initial
// velocity is in fractions of the whole distance per second.
class SpringAnimation : public BasicAnimation {
public:
    explicit SpringAnimation(const QString& keyPath = {});
    std::shared_ptr<Animation> clone() const override;

    // Physics; the duration becomes the settling duration.
    void setPhysics(double mass, double stiffness, double damping, double initialVelocity);
    // Damping ratio and initial velocity; the spring settles within the animation's duration.
    void setDampingRatio(double ratio, double initialVelocity);

    double dampingRatio() const { return ratio_; }
    double initialVelocity() const { return velocity_; }
    // Seconds until the motion stays within a thousandth of the distance.
    double settlingDuration() const;

protected:
    double fractionAt(double progress) const override;

private:
    double fractionAtTime(double seconds) const;
    double naturalFrequency() const;

    double ratio_ = 1;
    double velocity_ = 0;
    double omega_ = 0;  // natural frequency (radians per second); 0: fitted to the duration
};

// Through a list of values at given key times (fractions of the duration), or along a path for
// point properties ("position", "emitterPosition"): the point moves along the path at an even
// pace. Without key times the values are spread evenly. Each segment may have its own curve.
class KeyframeAnimation : public Animation {
public:
    explicit KeyframeAnimation(const QString& keyPath = {});
    std::shared_ptr<Animation> clone() const override;

    QVariantList values() const { return values_; }
    void setValues(const QVariantList& values) { values_ = values; }
    QList<double> keyTimes() const { return keyTimes_; }
    void setKeyTimes(const QList<double>& keyTimes) { keyTimes_ = keyTimes; }
    // One curve per segment (values - 1); otherwise segments are linear.
    void setSegmentTimingFunctions(const QList<TimingFunction>& functions) { segmentTiming_ = functions; }
    // Values hold until the next key time instead of moving.
    void setDiscrete(bool discrete) { discrete_ = discrete; }

    void setPath(const QPainterPath& path);
    bool hasPath() const { return bool(path_); }

protected:
    QVariant valueAtProgress(double progress, const QVariant& underlyingValue) const override;

private:
    QVariantList values_;
    QList<double> keyTimes_;
    QList<TimingFunction> segmentTiming_;
    bool discrete_ = false;
    std::shared_ptr<const QPainterPath> path_;
};

} // namespace platform::ui
