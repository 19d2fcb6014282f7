/*
 * Presents one screen modally over another and dismisses chains of presented screens, keeping the
 * presenting/presented links, the presentation record and the appearance calls consistent. present
 * sets the links and record, then builds a TransitionContext whose finisher runs
 * finishPresentation. dismiss gathers the chain above the presenter, sends the disappear calls and
 * hands a context to finishDismissal. Each finisher either commits the change or, when the
 * transition was called off, restores the earlier view tree and sends the opposite appearance
 * calls. Each screen tracks one transition; a request that arrives while it runs is queued with
 * whenFinished and retried once it ends.
 */
#include "platform/ui/screen/PresentationController.h"

#include "platform/ui/screen/TransitionAnimator.h"
#include "platform/ui/screen/TransitionContext.h"
#include "platform/ui/window/UiLog.h"
#include "platform/ui/window/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

std::shared_ptr<View> sharedView(View* view)
{
    // Returns null for a null view, and also for a view no longer owned by any shared pointer.
    return view ? view->weak_from_this().lock() : nullptr;
}

// Returns the subview count when `child` is not among the parent's subviews.
std::size_t indexIn(const View& parent, const View* child)
{
    const auto& subviews = parent.subviews();
    auto found = std::find_if(subviews.begin(), subviews.end(), [child](const auto& view) { return view.get() == child; });
    return std::size_t(found - subviews.begin());
}

QString describe(const Screen& screen)
{
    return screen.sceneId().isEmpty() ? QStringLiteral("a screen made in code")
                                      : QStringLiteral("the screen of scene \"%1\"").arg(screen.sceneId());
}

void putBack(const std::shared_ptr<View>& view, const std::weak_ptr<View>& place, std::size_t index)
{
    // Reinserts the view only if its former parent still exists and the view has not been given
    // another parent in the meantime.
    if (auto parent = place.lock(); parent && !view->superview())
        parent->insertSubview(view, index);
}

} // namespace

bool PresentationController::isAttached(Screen& screen)
{
    // Follows presenting_ links down to the screen at the bottom of the chain. The chain counts as
    // attached when that screen is on display, or when its view was taken out by the screen it
    // presents and the place it left still exists.
    Screen* bottom = &screen;
    while (auto presenter = bottom->presenting_.lock())
        bottom = presenter.get();
    if (bottom->isOnDisplay())
        return true;
    const auto& presented = bottom->presented_;
    if (!presented || !presented->presentation_ || !presented->presentation_->presenterRemoved)
        return false;
    auto place = presented->presentation_->presenterPlace.lock();
    if (!place)
        return false;
    // A window shows one root screen; a former root no longer belongs there.
    if (auto* window = dynamic_cast<Window*>(place.get()))
        return window->rootScreen().get() == bottom;
    return true;
}

