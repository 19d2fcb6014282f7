/*
 * Implements a screen's root view, which is built on first use, and the link between a screen and
 * a ScreenView root that reports its layout passes. It also implements the orientation check and
 * segues, and hands presenting and dismissing to PresentationController. setView points a
 * ScreenView root's back pointer at the screen that holds it, and both setView and the destructor
 * clear that pointer, so layoutSubviews calls only the screen that still owns the view.
 * performSegue gets a destination from Storyboard, lets prepareForSegue see it, and then presents
 * it.
 */
#include "platform/ui/screen/Screen.h"

#include "platform/ui/screen/PresentationController.h"
#include "platform/ui/screen/Storyboard.h"

namespace platform::ui {

void ScreenView::layoutSubviews()
{
    // The screen may go while it lays out (a layout that dismisses it); keep it for the pass.
    Screen* screen = screen_;
    // weak_from_this locks only for a screen held by a shared pointer; otherwise keep is null and
    // the pass runs without holding the screen.
    auto keep = screen ? screen->weak_from_this().lock() : nullptr;
    if (screen)
        screen->viewWillLayoutSubviews();
    View::layoutSubviews();
    // The did-call is skipped when the layout took the view away from this screen, because setView
    // on another view or the screen's destructor cleared screen_.
    if (screen_ == screen && screen)
        screen->viewDidLayoutSubviews();
}

Screen::Screen() = default;

Screen::~Screen()
{
    if (auto* root = dynamic_cast<ScreenView*>(view_.get()); root && root->screen_ == this)
        root->screen_ = nullptr;
}

std::shared_ptr<View> Screen::view()
{
    if (!view_) {
        // An override of loadView may set no view; a plain ScreenView then stands in, so
        // viewDidLoad always finds a view.
        loadView();
        if (!view_)
            setView(std::make_shared<ScreenView>());
        viewDidLoad();
    }
    return view_;
}

void Screen::loadView()
{
    setView(std::make_shared<ScreenView>());
}

void Screen::setView(std::shared_ptr<View> view)
{
    // The old root is cleared only while it still points at this screen.
    if (auto* old = dynamic_cast<ScreenView*>(view_.get()); old && old->screen_ == this)
        old->screen_ = nullptr;
    view_ = std::move(view);
    if (auto* root = dynamic_cast<ScreenView*>(view_.get()))
        root->screen_ = this;
}

void Screen::setScene(const QString& storyboardName, const QString& sceneId)
{
    storyboardName_ = storyboardName;
    sceneId_ = sceneId;
}

void Screen::setTitle(const QString& title)
{
    // An unchanged title asks for no redraw.
    if (title_ == title)
        return;
    title_ = title;
    if (view_)
        view_->setNeedsDisplay();
}

bool Screen::isOnDisplay() const
{
    return view_ && view_->superview() != nullptr;
}

InterfaceOrientationMask Screen::supportedInterfaceOrientations() const
{
    return InterfaceOrientationMaskBit::LandscapeLeft | InterfaceOrientationMaskBit::LandscapeRight;
}

bool Screen::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    // The orientation's value is taken as a bit position. LandscapeRight (3) gives 1 << 3 = 8,
    // which is the LandscapeRight mask bit, so the answer is true. Portrait (1) gives 2, which is
    // not in the default mask, so the answer is false.
    const auto bit = static_cast<InterfaceOrientationMaskBit>(1 << int(orientation));
    return supportedInterfaceOrientations().testFlag(bit);
}

bool Screen::present(std::shared_ptr<Screen> screen, bool animated, std::function<void()> completion)
{
    return PresentationController::present(*this, std::move(screen), animated, std::move(completion));
}

void Screen::dismiss(bool animated, std::function<void()> completion)
{
    PresentationController::dismiss(*this, animated, std::move(completion));
}

bool Screen::isBeingPresented() const
{
    return presentation_ && presentation_->beingPresented;
}

bool Screen::isBeingDismissed() const
{
    return presentation_ && presentation_->beingDismissed;
}

void Screen::setTransitioningDelegate(std::weak_ptr<TransitioningDelegate> delegate)
{
    transitioningDelegate_ = std::move(delegate);
}

void Screen::performSegue(const QString& identifier, View* sender)
{
    auto destination = Storyboard::instantiateSegueDestination(storyboardName_, sceneId_, identifier);
    if (!destination)
        return;
    // The source is null for a screen not held by a shared pointer.
    const StoryboardSegue segue(identifier, weak_from_this().lock(), destination.screen);
    prepareForSegue(segue, sender);
    // The destination's animated flag comes from the segue's registration; whether present
    // accepted it is not checked.
    present(destination.screen, destination.animated);
}

void Screen::prepareForSegue(const StoryboardSegue& segue, View* sender)
{
    Q_UNUSED(segue);
    Q_UNUSED(sender);
}

} // namespace platform::ui
