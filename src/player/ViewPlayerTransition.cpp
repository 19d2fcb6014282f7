/*
 * Animates the opening and closing of the player screen around one image view that the owner hands
 * in. The delegate hooks record the direction in presenting_ and return this same object as the
 * animator. animateTransition then grows the picture to a screen-high 16:9 frame, zooms it back to
 * identity, or sucks it into the mini player. present stores the presenter's centre, which
 * imageToAnimateChangeNotification later reuses to grow a replacement picture. The object must be
 * owned by a shared_ptr.
 */
#include "player/ViewPlayerTransition.h"

#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/animation/AnimationCurve.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/screen/TransitionContext.h"
#include "player/MinimizedPlayerView.h"
#include "player/PlayerCommonViewController.h"

using namespace platform::ui;

std::shared_ptr<TransitionAnimator> ViewPlayerTransition::animationControllerForPresentedController(
    const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&)
{
    // animateTransition reads this flag to choose the opening path.
    presenting_ = true;
    // Needs an owning shared_ptr; without one, shared_from_this throws std::bad_weak_ptr.
    return shared_from_this();
}

std::shared_ptr<TransitionAnimator> ViewPlayerTransition::animationControllerForDismissedController(
    const std::shared_ptr<Screen>&)
{
    presenting_ = false;
    return shared_from_this();
}

double ViewPlayerTransition::transitionDuration(const TransitionContext&)
{
    // The same 0.25 s for either direction, whatever path animateTransition takes.
    return duration;
}

void ViewPlayerTransition::animationEnded(bool)
{
    // Reset after every transition, so one that starts without a delegate call is treated as a
    // closing.
    presenting_ = false;
}

void ViewPlayerTransition::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    if (presenting_) {
        present(context);
        return;
    }
    // A programme that plays on over the external output goes into the mini player, unless it
    // is the live channel: that one always zooms back.
    auto miniPlayer = MinimizedPlayerView::sharedInstance();
    // isMinimizedPlayer_ sends the closing into the mini player even while that view is hidden,
    // but never for a live programme.
    if (!miniPlayer->isLive() && (miniPlayer->isVisible() || isMinimizedPlayer_))
        shrinkIntoMinimizedPlayer(context);
    else
        zoomBack(context);
}

QTransform ViewPlayerTransition::grownTransform(const QSizeF& size, const QPointF& center, const QPointF& target,
                                                double height)
{
    // Guards the divisions below against zero.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    // A 160×90 picture at height 720 gives sx = 1280 / 160 = 8 and sy = 720 / 90 = 8.
    const double sx = height * 16.0 / 9.0 / size.width();
    const double sy = height / size.height();
    const QPointF offset = target - center;
    // Scaled about its centre first, then moved: the translation is not scaled.
    return scaleTransform(sx, sy) * translationTransform(offset.x(), offset.y());
}

bool ViewPlayerTransition::hasTransformableImage() const
{
    // A missing view and an empty image both count as nothing to transform.
    if (!imageToAnimate_ || imageToAnimate_->image().isNull())
        return false;
    const QSizeF size = imageToAnimate_->bounds().size();
    return size.width() > 0 && size.height() > 0;
}

void ViewPlayerTransition::present(const std::shared_ptr<TransitionContext>& context)
{
    auto fromView = context->fromView();
    // When forced into the mini player, the player view is not inserted below the presenter.
    if (!isMinimizedPlayer_)
        context->containerView()->insertSubviewBelow(context->toView(), fromView.get());

    if (auto player = std::dynamic_pointer_cast<PlayerCommonViewController>(context->toScreen()))
        player->setTransitionImage(imageToAnimate_ ? imageToAnimate_->image() : Image());

    // Kept for imageToAnimateChangeNotification, which grows a replacement picture toward this
    // centre.
    playerViewCenter_ = fromView->center();
    auto image = imageToAnimate_;
    if (image) {
        image->setTag(imageToAnimateTag);
        // Its frame is in the owner's view coordinates, so added there it starts exactly over its
        // tile.
        fromView->addSubview(image);
    }

    const bool transformable = hasTransformableImage();
    const QTransform grown = transformable ? grownTransform(image->bounds().size(), image->center(), playerViewCenter_,
                                                            Tools::screenSizeOrientationIndependent().height())
                                           : QTransform();
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [image, transformable, grown] {
            if (transformable)
                image->setTransform(grown);
        },
        [context, image](bool finished) {
            // A presentation called off leaves no picture behind in the presenter's view.
            if (!finished && image)
                image->removeFromSuperview();
            // On success the grown picture stays in the presenter's view, where zoomBack later
            // shrinks it.
            context->completeTransition(finished);
        });
}

void ViewPlayerTransition::zoomBack(const std::shared_ptr<TransitionContext>& context)
{
    // The presenter goes above the player, so the grown picture it holds covers the player while
    // it shrinks.
    context->containerView()->insertSubviewAbove(context->toView(), context->fromView().get());
    auto image = imageToAnimate_;
    const bool transformable = hasTransformableImage();
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [image, transformable] {
            if (transformable)
                image->setTransform(QTransform());
        },
        [context, image](bool finished) {
            // The picture is removed whether or not the animation finished.
            if (image)
                image->removeFromSuperview();
            context->completeTransition(finished);
        });
}

void ViewPlayerTransition::shrinkIntoMinimizedPlayer(const std::shared_ptr<TransitionContext>& context)
{
    // The player view is hidden; only the picture takes part in this animation.
    context->fromView()->setAlpha(0);
    context->containerView()->insertSubviewAbove(context->toView(), context->fromView().get());

    const QRectF target = MinimizedPlayerView::sharedInstance()->getMinimizedViewRect();
    auto image = imageToAnimate_;
    if (!image) {
        // Without a picture the closing completes at once, with no animation.
        context->completeTransition(true);
        return;
    }
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    image->setTransform(QTransform());
    // Any grown transform is cleared and the picture is made full screen, where the suck-in
    // starts.
    image->setFrame(QRectF(QPointF(0, 0), screen));
    const double scale = platform::Device::current().scale();
    if (!image->image().isNull())
        image->setImage(Image(Tools::imageByScalingAndCroppingForSize(screen * scale, image->image().pixels()), scale));
    image->layer()->setCornerRadius(screen.width() / 2);
    image->setClipsToBounds(true);
    // Rasterised at the device scale with trilinear minification to keep the shrinking layer
    // smooth.
    image->layer()->setShouldRasterize(true);
    image->layer()->setRasterizationScale(scale);
    image->layer()->setMinificationFilter(MinificationFilter::Trilinear);

    // The completion always reports success and removes the picture.
    SuckInEffect::run(image, suckInDuration, target, suckInEdge(target, screen.width()), [context, image] {
        image->removeFromSuperview();
        context->completeTransition(true);
    });
}

RectEdge ViewPlayerTransition::suckInEdge(const QRectF& target, double screenWidth)
{
    // With a screen width of 375, a target at left 250 is past 187.5 and gives Left; one at left
    // 10 gives Right.
    return target.left() > screenWidth / 2 ? RectEdge::Left : RectEdge::Right;
}

void ViewPlayerTransition::imageToAnimateChangeNotification()
{
    if (!hasTransformableImage())
        return;
    // Uses the centre stored by the last present; before any presentation that is the point (0,
    // 0).
    imageToAnimate_->setTransform(grownTransform(imageToAnimate_->bounds().size(), imageToAnimate_->center(),
                                                 playerViewCenter_, Tools::screenSizeOrientationIndependent().height()));
}