bool PresentationController::present(Screen& presenter, std::shared_ptr<Screen> presented, bool animated,
                                     std::function<void()> completion)
{
    // The presenter must be owned by a shared pointer, because the presented screen keeps only a
    // weak link back to it.
    auto self = presenter.weak_from_this().lock();
    if (!presented || !self) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1 cannot present: %2").arg(describe(presenter),
            presented ? QStringLiteral("it is not held by a shared pointer") : QStringLiteral("no screen was given"));
        return false;
    }
    if (presenter.transition_ && !presenter.transition_->isComplete()) {
        // One transition at a time: this one follows the one under way.
        std::weak_ptr<Screen> weakSelf = self;
        // The retry calls present again, so every check below runs again at that later time. This
        // call returns true even though the retry may still fail.
        presenter.transition_->whenFinished([weakSelf, presented, animated, completion] {
            if (auto again = weakSelf.lock())
                again->present(presented, animated, completion);
        });
        return true;
    }
    if (presenter.presented_) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1 already presents %2; %3 is not presented as well")
                                         .arg(describe(presenter), describe(*presenter.presented_), describe(*presented));
        return false;
    }
    // Refuses to present the presenter itself, a screen already presented elsewhere, or a screen
    // already on display.
    if (presented == self || presented->presenting_.lock() || presented->isOnDisplay()) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1 is on display already and cannot be presented").arg(describe(*presented));
        return false;
    }
    auto presenterView = presenter.view();
    auto place = sharedView(presenterView->superview());
    if (!place) {
        qCWarning(lcUi).noquote() << QStringLiteral("%1 cannot present %2: its view is in no view tree")
                                         .arg(describe(presenter), describe(*presented));
        return false;
    }

    const ModalPresentationStyle style = presented->modalPresentationStyle();
    std::shared_ptr<View> container = place;
    QRectF finalFrame = presenterView->frame();
    // A full-screen presentation uses the root of the view tree as its container and that root's
    // bounds as the frame. Any other style covers the presenter's own frame inside the presenter's
    // superview.
    if (style == ModalPresentationStyle::FullScreen) {
        View* top = place.get();
        while (top->superview())
            top = top->superview();
        container = sharedView(top);
        if (!container) {
            qCWarning(lcUi) << "cannot present: the view tree's root is not held by a shared pointer";
            return false;
        }
        finalFrame = container->bounds();
    }

    auto record = std::make_shared<PresentationRecord>();
    record->style = style;
    record->container = container;
    record->beingPresented = true;
    // The links and the record are set before any appearance call, so those calls already see the
    // screen as presented.
    presenter.presented_ = presented;
    presented->presenting_ = self;
    presented->presentation_ = record;

    auto toView = presented->view();
    toView->setFrame(finalFrame);
    // This flag decides whether the presenter gets appearance calls, both when the transition
    // completes and when it is called off. It is true only for styles that hide the presenter
    // while the presenter is on display.
    const bool presenterDisappears = record->hidesPresenter() && presenter.isOnDisplay();
    if (presenterDisappears)
        presenter.viewWillDisappear(animated);
    presented->viewWillAppear(animated);

    auto context = std::make_shared<TransitionContext>(container, self, presented, true, animated);
    context->setFrames(presenterView->frame(), presenterView->frame(), finalFrame, finalFrame);
    presenter.transition_ = context;
    std::weak_ptr<TransitionContext> weakContext = context;
    std::weak_ptr<View> placeBefore = place;
    // The presenter's parent and index are taken before the transition starts, so a called-off
    // presentation can put the presenter's view back where it was.
    const std::size_t indexBefore = indexIn(*place, presenterView.get());
    // The finisher captures the context weakly, because the context itself owns the finisher.
    context->setFinisher([weakContext, presenterDisappears, animated, placeBefore, indexBefore](bool didComplete) {
        if (auto running = weakContext.lock())
            finishPresentation(*running, presenterDisappears, animated, placeBefore, indexBefore, didComplete);
    });
    if (completion) {
        // The completion runs only when the transition finished without being called off.
        context->whenFinished([weakContext, completion] {
            auto finished = weakContext.lock();
            if (finished && !finished->transitionWasCancelled())
                completion();
        });
    }

    if (!animated) {
        // Without animation the transition completes synchronously, so finishPresentation has run
        // before present returns.
        context->completeTransition(true);
        return true;
    }
    std::shared_ptr<TransitionAnimator> animator;
    if (auto delegate = presented->transitioningDelegate())
        animator = delegate->animationControllerForPresentedController(presented, self, self);
    if (!animator)
        animator = std::make_shared<CoverVerticalAnimator>();
    context->setAnimator(animator);
    context->startWatchdog(animator->transitionDuration(*context) + completionGrace);
    animator->animateTransition(context);
    return true;
}

