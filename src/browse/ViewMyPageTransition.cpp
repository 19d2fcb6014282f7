/*
 * Runs My page's opening and closing flights from one object. The delegate calls set presenting_,
 * animateTransition dispatches on it, and animationEnded clears it. present() builds a photo copy
 * over the button, hides and locks the main screen's button and tiles, and animates the copy onto
 * My page's photo while the tiles fade. It also stores the copy's start frame and both transforms.
 * dismiss() rebuilds a copy from those stored values so it starts on the photo, then animates it
 * back. endFlight() undoes the hiding and locking, after a completed closing or after any
 * cancelled flight.
 */
#include "browse/ViewMyPageTransition.h"

#include "Views/ButtonWithBackground.h"
#include "browse/MyPageViewController.h"
#include "browse/OceanViewController.h"
#include "helpers/Tools.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/animation/AnimationCurve.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/TransitionContext.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Transform.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

using namespace platform::ui;

// This must run before animateTransition, which reads presenting_ to choose which flight to play.
std::shared_ptr<TransitionAnimator> ViewMyPageTransition::animationControllerForPresentedController(
    const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&)
{
    presenting_ = true;
    return shared_from_this();
}

std::shared_ptr<TransitionAnimator> ViewMyPageTransition::animationControllerForDismissedController(
    const std::shared_ptr<Screen>&)
{
    presenting_ = false;
    return shared_from_this();
}

double ViewMyPageTransition::transitionDuration(const TransitionContext&)
{
    return duration;
}

void ViewMyPageTransition::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    if (presenting_)
        present(context);
    else
        dismiss(context);
}

// A completed presentation leaves the copy in place and the button and tiles hidden; the next
// dismissal takes over from there.
void ViewMyPageTransition::animationEnded(bool transitionCompleted)
{
    presenting_ = false;
    // Called off, however: nothing of the flight stays on the main screen.
    if (!transitionCompleted)
        endFlight();
}

// The theme colour shows through when the profile has no photo or its data is empty, so such a
// copy is a plain disc of that colour.
std::shared_ptr<ImageView> ViewMyPageTransition::makePhotoCopy(const QRectF& frame, int border)
{
    auto copy = std::make_shared<ImageView>(frame);
    copy->setContentMode(ContentMode::ScaleAspectFill);
    if (const auto profile = DataHandler::sharedDataHandler().currentUserProfile()) {
        if (const auto jpeg = profile->image(); jpeg && !jpeg->isEmpty())
            copy->setImage(Image::fromData(*jpeg));
    }
    copy->setBackgroundColor(Tools::getThemeSecondaryColor());
    Tools::makeRoundedView(copy, border, Qt::white);
    return copy;
}

void ViewMyPageTransition::present(const std::shared_ptr<TransitionContext>& context)
{
    const auto ocean = std::dynamic_pointer_cast<OceanViewController>(context->fromScreen());
    const auto myPage = std::dynamic_pointer_cast<MyPageViewController>(context->toScreen());
    const auto fromView = context->fromView();
    const auto button = ocean ? ocean->myPageButton() : nullptr;
    const auto tiles = ocean ? ocean->collectionView() : nullptr;
    ocean_ = ocean;

    // Drops a copy left by an earlier flight so it is not left behind in the view tree.
    if (myPageButton_)
        myPageButton_->removeFromSuperview();
    // Without a button the copy starts at the zero rectangle, and its zero height then keeps the
    // scale at 1.
    myPageButton_ = makePhotoCopy(button ? button->frame() : QRectF(), borderWidth);
    const auto copy = myPageButton_;
    if (button) {
        button->setHidden(true);
        button->setUserInteractionEnabled(false);
    }
    if (tiles)
        tiles->setUserInteractionEnabled(false);
    // Transparent, so My page, inserted just below, shows through as the tiles fade to zero.
    fromView->setBackgroundColor(Qt::transparent);
    context->containerView()->insertSubviewBelow(context->toView(), fromView.get());
    fromView->addSubview(copy);
    // Saved before any transform is applied; dismissal rebuilds its copy at this frame.
    frameBeforeTransform_ = copy->frame();

    // Scaled about its centre onto the photo's height, then moved onto the photo's centre.
    const QRectF target = myPage ? myPage->getProfileImageFrame() : frameBeforeTransform_;
    // Example: a 40-point button and a 120-point photo give a scale of 3.
    const double scale = frameBeforeTransform_.height() > 0 ? target.height() / frameBeforeTransform_.height() : 1;
    // Taken from the untransformed centre. Qt's row-vector order applies the scale before the
    // move, so the move is not scaled: a move of (100, 50) stays (100, 50) at scale 3.
    const QPointF move = target.center() - copy->center();
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [self = shared_from_this(), copy, tiles, scale, move] {
            // Stored on the object so the next dismissal can put a fresh copy back in the same
            // place.
            self->translationTransform_ = platform::ui::translationTransform(move.x(), move.y());
            self->scaleTransform_ = platform::ui::scaleTransform(scale, scale);
            copy->setTransform(self->scaleTransform_ * self->translationTransform_);
            if (tiles)
                tiles->setAlpha(0);
        },
        [context](bool finished) { context->completeTransition(finished); });
}

