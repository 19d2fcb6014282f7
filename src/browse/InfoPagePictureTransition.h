#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>

namespace platform::ui {
class ImageView;
class View;
}

// What the two programme-page transitions share: a tapped tile's picture grows from its place
// in the presenter's view into a full-height 16:9 picture centred on the screen, over which the
// programme page opens with that picture as its background; on closing, the picture flies back
// onto its tile or is sucked into a rectangle.
//
// One object is the programme page's transitioning delegate and its animator. Its owner makes it
// once and keeps it (the page holds it weakly), and before each presentation sets `presenting`
// and hands it a copy of the tile's image view framed in the owner's own view coordinates. The
// picture lies in the presenter's view, tagged, from the start of the presentation until the end
// of the dismissal. A transition that ends unfinished, however it ends, leaves no picture
// behind. Main thread only.
class InfoPagePictureTransition : public platform::ui::TransitioningDelegate,
                                  public platform::ui::TransitionAnimator,
                                  public std::enable_shared_from_this<InfoPagePictureTransition> {
public:
    static constexpr double duration = 0.25;
    static constexpr double suckInDuration = 0.5;
    // The flying picture carries this tag while it lies in the presenter's view.
    static constexpr int imageToAnimateTag = 555;

    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    std::shared_ptr<platform::ui::ImageView> imageToAnimate() const { return imageToAnimate_; }
    void setImageToAnimate(std::shared_ptr<platform::ui::ImageView> imageView) { imageToAnimate_ = std::move(imageView); }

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

    // The grown picture's height: the screen's shorter side, 20 points more on a pad (10 above
    // and 10 below the screen).
    static double grownPictureHeight();

protected:
    // Grows the picture over the presenter; the page gets it as its background.
    virtual void presentPage(const std::shared_ptr<platform::ui::TransitionContext>& context);
    // The way back; by default the picture flies back onto its tile.
    virtual void dismissPage(const std::shared_ptr<platform::ui::TransitionContext>& context);

    // Puts the presenter's view back above the page's and answers the picture that is to go
    // back: this transition's own when it lies in that view. When several screens close at once,
    // the view the dismissal returns to holds the picture of the screen that opened the first
    // page instead: that one goes back (and this one's, left in a screen that is closing, goes).
    std::shared_ptr<platform::ui::ImageView> beginDismissal(const std::shared_ptr<platform::ui::TransitionContext>& context);
    void flyBack(const std::shared_ptr<platform::ui::TransitionContext>& context,
                 const std::shared_ptr<platform::ui::ImageView>& picture);
    // The picture, unturned and over the whole landscape screen, goes into `target` (in the
    // coordinates of the picture's superview) through its right edge.
    void suckInto(const std::shared_ptr<platform::ui::TransitionContext>& context,
                  const std::shared_ptr<platform::ui::ImageView>& picture, const QRectF& target);

private:
    bool presenting_ = false;
    std::shared_ptr<platform::ui::ImageView> imageToAnimate_;
    // The picture that the running transition moves, taken away should it end unfinished.
    std::weak_ptr<platform::ui::ImageView> moving_;
};
