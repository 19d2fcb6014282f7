#pragma once

#include "platform/ui/control/Control.h"
#include "player/ZULSlider.h"

#include <QString>

#include <memory>

// What the player screens share in setting up their controls.
namespace PlayerControls {

// A control action that calls `method` of `screen` with the sender while the screen lives: the
// controls belong to the screen's views and must not keep it alive.
template <class Screen, class Sender>
platform::ui::Control::Action weakAction(const std::weak_ptr<Screen>& screen, void (Screen::*method)(Sender*))
{
    return [screen, method](platform::ui::Control& sender) {
        if (auto self = screen.lock())
            ((*self).*method)(&sender);
    };
}

// The scrubber of a player screen ("Tidslinje"): it tells the screen when a drag starts, moves
// and ends.
template <class Screen>
std::shared_ptr<ZULSlider> makeScrubberSlider(const std::weak_ptr<Screen>& screen)
{
    using platform::ui::ControlEvent;
    auto slider = std::make_shared<ZULSlider>();
    slider->setAccessibilityLabel(QStringLiteral("Tidslinje"));
    slider->setAccessibilityIdentifier(QStringLiteral("scrubberSlider"));
    slider->addTarget(ControlEvent::TouchDown, weakAction(screen, &Screen::scrubbingStarted));
    slider->addTarget(ControlEvent::ValueChanged, weakAction(screen, &Screen::scrubberValueChanged));
    slider->addTarget(ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside,
                      weakAction(screen, &Screen::scrubbingEnded));
    return slider;
}

} // namespace PlayerControls
