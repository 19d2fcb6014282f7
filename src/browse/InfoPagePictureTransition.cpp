#include "browse/InfoPagePictureTransition.h"

#include "browse/ProgramInfoViewController.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/animation/AnimationCurve.h"
#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/TransitionContext.h"
#include "player/ViewPlayerTransition.h"

using namespace platform::ui;

// This object is the animator for both directions; the flag set here tells animateTransition which
// way to go.
std::shared_ptr<TransitionAnimator> InfoPagePictureTransition::animationControllerForPresentedController(
    const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&)
{
    presenting_ = true;
    return shared_from_this();
}

std::shared_ptr<TransitionAnimator> InfoPagePictureTransition::animationControllerForDismissedController(
    const std::shared_ptr<Screen>&)
{
    presenting_ = false;
    return shared_from_this();
}

double InfoPagePictureTransition::transitionDuration(const TransitionContext&)
{
    return duration;
}

void InfoPagePictureTransition::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    if (presenting_)
        presentPage(context);
    else
        dismissPage(context);
}

void InfoPagePictureTransition::animationEnded(bool transitionCompleted)
{
    presenting_ = false;
    // Called off (an interrupted animation, or the machinery ran out of patience): the picture
    // would otherwise cover the presenter until the next presentation.
    if (const auto picture = std::exchange(moving_, {}).lock(); picture && !transitionCompleted)
        picture->removeFromSuperview();
}

double InfoPagePictureTransition::grownPictureHeight()
{
    const double gap = platform::Device::current().isPad() ? 20 : 0;
    return Tools::screenSizeOrientationIndependent().height() + gap;
}

void InfoPagePictureTransition::presentPage(const std::shared_ptr<TransitionContext>& context)
{
    const auto fromView = context->fromView();
    // The page's view goes under the presenter's view, which carries the growing picture during
    // the animation.
    context->containerView()->insertSubviewBelow(context->toView(), fromView.get());
    const auto picture = imageToAnimate_;
    // The page gets the tile's image before the animation, as its background.
    if (const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(context->toScreen()); page && picture)
        page->setMainImage(picture->image());

    QTransform grown;
    if (picture) {
        // The transform is computed from the picture's size and centre, the presenter view's
        // centre and grownPictureHeight.
        grown = ViewPlayerTransition::grownTransform(picture->bounds().size(), picture->center(), fromView->center(),
                                                     grownPictureHeight());
        // The tag lets a later dismissal find the picture with viewWithTag.
        picture->setTag(imageToAnimateTag);
        fromView->addSubview(picture);
    }
    // With no picture, moving_ is left empty and the animation only completes the transition.
    moving_ = picture;
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [picture, grown] {
            if (picture)
                picture->setTransform(grown);
        },
        [context](bool finished) { context->completeTransition(finished); });
}

void InfoPagePictureTransition::dismissPage(const std::shared_ptr<TransitionContext>& context)
{
    flyBack(context, beginDismissal(context));
}

std::shared_ptr<ImageView> InfoPagePictureTransition::beginDismissal(const std::shared_ptr<TransitionContext>& context)
{
    const auto toView = context->toView();
    // The presenter's view goes back on top, so the picture flies back over the closing page.
    context->containerView()->insertSubviewAbove(toView, context->fromView().get());
    auto picture = imageToAnimate_;
    if (picture && picture->superview() == toView.get())
        return picture;
    if (picture)
        picture->removeFromSuperview();
    // May answer null when no tagged picture is there; flyBack then only completes the transition.
    return std::dynamic_pointer_cast<ImageView>(toView->viewWithTag(imageToAnimateTag));
}

void InfoPagePictureTransition::flyBack(const std::shared_ptr<TransitionContext>& context,
                                        const std::shared_ptr<ImageView>& picture)
{
    moving_ = picture;
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [picture] {
            if (picture)
                picture->setTransform(QTransform());
        },
        [context, picture](bool finished) {
            // The picture is removed when the animation ends, finished or not.
            if (picture)
                picture->removeFromSuperview();
            context->completeTransition(finished);
        });
}

void InfoPagePictureTransition::suckInto(const std::shared_ptr<TransitionContext>& context,
                                         const std::shared_ptr<ImageView>& picture, const QRectF& target)
{
    // Without a picture, the transition completes at once, as finished.
    if (!picture) {
        context->completeTransition(true);
        return;
    }
    moving_ = picture;
    // The transform is cleared first, so the full-screen frame is applied to an unturned picture.
    picture->setTransform(QTransform());
    picture->setFrame(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    SuckInEffect::run(picture, suckInDuration, target, RectEdge::Right, [context, picture] {
        picture->removeFromSuperview();
        context->completeTransition(true);
    });
}
