// The way from the profile picker into the main screen: a copy of the chosen photo shrinks and
// flies into the main screen's My-page button while the row and the plate fade.

#include "profiles/SelectUserViewController.h"

#include "app/AppConstants.h"
#include "browse/OceanViewController.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/screen/TransitionContext.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/UiLog.h"

using namespace platform::ui;

namespace {

// Used both as the reported transitionDuration and as the length of the zoom animation, so the two
// agree.
constexpr double kZoomDuration = 0.25;

} // namespace

std::shared_ptr<ProfileSelectorCollectionViewCell> SelectUserViewController::currentProfileTile() const
{
    // A negative row means no current profile and gives null, as does a cell of another type.
    const int row = currentProfileRow();
    if (row < 0)
        return nullptr;
    return std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(
        userProfilesCollectionView_->cellForItemAtIndexPath(IndexPath(0, row)));
}

void SelectUserViewController::duplicateCellImage(const std::shared_ptr<ProfileSelectorCollectionViewCell>& tile)
{
    if (tile) {
        const auto& container = tile->profileContainerView();
        const auto& photo = tile->profileImageView();
        const QRectF tileFrame = tile->frame();
        // The tile's position is moved into the picker view: tile x less the horizontal scroll,
        // plus the leading constant and the container's x. Tile x 600, scroll 400, leading 20,
        // container x 10 gives 230; y is tile y plus container y.
        const QPointF origin(tileFrame.x() - userProfilesCollectionView_->contentOffset().x()
                                 + collectionViewLeadingConstraint_->constant() + container->frame().x(),
                             tileFrame.y() + container->frame().y());
        selectedImageViewToDuplicate_ = std::make_shared<ImageView>(QRectF(origin, photo->frame().size()));
        selectedImageViewToDuplicate_->setImage(photo->image());
        selectedImageViewToDuplicate_->setContentMode(photo->contentMode());
        Tools::makeRoundedView(selectedImageViewToDuplicate_, platform::Device::current().isPad() ? 24 : 12, Qt::white);
        // The real photo is hidden so only the copy is seen.
        container->setAlpha(0);
    } else {
        // No tile on display: the copy starts from the logo's head.
        const QRectF head = logoHeadImageView_->frame();
        selectedImageViewToDuplicate_ = std::make_shared<ImageView>(
            QRectF(logoContainerView_->frame().topLeft() + head.topLeft(), head.size()));
        selectedImageViewToDuplicate_->setImage(logoHeadImageView_->image());
        selectedImageViewToDuplicate_->setContentMode(logoHeadImageView_->contentMode());
    }
    // The copy takes no touches, and z 2 puts it above the tiles at 1 and the plate at -1.
    selectedImageViewToDuplicate_->setUserInteractionEnabled(false);
    selectedImageViewToDuplicate_->layer()->setZPosition(2);
    view()->addSubview(selectedImageViewToDuplicate_);
}

void SelectUserViewController::viewOcean(const std::shared_ptr<ProfileSelectorCollectionViewCell>& tile)
{
    duplicateCellImage(tile);
    logoHeadImageView_->setAlpha(0);
    // The tiles take over the view's colour and the view goes transparent, so the main screen,
    // inserted below, shows through as tiles and plate fade.
    userProfilesCollectionView_->setBackgroundColor(view()->backgroundColor());
    view()->setBackgroundColor(Qt::transparent);

    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    auto ocean = Storyboard::instantiate(storyboard, kOceanScene);
    if (!ocean)
        return;
    ocean->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // The picker is its own transitioning delegate, and animationControllerForPresentedController
    // returns it as the animator, so animateTransition runs the zoom.
    ocean->setTransitioningDelegate(sharedAs<TransitioningDelegate>());
    if (present(ocean, true))
        return;
    // Refused: once more, plainly, without the zoom.
    ocean->setTransitioningDelegate({});
    if (!present(ocean, false))
        qCWarning(lcUi) << "the profile picker could not present the main screen";
}

std::shared_ptr<TransitionAnimator> SelectUserViewController::animationControllerForPresentedController(
    const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&, const std::shared_ptr<Screen>&)
{
    return sharedAs<TransitionAnimator>();
}

double SelectUserViewController::transitionDuration(const TransitionContext&)
{
    return kZoomDuration;
}

void SelectUserViewController::animateTransition(const std::shared_ptr<TransitionContext>& context)
{
    const auto container = context->containerView();
    const auto toView = context->toView();
    const auto ocean = std::dynamic_pointer_cast<OceanViewController>(context->toScreen());
    // The My-page button is hidden for the flight, so the copy lands on an empty spot, and shown
    // again in the completion.
    if (ocean)
        ocean->hideMyPageButton(true);
    toView->setBackgroundColor(Tools::getThemeMainColor());
    // The main screen goes just below the picker's view when that view is in the container,
    // otherwise at the bottom.
    if (view()->superview() == container.get())
        container->insertSubviewBelow(toView, view().get());
    else
        container->insertSubview(toView, 0);

    // The copy ends centred on the My-page button, at the button's width.
    const auto copy = selectedImageViewToDuplicate_;
    QTransform flight;
    // A copy 200 wide centred at (300, 400) and a button 50 wide centred at (900, 60) give scale
    // 0.25 and offset (600, -340). Without a main screen, or with a zero-width copy, the transform
    // stays identity.
    if (ocean && copy && copy->frame().width() > 0) {
        const QRectF target = ocean->getMyPageButtonFrame();
        const QRectF from = copy->frame();
        const double scale = target.width() / from.width();
        const QPointF offset = target.center() - from.center();
        flight = scaleTransform(scale, scale) * translationTransform(offset.x(), offset.y());
    }
    std::weak_ptr<TransitionContext> weakContext = context;
    std::weak_ptr<OceanViewController> weakOcean = ocean;
    std::weak_ptr<View> weakToView = toView;
    View::animate(kZoomDuration, 0, AnimationCurve::EaseOut,
        [&] {
            userProfilesCollectionView_->setAlpha(0);
            if (personalBackground_)
                personalBackground_->setAlpha(0);
            if (copy)
                copy->setTransform(flight);
        },
        [weakContext, weakOcean, weakToView](bool finished) {
            if (auto ocean = weakOcean.lock())
                ocean->hideMyPageButton(false);
            if (auto oceanView = weakToView.lock())
                oceanView->setBackgroundColor(Qt::white);
            if (auto running = weakContext.lock())
                running->completeTransition(finished);
        });
}
