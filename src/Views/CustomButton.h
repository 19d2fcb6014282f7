#pragma once

#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <memory>

// A button that lays a dark disc over itself while the finger is on it: the overlay lies above
// the background picture and below the icon, the size of the button, and takes no touches.
class CustomButton : public platform::ui::Button {
public:
    CustomButton();
    explicit CustomButton(const QRectF& frame);
    ~CustomButton() override;

    // Public so a screen can bring it above a picture it put on the button.
    const std::shared_ptr<platform::ui::ImageView>& overlay() const { return overlay_; }
    // The overlay pops in and out instead of simply showing while pressed.
    bool shouldAnimateOverlay() const { return shouldAnimateOverlay_; }
    void setShouldAnimateOverlay(bool on) { shouldAnimateOverlay_ = on; }

    void didTouchDownButton();
    void didTouchUpInsideButton();
    void animateOverlay();

    void layoutSubviews() override;

private:
    void setConstraints();

    std::shared_ptr<platform::ui::ImageView> overlay_;
    bool shouldAnimateOverlay_ = false;
    // Width, height, centre x and centre y of the overlay against the button's.
    std::shared_ptr<platform::ui::LayoutConstraint> overlayWidth_, overlayHeight_, overlayCenterX_, overlayCenterY_;
};
