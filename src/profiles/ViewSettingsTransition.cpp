/*
 * One object is both the transitioning delegate and the animator: each request records in
 * presenting_ whether Settings is coming or going and hands back the object itself, and
 * animateTransition reads that flag. Presenting slides the incoming view from an offset to its
 * place, dismissing completes at once, and animationEnded clears the flag.
 */
#include "profiles/ViewSettingsTransition.h"

#include "helpers/Tools.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/screen/Screen.h"
#include "platform/ui/screen/TransitionContext.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/view/View.h"

using namespace platform::ui;

std::shared_ptr<TransitionAnimator> ViewSettingsTransition::animationControllerForPresentedController(
    const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&)
{
    presenting_ = true;
    return shared_from_this();
}

std::shared_ptr<TransitionAnimator> ViewSettingsTransition::animationControllerForDismissedController(
    const std::shared_ptr<Screen>&)
{
    presenting_ = false;
    return shared_from_this();
}

double ViewSettingsTransition::transitionDuration(const TransitionContext&)
{
    return duration;
}

QPointF ViewSettingsTransition::startingOffset(unsigned direction, const QSizeF& screen)
{
    switch (direction) {
    // A left swipe starts Settings one screen width to the right, so it travels left into place;
    // any other value, or a combination of directions, gives no offset and so no visible slide.
    case unsigned(SwipeDirection::Left): return QPointF(screen.width(), 0);
    case unsigned(SwipeDirection::Right): return QPointF(-screen.width(), 0);
    case unsigned(SwipeDirection::Up): return QPointF(0, screen.height());
    case unsigned(SwipeDirection::Down): return QPointF(0, -screen.height());
    default: return QPointF();
    }
}

void ViewSettingsTransition::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    if (!presenting_) {
        context->completeTransition(true);
        return;
    }
    const auto container = context->containerView();
    const auto settingsView = context->toView();
    const auto hostView = context->fromView();
    // Settings goes directly above the host view when the host is in the container, otherwise on
    // top of everything there.
    if (hostView && hostView->superview() == container.get())
        container->insertSubviewAbove(settingsView, hostView.get());
    else
        container->addSubview(settingsView);

    const QPointF offset = startingOffset(swipeDirection_, Tools::screenSizeOrientationIndependent());
    View::performWithoutAnimation([&] {
        // The offset is added to the view's current transform without animating; the animation
        // then brings it back to the identity transform.
        settingsView->setTransform(settingsView->transform() * translationTransform(offset.x(), offset.y()));
    });
    std::weak_ptr<TransitionContext> weakContext = context;
    View::animate(duration, 0, AnimationCurve::EaseOut, [&] { settingsView->setTransform(QTransform()); },
                  [weakContext](bool finished) {
                      // If the context is already gone when the animation ends, nothing completes
                      // it.
                      if (auto running = weakContext.lock())
                          running->completeTransition(finished);
                  });
}

void ViewSettingsTransition::animationEnded(bool)
{
    presenting_ = false;
}
