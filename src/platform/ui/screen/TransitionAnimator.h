#pragma once

#include <memory>

namespace platform::ui {

class Screen;
class TransitionContext;

// Animates one presentation or dismissal. It is handed the context, places and moves the views
// in the context's container, and calls the context's completeTransition when it is done: true
// when the transition took place, false when it was called off (an interrupted animation).
// animationEnded follows with the same flag.
class TransitionAnimator {
public:
    virtual ~TransitionAnimator() = default;

    // Seconds the animation takes; the machinery allows it some more before it calls the
    // transition off.
    virtual double transitionDuration(const TransitionContext& context) = 0;
    virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
    virtual void animationEnded(bool transitionCompleted) { (void) transitionCompleted; }
};

// Supplies the animators of a screen's presentation and dismissal; set on the presented screen.
// Answering null takes the standard animation.
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;

    // `presenting` is the screen that presents and `source` the one present() was called on
    // (the same screen here).
    virtual std::shared_ptr<TransitionAnimator> animationControllerForPresentedController(
        const std::shared_ptr<Screen>& presented, const std::shared_ptr<Screen>& presenting,
        const std::shared_ptr<Screen>& source)
    {
        (void) presented;
        (void) presenting;
        (void) source;
        return nullptr;
    }
    virtual std::shared_ptr<TransitionAnimator> animationControllerForDismissedController(
        const std::shared_ptr<Screen>& dismissed)
    {
        (void) dismissed;
        return nullptr;
    }
};

// The standard animation: the presented screen slides up from the bottom of the container over
// its presenter, and slides down again when dismissed.
class CoverVerticalAnimator : public TransitionAnimator {
public:
    static constexpr double duration = 0.3;

    double transitionDuration(const TransitionContext& context) override;
    void animateTransition(const std::shared_ptr<TransitionContext>& context) override;
};

} // namespace platform::ui
