/*
 * Implements the root window's own behaviour on top of View. Root screens are swapped with
 * appearance callbacks in a fixed order, and a root screen set while held is only kept until the
 * hold lifts. Repaint requests go to a handler that the host installs, and layout requests are
 * merged into one task posted to the main loop. A shared bool, owned by the window and cleared in
 * the destructor, lets that posted task tell whether the window still exists before touching it.
 */
#include "platform/ui/window/Window.h"

#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/input/TouchDispatcher.h"

#include <utility>

namespace platform::ui {

Window::Window()
    : Window(Device::current().screenSize())
{
}

Window::Window(const QSizeF& size)
    : View(QRectF(QPointF(0, 0), size))
{
}

Window::~Window()
{
    *alive_ = false;
    TouchDispatcher::forget(this);
}

void Window::setRootScreen(std::shared_ptr<Screen> screen)
{
    if (screen == rootScreen_)
        return;
    if (heldUntilShown_) {
        rootScreen_ = std::move(screen);
        return;
    }
    auto previous = std::move(rootScreen_);
    std::shared_ptr<View> newView;
    if (screen) {
        newView = screen->view();
        newView->setFrame(bounds());
        newView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    }

    // The old screen hears it will disappear before the new one hears it will appear, and both
    // hear this before any view moves; the did-callbacks follow only after the swap is done.
    if (previous)
        previous->viewWillDisappear(false);
    if (screen)
        screen->viewWillAppear(false);

    // The old view is removed only when it was loaded and still sits directly in this window, so a
    // screen whose view never loaded is not made to load it here.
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

void Window::makeKeyAndVisible()
{
    if (!heldUntilShown_)
        return;
    heldUntilShown_ = false;
    // Emptying rootScreen_ first keeps the same-screen check in setRootScreen from returning
    // early, so with the hold lifted the kept screen goes through the full swap.
    setRootScreen(std::exchange(rootScreen_, nullptr));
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

void Window::scheduleLayout()
{
    // Further calls before the posted task runs return here, so layout runs once per turn however
    // many times it is asked.
    if (layoutScheduled_)
        return;
    layoutScheduled_ = true;
    // The window may be gone by the next turn; the flag says so without touching it.
    std::weak_ptr<bool> alive = alive_;
    MainLoop::post([this, alive] {
        if (alive.expired())
            return;
        layoutScheduled_ = false;
        layoutIfNeeded();
    });
}

void Window::sendTouches(const TouchList& touches)
{
    TouchDispatcher::dispatch(*this, touches);
}

} // namespace platform::ui