void ViewMyPageTransition::dismiss(const std::shared_ptr<TransitionContext>& context)
{
    const auto ocean = std::dynamic_pointer_cast<OceanViewController>(context->toScreen());
    const auto toView = context->toView();
    const auto tiles = ocean ? ocean->collectionView() : nullptr;
    ocean_ = ocean;
    // Shown at once, not animated, before the main screen is put on top.
    if (tiles)
        tiles->setAlpha(1);

    // A fresh copy starts where the last one landed, on My page's photo.
    if (myPageButton_)
        myPageButton_->removeFromSuperview();
    myPageButton_ = makePhotoCopy(frameBeforeTransform_, borderWidth);
    const auto copy = myPageButton_;
    toView->addSubview(copy);
    copy->setTransform(scaleTransform_ * translationTransform_);
    // The main screen goes above My page so the copy flies over it back to the button.
    context->containerView()->insertSubviewAbove(toView, context->fromView().get());

    auto border = BasicAnimation::make(QStringLiteral("borderWidth"), double(borderWidth), double(returnBorderWidth),
                                       duration);
    border->setTimingFunction(TimingFunction::forCurve(AnimationCurve::EaseOut));
    copy->layer()->addAnimation(border, QString::fromLatin1(borderAnimationKey));
    // Sets the end width as the layer's own value, matching where the animation finishes.
    copy->layer()->setBorderWidth(returnBorderWidth);

    // A null image leaves the copy showing the profile photo it was built with.
    const QImage zoomed = Tools::getZoomedProfileImage(1.5f);
    // Weak, so the pending completion does not keep this object alive.
    std::weak_ptr<ViewMyPageTransition> weakSelf = shared_from_this();
    View::animate(
        duration, 0, AnimationCurve::EaseOut,
        [copy, zoomed] {
            // The identity transform returns the copy to frameBeforeTransform_, the button's
            // frame.
            copy->setTransform(QTransform());
            if (!zoomed.isNull())
                copy->setImage(Image(zoomed, zoomed.devicePixelRatio()));
        },
        [context, weakSelf](bool finished) {
            // The transition is completed before the copy is taken away.
            context->completeTransition(finished);
            if (auto self = weakSelf.lock())
                self->endFlight();
        });
}

void ViewMyPageTransition::endFlight()
{
    if (myPageButton_) {
        myPageButton_->removeFromSuperview();
        myPageButton_.reset();
    }
    // Without a live main screen, only the copy is removed.
    const auto ocean = ocean_.lock();
    if (!ocean)
        return;
    if (const auto tiles = ocean->collectionView()) {
        tiles->setAlpha(1);
        tiles->setUserInteractionEnabled(true);
    }
    if (const auto button = ocean->myPageButton()) {
        button->setUserInteractionEnabled(true);
        button->setHidden(false);
    }
}
