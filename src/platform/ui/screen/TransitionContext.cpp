/*
 * Holds the state of one screen transition: its container, its from and to screens, and the
 * initial and final frame of each. It ends the transition only once. An animated transition in a
 * window held by a shared pointer stops new touches from construction until completion or
 * destruction. completeTransition runs the finisher, then the animator's animationEnded, then any
 * work queued by whenFinished. startWatchdog calls the transition off, with false, when no
 * completion comes in time.
 */
#include "platform/ui/screen/TransitionContext.h"

#include "platform/ui/screen/Screen.h"
#include "platform/ui/input/TouchDispatcher.h"
#include "platform/ui/screen/TransitionAnimator.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/UiLog.h"

#include <utility>

namespace platform::ui {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<Screen> from,
                                     std::shared_ptr<Screen> to, bool presenting, bool animated)
    : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), presenting_(presenting),
      animated_(animated)
{
    // As the platform does: nothing new is touched in the window while screens move.
    Window* window = animated_ && container_ ? container_->window() : nullptr;
    // A window not held by a shared pointer cannot be held weakly for the later release, so
    // touches are left alone.
    if (window && !window->weak_from_this().expired()) {
        TouchDispatcher::beginIgnoringNewTouches(*window);
        heldWindow_ = window->weak_from_this();
    }
}

TransitionContext::~TransitionContext()
{
    // Covers a context dropped before it completed: the watchdog stops and touches come back.
    watchdog_.cancel();
    releaseTouches();
}

void TransitionContext::releaseTouches()
{
    // exchange empties heldWindow_, so only the first of completeTransition and the destructor
    // ends the ignoring; a window already gone is skipped.
    if (auto window = std::exchange(heldWindow_, {}).lock())
        TouchDispatcher::endIgnoringNewTouches(static_cast<const Window&>(*window));
}

std::shared_ptr<View> TransitionContext::fromView() const
{
    // Asking for the view builds it (loadView, viewDidLoad) when the screen has none yet.
    return from_ ? from_->view() : nullptr;
}

std::shared_ptr<View> TransitionContext::toView() const
{
    return to_ ? to_->view() : nullptr;
}

QRectF TransitionContext::initialFrameForScreen(const Screen& screen) const
{
    if (&screen == from_.get())
        return fromInitial_;
    if (&screen == to_.get())
        return toInitial_;
    // A screen that is neither side of this transition gets an empty rectangle.
    return {};
}

QRectF TransitionContext::finalFrameForScreen(const Screen& screen) const
{
    if (&screen == from_.get())
        return fromFinal_;
    if (&screen == to_.get())
        return toFinal_;
    return {};
}

void TransitionContext::setFrames(const QRectF& fromInitial, const QRectF& fromFinal, const QRectF& toInitial,
                                  const QRectF& toFinal)
{
    fromInitial_ = fromInitial;
    fromFinal_ = fromFinal;
    toInitial_ = toInitial;
    toFinal_ = toFinal;
}

void TransitionContext::completeTransition(bool didComplete)
{
    // Later calls, such as an animator finishing after the watchdog, are ignored; the first flag
    // stands.
    if (complete_)
        return;
    complete_ = true;
    didComplete_ = didComplete;
    // Touches and the watchdog are ended before any callback runs.
    releaseTouches();
    watchdog_.cancel();
    // The finisher may drop the last other reference to this context.
    auto keep = shared_from_this();
    // Moving the finisher out runs it at most once and drops it afterwards.
    if (auto finisher = std::move(finisher_))
        finisher(didComplete);
    if (auto animator = animator_)
        animator->animationEnded(didComplete);
    auto afterwards = std::move(afterwards_);
    // Clearing after the move leaves the vector known-empty; any work queued from here on runs at
    // once, because complete_ is already set.
    afterwards_.clear();
    for (auto& work : afterwards)
        work();
}

void TransitionContext::whenFinished(std::function<void()> work)
{
    if (!work)
        return;
    // After completion, work runs at once, inside this call.
    if (complete_) {
        work();
        return;
    }
    afterwards_.push_back(std::move(work));
}

void TransitionContext::startWatchdog(double seconds)
{
    // The timer holds the context weakly, so a pending watchdog keeps nothing alive and does
    // nothing once the context is gone.
    std::weak_ptr<TransitionContext> weakSelf = weak_from_this();
    watchdog_ = DelayedCall::after(seconds, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || self->complete_)
            return;
        qCWarning(lcUi) << "a screen transition was not completed by its animator in time; it is called off";
        // False tells the finisher and the animator that the transition was called off.
        self->completeTransition(false);
    });
}

} // namespace platform::ui
