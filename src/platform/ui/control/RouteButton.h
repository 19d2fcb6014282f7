#pragma once

#include "platform/ui/control/Button.h"

#include <memory>

namespace platform::ui {

// The button that chooses where sound and video go: the "airplay" picture, glowing while pressed.
// A tap opens a small list of the audio session's outputs over the window (the device itself,
// and an external output while one is known), the current one ticked; choosing one switches
// the session's route, and everything that listens to route changes hears of it. A tap beside
// the list closes it unchanged.
class RouteButton : public Button {
public:
    RouteButton();

    // The accessibility identifier of the open list, and the accessibility label of the button.
    static QString pickerIdentifier() { return QStringLiteral("routePicker"); }
    static QString buttonLabel() { return QStringLiteral("AirPlay"); }
    // The list shown now, or null.
    std::shared_ptr<View> picker() const { return picker_.lock(); }
    void closePicker();

    static constexpr double side = 44;

private:
    void openPicker();

    std::weak_ptr<View> picker_;
};

} // namespace platform::ui
