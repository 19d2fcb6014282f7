/*
 * Implements the standard slide. When presenting, it places the incoming view above the outgoing
 * one, sets it one container height below its final frame, and eases it up. When dismissing, it
 * puts the presenter's view back underneath and eases the outgoing view down by the container
 * height. Both paths end the transition as completed.
 */
#include "platform/ui/screen/TransitionAnimator.h"

#include "platform/ui/screen/Screen.h"
#include "platform/ui/screen/TransitionContext.h"

namespace platform::ui {

double CoverVerticalAnimator::transitionDuration(const TransitionContext& context)
{
    Q_UNUSED(context);
    return duration;
}

void CoverVerticalAnimator::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    auto container = context->containerView();
    auto fromView = context->fromView();
    auto toView = context->toView();
    // Without a container or both views there is nothing to move, so the transition ends at once
    // as completed.
    if (!container || !fromView || !toView) {
        context->completeTransition(true);
        return;
    }
    // With a container 768 tall, a final frame at y = 0 starts at y = 768.
    const double drop = container->bounds().height();
    // The standard slide always takes place, even when something cuts its animation short.
    auto finish = [context](bool) { context->completeTransition(true); };

    if (context->isPresenting()) {
        const QRectF finalFrame = context->finalFrameForScreen(*context->toScreen());
        // A view already in the container is left where it is; otherwise it goes above the
        // presenter's view so it covers it while sliding.
        if (toView->superview() != container.get()) {
            if (fromView->superview() == container.get())
                container->insertSubviewAbove(toView, fromView.get());
            else
                container->addSubview(toView);
        }
        // The start position is set outside any animation, so the view jumps there and only the
        // move up is animated.
        View::performWithoutAnimation([&] { toView->setFrame(finalFrame.translated(0, drop)); });
        View::animate(duration, 0, AnimationCurve::EaseOut, [&] { toView->setFrame(finalFrame); }, finish);
        return;
    }

    // Dismissing: the presenter comes back underneath (unless it stayed on display).
    if (!toView->superview()) {
        // Placing the presenter below the outgoing view keeps the sliding view on top.
        if (fromView->superview() == container.get())
            container->insertSubviewBelow(toView, fromView.get());
        else
            container->insertSubview(toView, 0);
    }
    // The target is taken from the outgoing view's current frame, moved down by the container
    // height.
    const QRectF startFrame = fromView->frame();
    View::animate(duration, 0, AnimationCurve::EaseIn, [&] { fromView->setFrame(startFrame.translated(0, drop)); },
                  finish);
}

} // namespace platform::ui
