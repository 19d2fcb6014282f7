#pragma once

#include "platform/ui/screen/Screen.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class TransitionContext;

// What a presented screen remembers of its presentation: the style it was shown in, the view
// that holds it, and where its presenter's view was taken out (to put it back on dismissal).
struct PresentationRecord {
    ModalPresentationStyle style = ModalPresentationStyle::FullScreen;
    std::weak_ptr<View> container;
    // The presenter's view left this superview, at this index, once the screen was up.
    std::weak_ptr<View> presenterPlace;
    std::size_t presenterIndex = 0;
    bool presenterRemoved = false;
    bool beingPresented = false;
    bool beingDismissed = false;

    bool hidesPresenter() const { return style != ModalPresentationStyle::OverCurrentContext; }
};

// The machinery behind Screen::present and Screen::dismiss: links the screens, places their
// views, sends the appearance calls, and runs the animator with a transition context.
//
// Appearance calls: presenting, the presenter (unless the style keeps it on display) gets
// viewWillDisappear and the presented screen viewWillAppear before the animation, then
// viewDidDisappear and viewDidAppear after it. Dismissing, every dismissed screen on display
// gets the disappearance calls and the presenter, when it comes back on display, the appearance
// calls. A called-off transition sends the opposite calls and restores the views.
class PresentationController {
public:
    static bool present(Screen& presenter, std::shared_ptr<Screen> presented, bool animated,
                        std::function<void()> completion);
    static void dismiss(Screen& screen, bool animated, std::function<void()> completion);

    // Seconds an animator is given beyond its own duration before its transition is called off.
    static constexpr double completionGrace = 5.0;

private:
    // Whether the screen's chain of presentations still hangs from a view tree (its bottom
    // screen's view is placed, or was taken out of a place it will go back to).
    static bool isAttached(Screen& screen);
    static void finishPresentation(TransitionContext& context, bool presenterDisappears, bool animated,
                                   std::weak_ptr<View> presenterPlace, std::size_t presenterIndex, bool didComplete);
    static void finishDismissal(TransitionContext& context, const std::vector<std::weak_ptr<Screen>>& chain,
                                const std::vector<std::weak_ptr<Screen>>& disappearing, bool presenterAppears,
                                bool animated, bool didComplete);
};

} // namespace platform::ui
