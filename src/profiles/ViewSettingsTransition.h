#pragma once

#include "platform/ui/screen/TransitionAnimator.h"

#include <QPointF>
#include <QSizeF>

#include <memory>

// Settings slide in the way the parents' swipe went, in 0.35 seconds, and go away at once. Each
// host of the gate (the profile picker, My page) owns one and makes it the Settings screen's
// transitioning delegate; it animates both directions itself. Made with std::make_shared.
class ViewSettingsTransition : public platform::ui::TransitioningDelegate,
                               public platform::ui::TransitionAnimator,
                               public std::enable_shared_from_this<ViewSettingsTransition> {
public:
    static constexpr double duration = 0.35;

    // The swipe directions' values: right 1, left 2, up 4, down 8.
    unsigned swipeDirection() const { return swipeDirection_; }
    void setSwipeDirection(unsigned direction) { swipeDirection_ = direction; }
    bool isPresenting() const { return presenting_; }
    void setPresenting(bool presenting) { presenting_ = presenting; }
    // Kept for callers; nothing reads it.
    QPointF playerViewCenter() const { return playerViewCenter_; }
    void setPlayerViewCenter(const QPointF& center) { playerViewCenter_ = center; }

    std::shared_ptr<platform::ui::TransitionAnimator> animationControllerForPresentedController(
        const std::shared_ptr<platform::ui::Screen>& presented, const std::shared_ptr<platform::ui::Screen>& presenting,
        const std::shared_ptr<platform::ui::Screen>& source) override;
    std::shared_ptr<platform::ui::TransitionAnimator> animationControllerForDismissedController(
        const std::shared_ptr<platform::ui::Screen>& dismissed) override;

    double transitionDuration(const platform::ui::TransitionContext& context) override;
    // Presenting: Settings enters from the edge opposite the swipe's direction (a swipe to the
    // left brings it in from the right edge). Dismissing: done at once, without animation.
    void animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
    void animationEnded(bool transitionCompleted) override;

    // Where Settings starts, against its place, for a swipe direction value.
    static QPointF startingOffset(unsigned direction, const QSizeF& screen);

private:
    bool presenting_ = false;
    unsigned swipeDirection_ = 0;
    QPointF playerViewCenter_;
};
