#pragma once

#include "platform/ui/view/View.h"

#include <QFlags>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

class Screen;
class StoryboardSegue;
class TransitionContext;
class TransitioningDelegate;
struct PresentationRecord;

// How a presented screen covers the screen that presents it.
enum class ModalPresentationStyle {
    // Fills the whole window; once it is up, the presenter's view leaves the window and the
    // presenter is told it disappeared.
    FullScreen,
    // Takes the place of the presenter's view (same superview, same frame); the presenter is told
    // it disappeared, as with FullScreen.
    CurrentContext,
    // Lies over the presenter's view, which stays on display; the presenter is told nothing.
    OverCurrentContext,
};

enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// Sets of orientations, by the values the platform has always used (landscape = 24).
enum class InterfaceOrientationMaskBit {
    Portrait = 1 << 1,
    PortraitUpsideDown = 1 << 2,
    LandscapeRight = 1 << 3,
    LandscapeLeft = 1 << 4,
};
Q_DECLARE_FLAGS(InterfaceOrientationMask, InterfaceOrientationMaskBit)

// The root view a screen makes by default: it tells its screen before and after it lays out its
// subviews. Screens that build their own root view in loadView use a ScreenView (or a subclass)
// to keep those calls.
class ScreenView : public View {
public:
    using View::View;

    Screen* screen() const { return screen_; }
    void layoutSubviews() override;

private:
    friend class Screen;
    Screen* screen_ = nullptr;  // the screen owns this view; it clears the pointer when it goes
};

// One full screen of the app: it builds its view tree on first use, is told when it comes on
// screen and goes away, and presents other screens over itself.
//
// Life: view() runs loadView and viewDidLoad once; viewWillAppear / viewDidAppear when it comes
// on display (as the window's root or presented; a presented screen, or a presenter coming back,
// is laid out before viewDidAppear), viewWillDisappear / viewDidDisappear when it goes;
// viewWillLayoutSubviews / viewDidLayoutSubviews around each layout of its root view.
//
// Presentation: present() shows another screen over this one in the presented screen's
// modalPresentationStyle, animated by the presented screen's transitioning delegate's animator
// (or a slide up from the bottom); dismiss() takes it and everything above it away again.
// Screens are made with std::make_shared and used on the main thread.
class Screen : public std::enable_shared_from_this<Screen> {
public:
    Screen();
    virtual ~Screen();

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The screen's root view, built on first use: loadView, then viewDidLoad.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return bool(view_); }

    // The scene this screen was made from, and its storyboard; empty for a screen made in code.
    QString sceneId() const { return sceneId_; }
    QString storyboardName() const { return storyboardName_; }
    void setScene(const QString& storyboardName, const QString& sceneId);

    QString title() const { return title_; }
    void setTitle(const QString& title);

    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }
    // Around every layout pass of the root view (when it is a ScreenView).
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

    // Whether the screen's view is placed in a view tree (a window, or the view presenting it).
    bool isOnDisplay() const;

    // Orientation: the app turns with the device between the two landscape orientations only.
    virtual bool shouldAutorotate() const { return true; }
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    // Whether the screen turns to `orientation`: one of the supported ones.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
    // Around a turn of the interface between the landscape orientations (InterfaceRotation).
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration)
    {
        Q_UNUSED(orientation);
        Q_UNUSED(duration);
    }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation fromOrientation) { Q_UNUSED(fromOrientation); }

    // Presentation.
    // Shows `screen` over this one. Refused, with a log line, when this screen already presents
    // one, when `screen` is presented elsewhere, or when this screen's view is in no view tree.
    // Asked while a transition of this screen runs, it waits for that one to end. The completion
    // runs once the screen is up (at once when not animated). False when the presentation was
    // refused; a presentation that waits for a running transition counts as accepted.
    bool present(std::shared_ptr<Screen> screen, bool animated, std::function<void()> completion = {});
    // Dismisses the screen this one presents, with everything above it; a screen that presents
    // nothing asks its presenter to dismiss it. Only the topmost screen is animated away. Does
    // nothing (and runs no completion) when there is nothing to dismiss. The completion runs once
    // the screens are gone.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<Screen> presentingViewController() const { return presenting_.lock(); }
    std::shared_ptr<Screen> presentedViewController() const { return presented_; }
    // Whether a presentation or dismissal of this screen is under way.
    bool isBeingPresented() const;
    bool isBeingDismissed() const;

    // How this screen covers its presenter when presented; full screen unless set.
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    // Supplies the animators of this screen's presentation and dismissal. Held weakly: whoever
    // sets it keeps it.
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const { return transitioningDelegate_.lock(); }
    void setTransitioningDelegate(std::weak_ptr<TransitioningDelegate> delegate);

    // Segues of this screen's scene in its storyboard: makes the destination screen, lets this
    // screen prepare it, and presents it. An unknown segue only logs a line.
    void performSegue(const QString& identifier, View* sender = nullptr);
    virtual void prepareForSegue(const StoryboardSegue& segue, View* sender);

    // This screen as a subclass or interface it implements (a data source, a delegate), for
    // handing out weak references; null when it is not one or not held by a shared pointer.
    template <typename T>
    std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }

protected:
    // Builds the root view and gives it with setView. The default is a plain, clear ScreenView.
    virtual void loadView();
    // The root view exists; add to it here.
    virtual void viewDidLoad() { }
    void setView(std::shared_ptr<View> view);

private:
    friend class PresentationController;

    std::shared_ptr<View> view_;
    QString sceneId_;
    QString storyboardName_;
    QString title_;

    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate_;
    std::weak_ptr<Screen> presenting_;
    std::shared_ptr<Screen> presented_;
    // Set while this screen is presented: where its view went and what it covered.
    std::shared_ptr<PresentationRecord> presentation_;
    // The transition under way between this screen and the one it presents (or dismisses).
    std::shared_ptr<TransitionContext> transition_;
};

} // namespace platform::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(platform::ui::InterfaceOrientationMask)
