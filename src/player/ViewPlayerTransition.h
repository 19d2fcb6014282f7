#pragma once

#include "platform/ui/animation/SuckInEffect.h"
#include "platform/ui/screen/TransitionAnimator.h"

#include <QPointF>

#include <memory>

namespace platform::ui {
class ImageView;
class View;
}

// Opens and closes the player screens: the tapped tile's picture grows from its place into a
// full-height 16:9 picture centred on the screen, on which the player screen then starts; on
// closing it shrinks back onto its tile, or, while the programme plays on over an external
// output, it is sucked into the mini player.
//
// One object is the player screen's transitioning delegate and its animator. Its owner (the main
// screen, the programme page) makes it once and keeps it, and before each presentation sets
// `presenting`, hands it a copy of the tile's image view whose frame lies in the owner's own view
// coordinates, and makes it the player screen's transitioning delegate (held weakly there).
// Main thread only.
class ViewPlayerTransition : public platform::ui::TransitioningDelegate,
                             public platform::ui::TransitionAnimator,
                             public std::enable_shared_from_this<ViewPlayerTransition> {
public:
    static constexpr double duration = 0.25;
    static constexpr double suckInDuration = 0.5;
    // The grown picture carries this tag while it lies in the presenter's view.
    static constexpr int imageToAnimateTag = 555;

    ViewPlayerTransition() = default;

    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    // Forces the closing into the mini player.
    bool isMinimizedPlayer() const { return isMinimizedPlayer_; }
    void setIsMinimizedPlayer(bool minimized) { isMinimizedPlayer_ = minimized; }
    std::shared_ptr<platform::ui::ImageView> imageToAnimate() const { return imageToAnimate_; }
    void setImageToAnimate(std::shared_ptr<platform::ui::ImageView> imageView) { imageToAnimate_ = std::move(imageView); }
    // The presenter's view centre, taken when presenting.
    QPointF playerViewCenter() const { return playerViewCenter_; }
    void setPlayerViewCenter(const QPointF& center) { playerViewCenter_ = center; }

    // Transitioning delegate.
    std::shared_ptr<platform::ui::TransitionAnimator> animationControllerForPresentedController(
        const std::shared_ptr<platform::ui::Screen>& presented, const std::shared_ptr<platform::ui::Screen>& presenting,
        const std::shared_ptr<platform::ui::Screen>& source) override;
    std::shared_ptr<platform::ui::TransitionAnimator> animationControllerForDismissedController(
        const std::shared_ptr<platform::ui::Screen>& dismissed) override;

    // Animator.
    double transitionDuration(const platform::ui::TransitionContext& context) override;
    void animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
    void animationEnded(bool transitionCompleted) override;

    // The presenter replaced `imageToAnimate` (the player moved to another episode): the new
    // picture takes the grown state at once, so the next closing lands on its tile.
    void imageToAnimateChangeNotification();

    // The transform that grows a picture of `size` centred at `center` into a `height` high,
    // 16:9 picture centred at `target`; the identity for a picture without width or height.
    static QTransform grownTransform(const QSizeF& size, const QPointF& center, const QPointF& target, double height);

    // The mini player's edge the picture goes in through: the one facing the screen's middle.
    static platform::ui::RectEdge suckInEdge(const QRectF& target, double screenWidth);

private:
    void present(const std::shared_ptr<platform::ui::TransitionContext>& context);
    void zoomBack(const std::shared_ptr<platform::ui::TransitionContext>& context);
    void shrinkIntoMinimizedPlayer(const std::shared_ptr<platform::ui::TransitionContext>& context);
    // Whether imageToAnimate holds a picture with a width and a height to transform.
    bool hasTransformableImage() const;

    bool presenting_ = false;
    bool isMinimizedPlayer_ = false;
    std::shared_ptr<platform::ui::ImageView> imageToAnimate_;
    QPointF playerViewCenter_;
};
