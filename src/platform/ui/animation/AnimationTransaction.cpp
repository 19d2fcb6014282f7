/*
 * Turns property changes made inside a block into animations. `run` pushes a Context onto a static
 * stack and runs the changes. Layers report each change through `recordChange`, which uses the
 * innermost context: curve and spring blocks get one basic animation per change at once. Keyframe
 * blocks gather segments per layer and key path, and these become one keyframe animation per track
 * only after the changes have returned. A CompletionGroup counts every animation a block adds.
 * `seal`, called last, lets the block's completion fire once that count reaches zero.
 */
#include "platform/ui/animation/AnimationTransaction.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/view/Layer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace platform::ui {

namespace {

// Calls the block's completion once all of its animations have stopped.
class CompletionGroup : public std::enable_shared_from_this<CompletionGroup> {
public:
    // Must be owned by a shared_ptr before `track` or `seal`, because both call shared_from_this.
    explicit CompletionGroup(std::function<void(bool)> completion) : completion_(std::move(completion)) { }

    void track(Animation& animation)
    {
        ++pending_;
        // The completion holds a strong reference, so the group outlives `run` for as long as any
        // of its animations keeps this completion.
        animation.setCompletion([self = shared_from_this()](bool finished) { self->oneStopped(finished); });
    }

    // No more animations will join; with none pending the completion runs on the next turn.
    void seal()
    {
        sealed_ = true;
        if (pending_ == 0) {
            auto self = shared_from_this();
            // Posted rather than called, so a block that made no animation never completes inside
            // `run` itself.
            MainLoop::post([self] { self->complete(); });
        }
    }

private:
    void oneStopped(bool finished)
    {
        // One interrupted animation makes the whole block report false.
        finished_ = finished_ && finished;
        // An animation that stops before `seal` only lowers the count; `seal` then finds zero and
        // posts the completion.
        if (--pending_ == 0 && sealed_)
            complete();
    }

    void complete()
    {
        // Guards against a second call, e.g. from a posted completion racing the last
        // `oneStopped`.
        if (done_)
            return;
        done_ = true;
        if (completion_) {
            // The stored function is emptied before it runs, so what it captured is released and
            // it can never run twice.
            auto completion = std::move(completion_);
            completion_ = nullptr;
            completion(finished_);
        }
    }

    std::function<void(bool)> completion_;
    int pending_ = 0;
    bool finished_ = true;
    bool sealed_ = false;
    bool done_ = false;
};

// A keyframe request: the property reaches `value` at `end`, moving from `start`, both fractions
// of the block's duration.
struct Segment {
    double start;
    double end;
    QVariant value;
};

struct KeyframeTrack {
    std::weak_ptr<Layer> layer;
    QString keyPath;
    // The value before the first change to this property in the block; it becomes the first
    // keyframe.
    QVariant from;
    std::vector<Segment> segments;
};

struct Context {
    AnimationParameters parameters;
    bool animates = true;
    std::shared_ptr<CompletionGroup> group;
    // Keyframe blocks: the segment being recorded and what each property does.
    double segmentStart = 0;
    double segmentDuration = 1;
    std::vector<KeyframeTrack> tracks;
};

std::vector<Context*>& stack()
{
    // Innermost block at the back. The pointers refer to locals of `run`/`runWithoutAnimation` and
    // are valid only while their changes execute.
    static std::vector<Context*> contexts;
    return contexts;
}

bool& enabledFlag()
{
    static bool enabled = true;
    return enabled;
}

void configure(Animation& animation, const AnimationParameters& p)
{
    animation.setDuration(p.duration);
    animation.setDelay(p.delay);
    // Since the model value is already the new one, this keeps the animation's first value showing
    // during the delay.
    animation.setFillsBackwards(true);
    if (p.repeats)
        animation.setRepeatCount(Animation::repeatForever);
    animation.setAutoreverses(p.autoreverses);
}

std::shared_ptr<Animation> keyframeAnimationOf(const KeyframeTrack& track)
{
    auto segments = track.segments;
    // Stable, so segments with equal starts keep the order they were recorded in.
    std::stable_sort(segments.begin(), segments.end(), [](const Segment& a, const Segment& b) { return a.start < b.start; });
    QVariantList values { track.from };
    QList<double> times { 0.0 };
    QVariant last = track.from;
    double lastTime = 0;
    // Trace: from 0, segments [0.5,1]→10 and [0,0.25]→5 give values 0,5,5,10 at times
    // 0,0.25,0.5,1. The second 5 holds the value until the later segment starts.
    for (const Segment& segment : segments) {
        const double start = std::clamp(segment.start, 0.0, 1.0);
        const double end = std::clamp(std::max(segment.end, start), 0.0, 1.0);
        if (start > lastTime) {
            values << last;  // holds until the segment starts
            times << start;
        }
        values << segment.value;
        // An overlapping segment that would end before an earlier one ends at that earlier time
        // instead, so key times never decrease.
        times << std::max(end, lastTime);
        last = segment.value;
        lastTime = std::max(end, lastTime);
    }
    // Pads to the end so the key times always span 0..1.
    if (lastTime < 1) {
        values << last;
        times << 1.0;
    }
    auto animation = std::make_shared<KeyframeAnimation>(track.keyPath);
    animation->setValues(values);
    animation->setKeyTimes(times);
    return animation;
}

} // namespace

