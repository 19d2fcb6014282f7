#pragma once

#include "platform/core/MainLoop.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Screen;
class TransitionAnimator;
class View;

// What an animator gets for one presentation or dismissal: the container view in which the
// transition happens, the screen it goes from and the one it goes to (with their views), and the
// frames they start and end with. Presenting, "from" is the presenter and "to" the presented
// screen; dismissing, the other way round. The animator ends the transition with
// completeTransition; the first call counts, later ones are ignored.
class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    TransitionContext(std::shared_ptr<View> container, std::shared_ptr<Screen> from, std::shared_ptr<Screen> to,
                      bool presenting, bool animated);
    ~TransitionContext();

    TransitionContext(const TransitionContext&) = delete;
    TransitionContext& operator=(const TransitionContext&) = delete;

    std::shared_ptr<View> containerView() const { return container_; }
    std::shared_ptr<Screen> fromScreen() const { return from_; }
    std::shared_ptr<Screen> toScreen() const { return to_; }
    std::shared_ptr<View> fromView() const;
    std::shared_ptr<View> toView() const;

    // Frames in the container's coordinates; an empty rectangle where the screen has none (a
    // dismissed screen's final frame).
    QRectF initialFrameForScreen(const Screen& screen) const;
    QRectF finalFrameForScreen(const Screen& screen) const;

    bool isPresenting() const { return presenting_; }
    bool isAnimated() const { return animated_; }

    // Ends the transition: true when it took place, false when it was called off, in which case
    // everything is put back as it was before it began.
    void completeTransition(bool didComplete);
    bool isComplete() const { return complete_; }
    bool transitionWasCancelled() const { return complete_ && !didComplete_; }

    // For the presentation machinery.
    void setFrames(const QRectF& fromInitial, const QRectF& fromFinal, const QRectF& toInitial, const QRectF& toFinal);
    void setAnimator(std::shared_ptr<TransitionAnimator> animator) { animator_ = std::move(animator); }
    const std::shared_ptr<TransitionAnimator>& animator() const { return animator_; }
    // Puts the screens in their final state (or back) once the animator is done.
    void setFinisher(std::function<void(bool didComplete)> finisher) { finisher_ = std::move(finisher); }
    // Runs after the transition has ended (the completion of present or dismiss included).
    void whenFinished(std::function<void()> work);
    // Calls the transition off with a log line unless it has ended `seconds` from now.
    void startWatchdog(double seconds);

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<Screen> from_;
    std::shared_ptr<Screen> to_;
    bool presenting_;
    bool animated_;
    QRectF fromInitial_, fromFinal_, toInitial_, toFinal_;
    std::shared_ptr<TransitionAnimator> animator_;
    std::function<void(bool)> finisher_;
    std::vector<std::function<void()>> afterwards_;
    bool complete_ = false;
    // The window whose new touches this animated transition holds off until it completes.
    std::weak_ptr<View> heldWindow_;
    void releaseTouches();
    bool didComplete_ = false;
    DelayedCall watchdog_;
};

} // namespace platform::ui
