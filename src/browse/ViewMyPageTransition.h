#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

// The transitioning delegate between the main screen and My page. It keeps whether it presents
// and for now leaves the presentation to the standard animation.
class ViewMyPageTransition : public platform::ui::TransitioningDelegate {
public:
    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }

private:
    bool presenting_ = false;
};