void PresentationController::finishPresentation(TransitionContext& context, bool presenterDisappears, bool animated,
                                                std::weak_ptr<View> presenterPlace, std::size_t presenterIndex,
                                                bool didComplete)
{
    auto presenter = context.fromScreen();
    auto presented = context.toScreen();
    // Clears the presenter's transition only if no later transition has replaced this one.
    if (presenter->transition_.get() == &context)
        presenter->transition_.reset();
    auto record = presented->presentation_;
    auto container = context.containerView();
    auto toView = presented->view();
    auto presenterView = presenter->view();

    if (didComplete && record) {
        record->beingPresented = false;
        // If the animator did not put the presented view into the container, it goes on top for
        // full screen or when the presenter is elsewhere; otherwise it goes directly above the
        // presenter.
        if (toView->superview() != container.get()) {
            if (record->style == ModalPresentationStyle::FullScreen || presenterView->superview() != container.get())
                container->addSubview(toView);
            else
                container->insertSubviewAbove(toView, presenterView.get());
        }
        // Styles that hide the presenter remove its view and record its parent and index, which
        // isAttached and finishDismissal later rely on.
        if (record->hidesPresenter()) {
            if (View* place = presenterView->superview()) {
                record->presenterPlace = place->weak_from_this();
                record->presenterIndex = indexIn(*place, presenterView.get());
                record->presenterRemoved = true;
                presenterView->removeFromSuperview();
            }
        }
        // A screen appears laid out, animated or not: what it does on appearing may read the
        // frames of its views.
        toView->layoutIfNeeded();
        if (presenterDisappears)
            presenter->viewDidDisappear(animated);
        presented->viewDidAppear(animated);
        return;
    }

    // Called off: back to how it was before the presentation began.
    if (toView->superview())
        toView->removeFromSuperview();
    putBack(presenterView, presenterPlace, presenterIndex);
    if (presenter->presented_ == presented)
        presenter->presented_.reset();
    presented->presenting_.reset();
    presented->presentation_.reset();
    presented->viewWillDisappear(animated);
    if (presenterDisappears)
        presenter->viewWillAppear(animated);
    presented->viewDidDisappear(animated);
    if (presenterDisappears)
        presenter->viewDidAppear(animated);
}

void PresentationController::dismiss(Screen& screen, bool animated, std::function<void()> completion)
{
    // The presenter is the screen itself when it presents something, otherwise the screen that
    // presents it. Example: A presents B and B presents C. Both dismiss(B) and dismiss(C) give
    // presenter B and chain [C].
    std::shared_ptr<Screen> presenter = screen.presented_ ? screen.weak_from_this().lock() : screen.presenting_.lock();
    if (!presenter)
        return;
    // If any screen from the presenter up has a transition under way, dismiss waits for it. The
    // retry runs only if the presenter still presents something then.
    for (Screen* link = presenter.get(); link; link = link->presented_.get()) {
        if (link->transition_ && !link->transition_->isComplete()) {
            std::weak_ptr<Screen> weakPresenter = presenter;
            link->transition_->whenFinished([weakPresenter, animated, completion] {
                auto again = weakPresenter.lock();
                if (again && again->presented_)
                    again->dismiss(animated, completion);
            });
            return;
        }
    }

    std::vector<std::shared_ptr<Screen>> chain;  // from the screen the presenter presents upwards
    for (auto link = presenter->presented_; link; link = link->presented_)
        chain.push_back(link);
    if (chain.empty())
        return;
    auto top = chain.back();
    std::vector<std::weak_ptr<Screen>> chainRefs(chain.begin(), chain.end());
    std::vector<std::weak_ptr<Screen>> disappearing;  // the topmost first
    // Only screens on display now get disappear calls, topmost first; every screen in the chain is
    // marked as being dismissed.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->isOnDisplay())
            disappearing.push_back(*it);
        if ((*it)->presentation_)
            (*it)->presentation_->beingDismissed = true;
    }
    // The presenter reappears only when it is off display but still attached, which is the case
    // when a hiding style took its view out.
    const bool presenterAppears = !presenter->isOnDisplay() && isAttached(*presenter);
    for (const auto& weakScreen : disappearing)
        weakScreen.lock()->viewWillDisappear(animated);
    if (presenterAppears)
        presenter->viewWillAppear(animated);

    std::shared_ptr<View> container;
    if (top->presentation_)
        container = top->presentation_->container.lock();
    // If the top screen's recorded container has gone, the top view's current superview is used
    // instead.
    if (!container)
        container = sharedView(top->view()->superview());
    auto context = std::make_shared<TransitionContext>(container, top, presenter, false, animated);
    const QRectF presenterFrame = presenter->view()->frame();
    context->setFrames(top->view()->frame(), QRectF(), presenterFrame, presenterFrame);
    presenter->transition_ = context;
    std::weak_ptr<TransitionContext> weakContext = context;
    context->setFinisher([weakContext, chainRefs, disappearing, presenterAppears, animated](bool didComplete) {
        if (auto running = weakContext.lock())
            finishDismissal(*running, chainRefs, disappearing, presenterAppears, animated, didComplete);
    });
    if (completion) {
        context->whenFinished([weakContext, completion] {
            auto finished = weakContext.lock();
            if (finished && !finished->transitionWasCancelled())
                completion();
        });
    }

    // With no container at all, the dismissal completes at once, without animation.
    if (!animated || !container) {
        context->completeTransition(true);
        return;
    }
    std::shared_ptr<TransitionAnimator> animator;
    if (auto delegate = top->transitioningDelegate())
        animator = delegate->animationControllerForDismissedController(top);
    if (!animator)
        animator = std::make_shared<CoverVerticalAnimator>();
    context->setAnimator(animator);
    context->startWatchdog(animator->transitionDuration(*context) + completionGrace);
    animator->animateTransition(context);
}

