/*
 * Acts as the root view of a tree, sized to the device screen by default. It also holds the root
 * screen, the first responder and a display callback that requestDisplay invokes.
 */
#include "platform/ui/Window.h"

#include "platform/core/Device.h"

namespace platform::ui {

Window::Window()
    : Window(Device::current().screenSize())
{
}

Window::Window(const QSizeF& size)
    : View(QRectF(QPointF(0, 0), size))
{
}

void Window::setRootScreen(std::shared_ptr<Screen> screen)
{
    // Setting the same screen again does nothing, so appearance callbacks never fire twice for it.
    if (screen == rootScreen_)
        return;
    auto previous = std::move(rootScreen_);
    std::shared_ptr<View> newView;
    if (screen) {
        newView = screen->view();
        // The new view is sized to the window before any callback runs, so viewWillAppear already
        // sees its final frame.
        newView->setFrame(bounds());
    }

    if (previous)
        previous->viewWillDisappear(false);
    if (screen)
        screen->viewWillAppear(false);

    // Checking isViewLoaded avoids asking the outgoing screen for a view it may never have made.
    if (previous && previous->isViewLoaded()) {
        auto oldView = previous->view();
        if (oldView->superview() == this)
            oldView->removeFromSuperview();
    }
    rootScreen_ = screen;
    if (newView)
        addSubview(newView);

    if (previous)
        previous->viewDidDisappear(false);
    if (screen)
        screen->viewDidAppear(false);
    requestDisplay();
}

void Window::setFirstResponder(const std::shared_ptr<View>& view)
{
    firstResponder_ = view;
}

void Window::requestDisplay()
{
    if (displayHandler_)
        displayHandler_();
}

} // namespace platform::ui
