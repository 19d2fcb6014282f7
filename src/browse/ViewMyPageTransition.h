#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

#include <QRectF>
#include <QTransform>

#include <memory>

namespace platform::ui {
class ImageView;
}
class OceanViewController;

// Opens My page from the main screen and closes it again: a round copy of the child's photo flies
// from the main screen's my-page button onto My page's photo while the main screen's tiles fade
// away and uncover My page; on the way back the copy, its white border thickening, flies onto the
// button, showing the photo as the button does.
//
// One object is My page's transitioning delegate and its animator; the main screen makes it
// once and keeps it (My page holds it weakly). The flight's transforms and the copy's first frame
// are kept from each presentation for the next dismissal. However a flight ends, the main
// screen's button and tiles are shown and take touches again once it is over (unless My page
// stays up), and no copy is left behind. Main thread only.
class ViewMyPageTransition : public platform::ui::TransitioningDelegate,
                             public platform::ui::TransitionAnimator,
                             public std::enable_shared_from_this<ViewMyPageTransition> {
public:
    static constexpr double duration = 0.35;
    // The copy's white border: thin while it flies to My page, thickening on the way back.
    static constexpr int borderWidth = 3;
    static constexpr int returnBorderWidth = 6;
    // The border's layer animation on the way back is kept under this key.
    static constexpr const char* borderAnimationKey = "width";

    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    // The flying photo copy (not the main screen's button itself); null when none flies.
    std::shared_ptr<platform::ui::ImageView> myPageButton() const { return myPageButton_; }
    QRectF frameBeforeTransform() const { return frameBeforeTransform_; }
    QTransform translationTransform() const { return translationTransform_; }
    QTransform scaleTransform() const { return scaleTransform_; }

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

    // A round copy of the current profile's photo (none without a photo) on the theme's secondary
    // colour, at `frame`, with a white border of `border` points.
    static std::shared_ptr<platform::ui::ImageView> makePhotoCopy(const QRectF& frame, int border);

private:
    void present(const std::shared_ptr<platform::ui::TransitionContext>& context);
    void dismiss(const std::shared_ptr<platform::ui::TransitionContext>& context);
    // Takes the copy away and gives the main screen its button and tiles back.
    void endFlight();

    bool presenting_ = false;
    std::shared_ptr<platform::ui::ImageView> myPageButton_;
    QRectF frameBeforeTransform_;
    QTransform translationTransform_;
    QTransform scaleTransform_;
    // The main screen of the running flight.
    std::weak_ptr<OceanViewController> ocean_;
};
