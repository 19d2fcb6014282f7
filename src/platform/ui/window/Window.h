#pragma once

#include "platform/ui/screen/Screen.h"
#include "platform/ui/view/View.h"

#include <QSizeF>

#include <functional>
#include <memory>

namespace platform::ui {

// The root of the view tree: it fills the device's screen, shows one root screen, and knows which
// view receives keyboard input.
class Window : public View {
public:
    // A window the size of the current device's screen.
    Window();
    explicit Window(const QSizeF& size);
    ~Window() override;

    Window* window() override { return this; }

    std::shared_ptr<Screen> rootScreen() const { return rootScreen_; }
    // Shows `screen` in place of whatever screen was shown: the old one is told it disappears and
    // its view leaves the window, the new one's view fills the window and is told it appears. The
    // window drops its reference to the old screen. Setting the screen already shown does nothing.
    // While the window waits to be shown (`holdScreensUntilShown`) the screen is only kept: its
    // view is neither loaded nor told it appears until `makeKeyAndVisible`.
    void setRootScreen(std::shared_ptr<Screen> screen);

    // The application's window before launch: its first screen must not load or appear (and log
    // or fetch anything) before the launch rules have set up what it relies on.
    void holdScreensUntilShown() { heldUntilShown_ = true; }
    bool isHeldUntilShown() const { return heldUntilShown_; }
    // Shows the root screen kept while held; does nothing on a window already shown.
    void makeKeyAndVisible();

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

    // Called whenever something in the window's tree changed how it looks; the window host
    // repaints from it.
    void setDisplayHandler(std::function<void()> handler) { displayHandler_ = std::move(handler); }
    void requestDisplay();

    // Lays out every marked view of the tree on the next turn of the loop (once however often it
    // is asked).
    void scheduleLayout();

    // Touches of the whole window go through here, from the window host and the touch injector
    // alike: to the gesture recognisers of the touched view and its ancestors, and to the views.
    void sendTouches(const TouchList& touches);

private:
    friend class View;
    void setFirstResponder(const std::shared_ptr<View>& view);

    std::shared_ptr<Screen> rootScreen_;
    std::weak_ptr<View> firstResponder_;
    std::function<void()> displayHandler_;
    bool layoutScheduled_ = false;
    bool heldUntilShown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform::ui