void AnimationTransaction::setEnabled(bool enabled)
{
    enabledFlag() = enabled;
}

bool AnimationTransaction::isEnabled()
{
    return enabledFlag();
}

bool AnimationTransaction::isCapturing()
{
    return !stack().empty() && stack().back()->animates;
}

void AnimationTransaction::run(const AnimationParameters& parameters, const std::function<void()>& changes,
                               std::function<void(bool finished)> completion)
{
    Context context;
    context.parameters = parameters;
    // Switched off, the block still runs its changes and completion, only with no animation.
    if (!enabledFlag()) {
        context.parameters.duration = 0;
        context.parameters.delay = 0;
    }
    context.animates = context.parameters.duration > 0 || context.parameters.delay > 0;
    context.group = std::make_shared<CompletionGroup>(std::move(completion));

    stack().push_back(&context);
    if (changes)
        changes();
    stack().pop_back();

    // Keyframe animations are built after the changes, when every segment of every property is
    // known. Tracks whose layer has gone are dropped.
    for (const KeyframeTrack& track : context.tracks) {
        auto layer = track.layer.lock();
        if (!layer)
            continue;
        auto animation = keyframeAnimationOf(track);
        configure(*animation, context.parameters);
        context.group->track(*animation);
        layer->addAnimation(animation, track.keyPath);
    }
    // Sealed last, after every animation of the block has been tracked.
    context.group->seal();
}

void AnimationTransaction::runWithoutAnimation(const std::function<void()>& changes)
{
    Context context;
    // With `animates` false, `isCapturing` is false and `recordChange` ignores changes. The
    // default kind is Curve, so `addKeyframe` inside simply runs its changes.
    context.animates = false;
    stack().push_back(&context);
    if (changes)
        changes();
    stack().pop_back();
}

void AnimationTransaction::addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& changes)
{
    Context* context = stack().empty() ? nullptr : stack().back();
    if (!context || context->parameters.kind != AnimationParameters::Kind::Keyframes) {
        if (changes)
            changes();
        return;
    }
    // Saved and restored so calls can nest. A nested call's fractions are still fractions of the
    // whole block, not of the enclosing segment.
    const double savedStart = context->segmentStart, savedDuration = context->segmentDuration;
    context->segmentStart = relativeStart;
    context->segmentDuration = relativeDuration;
    if (changes)
        changes();
    context->segmentStart = savedStart;
    context->segmentDuration = savedDuration;
}

void AnimationTransaction::recordChange(Layer& layer, const QString& keyPath, const QVariant& before, const QVariant& after)
{
    if (stack().empty())
        return;
    Context& context = *stack().back();
    if (!context.animates)
        return;
    const AnimationParameters& p = context.parameters;

    if (p.kind == AnimationParameters::Kind::Keyframes) {
        // Empty if the layer is not held by a shared_ptr; such a track is later skipped by `run`.
        auto self = layer.weak_from_this().lock();
        auto found = std::find_if(context.tracks.begin(), context.tracks.end(), [&](const KeyframeTrack& track) {
            return track.layer.lock() == self && track.keyPath == keyPath;
        });
        if (found == context.tracks.end()) {
            context.tracks.push_back({self, keyPath, before, {}});
            found = context.tracks.end() - 1;
        }
        // Outside any `addKeyframe` the window is the defaults 0 and 1, the whole block.
        found->segments.push_back({context.segmentStart, context.segmentStart + context.segmentDuration, after});
        return;
    }

    // Curve and spring blocks: each recorded change becomes its own animation right away.
    std::shared_ptr<BasicAnimation> animation;
    if (p.kind == AnimationParameters::Kind::Spring) {
        auto spring = std::make_shared<SpringAnimation>(keyPath);
        spring->setDuration(p.duration);
        spring->setDampingRatio(p.dampingRatio, p.initialVelocity);
        animation = spring;
    } else {
        animation = std::make_shared<BasicAnimation>(keyPath);
        animation->setTimingFunction(p.timing);
    }
    animation->setFromValue(before);
    animation->setToValue(after);
    configure(*animation, p);
    context.group->track(*animation);
    layer.addAnimation(animation, keyPath);
}

} // namespace platform::ui
