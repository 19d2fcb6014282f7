/*
 * Runs the state machine shared by the gesture recognisers. handleTouches tracks the touches and
 * passes each batch to the subclass's touchesBegan, touchesMoved, touchesEnded and
 * touchesCancelled hooks, and those hooks answer by calling setState. When a gesture leaves
 * Possible, setState checks shouldBegin, the requireToFail dependency and the dispatcher's
 * permission; applyState then records the state, runs the actions and reports recognition and
 * finishing to the TouchDispatcher. resetIfDone returns the recogniser to Possible and calls the
 * subclass's reset, but only once it has finished and has no touches left, or when forced. The
 * View part keeps the view's list and the recogniser's view pointer in step.
 */
#include "platform/ui/input/GestureRecognizer.h"

#include "platform/ui/input/TouchDispatcher.h"
#include "platform/ui/view/View.h"

#include <algorithm>

namespace platform::ui {

GestureRecognizer::GestureRecognizer(Action action)
{
    // Null actions are dropped, so runActions can call each stored action without checking it.
    if (action)
        actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action)
{
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled)
{
    // Setting the same value does nothing.
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Disabling cancels a gesture that has begun, drops its touches and forces a reset to
    // Possible. Enabling again only sets the flag.
    if (!enabled) {
        if (state_ == GestureState::Began || state_ == GestureState::Changed)
            setState(GestureState::Cancelled);
        touches_.clear();
        resetIfDone(true);
    }
}

QPointF GestureRecognizer::locationInView(const View* view) const
{
    // With no touches the result is (0, 0).
    if (touches_.empty())
        return {};
    QPointF sum;
    for (const auto& touch : touches_)
        sum += touch->locationInView(view);
    // This is the plain mean of the positions. For example, touches at (0,0) and (10,20) give
    // (5,10).
    return sum / double(touches_.size());
}

std::optional<QPointF> GestureRecognizer::windowCentroidWithout(const TouchList& left) const
{
    QPointF sum;
    int count = 0;
    for (const auto& touch : touches_) {
        // Touches are matched by pointer identity. A count of 0 means every tracked touch is in
        // `left`.
        if (std::find(left.begin(), left.end(), touch) != left.end())
            continue;
        sum += touch->windowLocation();
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

QPointF GestureRecognizer::locationOfTouch(int index, const View* view) const
{
    // An index out of range gives (0, 0) rather than failing.
    if (index < 0 || index >= int(touches_.size()))
        return {};
    return touches_[std::size_t(index)]->locationInView(view);
}

bool GestureRecognizer::isTracking(const Touch* touch) const
{
    return std::any_of(touches_.begin(), touches_.end(), [touch](const auto& t) { return t.get() == touch; });
}

void GestureRecognizer::handleTouches(const TouchList& began, const TouchList& moved, const TouchList& ended,
                                      const TouchList& cancelled)
{
    // Holds a strong reference so the recogniser outlives an action or dispatcher call that drops
    // its last owner. shared_from_this requires that the recogniser is owned by a shared_ptr.
    auto self = shared_from_this();
    // New touches are tracked before the hooks run, so numberOfTouches and the centroid already
    // include them inside touchesBegan.
    for (const auto& touch : began) {
        if (!isTracking(touch.get()))
            touches_.push_back(touch);
    }
    if (!enabled_ || isFinished()) {
        // Keeps count of the touches so that it resets once they are all gone.
        for (const auto& list : {ended, cancelled}) {
            for (const auto& touch : list)
                touches_.erase(std::remove(touches_.begin(), touches_.end(), touch), touches_.end());
        }
        return;
    }
    // The hooks run in the order began, moved, ended, cancelled, and each later one is skipped
    // once the gesture has finished. So a batch that ends the gesture in touchesMoved never
    // reaches touchesEnded.
    if (!began.empty())
        touchesBegan(began);
    if (!moved.empty() && !isFinished())
        touchesMoved(moved);
    if (!ended.empty() && !isFinished())
        touchesEnded(ended);
    if (!cancelled.empty() && !isFinished())
        touchesCancelled(cancelled);
    // Ended and cancelled touches leave the list only after the hooks have run, so touchesEnded
    // still counts them in numberOfTouches and the centroid.
    for (const auto& list : {ended, cancelled}) {
        for (const auto& touch : list)
            touches_.erase(std::remove(touches_.begin(), touches_.end(), touch), touches_.end());
    }
}

void GestureRecognizer::touchesCancelled(const TouchList& touches)
{
    Q_UNUSED(touches);
    // A gesture that has begun is cancelled; one still in Possible fails.
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::resetIfDone(bool force)
{
    // Without force, only a finished recogniser with no touches left and no parked state is reset.
    if (state_ == GestureState::Possible && !force)
        return;
    if (!force && (!isFinished() || !touches_.empty()))
        return;
    if (waitingState_ && !force)
        return;
    state_ = GestureState::Possible;
    waitingState_.reset();
    // Only a forced reset has touches left to drop; otherwise the list is already empty.
    if (force)
        touches_.clear();
    reset();
}

bool GestureRecognizer::canRunAlongside(GestureRecognizer& other)
{
    // Either side's callback may allow it. With neither set, the answer is false.
    return (simultaneous_ && simultaneous_(*this, other)) || (other.simultaneous_ && other.simultaneous_(other, *this));
}

void GestureRecognizer::preventedBy(GestureRecognizer& other)
{
    Q_UNUSED(other);
    // Calls applyState directly, so shouldBegin, the dependency and the dispatcher are not
    // consulted. A finished recogniser is left as it is.
    if (state_ == GestureState::Possible)
        applyState(GestureState::Failed);
    else if (state_ == GestureState::Began || state_ == GestureState::Changed)
        applyState(GestureState::Cancelled);
}

void GestureRecognizer::dependencyFinished(bool recognised)
{
    // Acts only when setState parked a state while waiting.
    if (!waitingState_)
        return;
    const GestureState wanted = *waitingState_;
    waitingState_.reset();
    // If the other recogniser was recognised, this one fails. Otherwise the parked state goes
    // through setState again, which repeats the shouldBegin and dispatcher checks.
    if (recognised) {
        applyState(GestureState::Failed);
        return;
    }
    setState(wanted);
}

void GestureRecognizer::setState(GestureState state)
{
    // A finished state stays until resetIfDone.
    if (isFinished())
        return;
    if (state == state_) {
        // A continuous gesture reports each further change.
        if (state == GestureState::Changed)
            runActions();
        return;
    }
    // Only the step from Possible to Began (continuous) or Ended (discrete) counts as recognition
    // and passes through the checks below.
    const bool leavingPossible = state_ == GestureState::Possible
        && (state == GestureState::Began || state == GestureState::Ended);
    if (leavingPossible) {
        if (shouldBegin_ && !shouldBegin_(*this)) {
            applyState(GestureState::Failed);
            return;
        }
        // The recogniser this one depends on is still undecided, so the target state is parked
        // until dependencyFinished settles it. A dependency on the recogniser itself is ignored.
        if (auto other = mustFail_.lock(); other && other.get() != this && !other->isFinished()
            && other->state() == GestureState::Possible) {
            waitingState_ = state;  // decided when the other one is
            return;
        }
        // The dependency has already been recognised, so this gesture fails.
        if (auto other = mustFail_.lock(); other && other->state() == GestureState::Ended) {
            applyState(GestureState::Failed);
            return;
        }
        // The final check is the dispatcher's verdict; a refusal fails the gesture.
        if (!TouchDispatcher::mayRecognize(*this)) {
            applyState(GestureState::Failed);
            return;
        }
    }
    applyState(state);
}

void GestureRecognizer::applyState(GestureState state)
{
    const GestureState before = state_;
    state_ = state;
    // Keeps the recogniser alive while the actions and the dispatcher run, since either may remove
    // it from its view.
    auto self = shared_from_this();
    // Recognition is reported only when leaving Possible.
    const bool recognised = before == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (recognised)
        TouchDispatcher::recognized(*this);
    // Actions run for Began, Changed and Ended, and for Cancelled only if the gesture had left
    // Possible. Failed never runs them.
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended
        || (state == GestureState::Cancelled && before != GestureState::Possible))
        runActions();
    if (state == GestureState::Failed || state == GestureState::Ended || state == GestureState::Cancelled)
        TouchDispatcher::finished(*this, state == GestureState::Ended || (state == GestureState::Cancelled && before != GestureState::Possible));
    // Resets at once only when no touches remain. With fingers still down, the recogniser stays
    // finished.
    if (touches_.empty())
        resetIfDone();
}

void GestureRecognizer::runActions()
{
    // Loops over a copy so that an action calling addAction cannot invalidate the iteration.
    auto actions = actions_;
    for (auto& action : actions)
        action(*this);
}

// View's side

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    // A null recogniser is ignored, one attached to another view is moved here, and adding it
    // twice keeps a single entry.
    if (!recognizer)
        return;
    if (recognizer->view() && recognizer->view() != this)
        recognizer->view()->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(recognizer);
    recognizer->attachTo(this);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (found == gestureRecognizers_.end())
        return;
    recognizer->attachTo(nullptr);
    gestureRecognizers_.erase(found);
}

} // namespace platform::ui
