/*
 * Keeps the shown orientation in one file-level variable and turns the window's stack of screens
 * between the two landscape sides, telling each screen before and after the change.
 */
#include "platform/ui/window/InterfaceRotation.h"

#include "platform/ui/window/Window.h"

#include <vector>

namespace platform::ui {

namespace {
InterfaceOrientation shownOrientation = InterfaceOrientation::LandscapeRight;  // main thread only
} // namespace

InterfaceOrientation InterfaceRotation::current()
{
    return shownOrientation;
}

void InterfaceRotation::rotate(Window& window, InterfaceOrientation orientation)
{
    const bool landscape =
        orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
    if (!landscape || orientation == shownOrientation)
        return;
    // The stack is gathered first so the same screens hear both calls, even if a willRotate
    // handler changes what is presented.
    std::vector<std::shared_ptr<Screen>> screens;
    for (auto screen = window.rootScreen(); screen; screen = screen->presentedViewController())
        screens.push_back(screen);
    for (const auto& screen : screens)
        screen->willRotateToInterfaceOrientation(orientation, rotationDuration);
    const InterfaceOrientation from = shownOrientation;
    // The orientation changes between the two rounds, so current() reports the old side during
    // willRotate and the new one during didRotate.
    shownOrientation = orientation;
    for (const auto& screen : screens)
        screen->didRotateFromInterfaceOrientation(from);
}

void InterfaceRotation::resetForTesting()
{
    shownOrientation = InterfaceOrientation::LandscapeRight;
}

} // namespace platform::ui
