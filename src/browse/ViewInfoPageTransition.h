#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

#include <QRectF>

#include <memory>

namespace platform::ui {
class ImageView;
}

// The transitioning delegate of the programme page. It keeps what its presenter sets (whether it
// presents, the tile picture that is to fly, the rectangle to suck it into on closing) and for
// now leaves the presentation to the standard animation.
class ViewInfoPageTransition : public platform::ui::TransitioningDelegate {
public:
    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    std::shared_ptr<platform::ui::ImageView> imageToAnimate() const { return imageToAnimate_; }
    void setImageToAnimate(std::shared_ptr<platform::ui::ImageView> imageView) { imageToAnimate_ = std::move(imageView); }
    // In the presenter's view; the zero rectangle: the picture flies back onto its tile.
    QRectF newFrame() const { return newFrame_; }
    void setNewFrame(const QRectF& frame) { newFrame_ = frame; }

private:
    bool presenting_ = false;
    std::shared_ptr<platform::ui::ImageView> imageToAnimate_;
    QRectF newFrame_;
};