void PresentationController::finishDismissal(TransitionContext& context, const std::vector<std::weak_ptr<Screen>>& chainRefs,
                                             const std::vector<std::weak_ptr<Screen>>& disappearingRefs,
                                             bool presenterAppears, bool animated, bool didComplete)
{
    // In a dismissal the context's from-screen is the top of the chain and its to-screen is the
    // presenter.
    auto presenter = context.toScreen();
    auto top = context.fromScreen();
    if (presenter->transition_.get() == &context)
        presenter->transition_.reset();
    std::vector<std::shared_ptr<Screen>> chain;
    // Screens freed since dismiss began are dropped from both lists.
    for (const auto& weakScreen : chainRefs) {
        if (auto screen = weakScreen.lock())
            chain.push_back(screen);
    }
    std::vector<std::shared_ptr<Screen>> disappearing;
    for (const auto& weakScreen : disappearingRefs) {
        if (auto screen = weakScreen.lock())
            disappearing.push_back(screen);
    }
    for (const auto& screen : chain) {
        if (screen->presentation_)
            screen->presentation_->beingDismissed = false;
    }
    auto presenterView = presenter->view();
    // Only the first presentation in the chain can have taken the presenter's view out, so only
    // its record is checked.
    auto firstRecord = chain.empty() ? nullptr : chain.front()->presentation_;
    const bool presenterWasTakenOut = firstRecord && firstRecord->presenterRemoved;

    if (didComplete) {
        if (presenterWasTakenOut) {
            // The presenter's view returns only if its chain is still attached; otherwise any copy
            // of it an animator re-added is removed.
            if (isAttached(*presenter))
                putBack(presenterView, firstRecord->presenterPlace, firstRecord->presenterIndex);
            else if (presenterView->superview())
                presenterView->removeFromSuperview();  // the animator brought back a view that has no place any more
        }
        // Views are removed from the top of the chain downwards.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->isViewLoaded() && (*it)->view()->superview())
                (*it)->view()->removeFromSuperview();
        }
        // Every link and record in the chain is cleared, so the presenter may present again.
        presenter->presented_.reset();
        for (const auto& screen : chain) {
            screen->presenting_.reset();
            screen->presented_.reset();
            screen->presentation_.reset();
        }
        for (const auto& screen : disappearing)
            screen->viewDidDisappear(animated);
        if (presenterAppears) {
            // The presenter is laid out before viewDidAppear, for the same reason as in
            // finishPresentation.
            presenterView->layoutIfNeeded();
            presenter->viewDidAppear(animated);
        }
        return;
    }

    // Called off: the dismissed screens stay as they were.
    if (presenterWasTakenOut && presenterView->superview())
        presenterView->removeFromSuperview();
    if (auto topView = top->view(); !topView->superview()) {
        if (auto container = context.containerView())
            container->addSubview(topView);
    }
    for (const auto& screen : disappearing)
        screen->viewWillAppear(animated);
    if (presenterAppears)
        presenter->viewWillDisappear(animated);
    for (const auto& screen : disappearing)
        screen->viewDidAppear(animated);
    if (presenterAppears)
        presenter->viewDidDisappear(animated);
}

} // namespace platform::ui
