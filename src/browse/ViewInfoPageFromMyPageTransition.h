#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

#include <memory>

namespace platform::ui {
class ImageView;
}

// The transitioning delegate of a programme page opened from My page. It keeps what My page sets
// (whether it presents, the tile picture that is to fly) and for now leaves the presentation to
// the standard animation; My page then handles the return itself when it appears again.
class ViewInfoPageFromMyPageTransition : public platform::ui::TransitioningDelegate {
public:
    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    std::shared_ptr<platform::ui::ImageView> imageToAnimate() const { return imageToAnimate_; }
    void setImageToAnimate(std::shared_ptr<platform::ui::ImageView> imageView) { imageToAnimate_ = std::move(imageView); }

private:
    bool presenting_ = false;
    std::shared_ptr<platform::ui::ImageView> imageToAnimate_;
};
