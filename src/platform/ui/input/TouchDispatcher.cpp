/*
 * Keeps per-window state in a static map keyed by window pointer. For each touch still down, a
 * record holds its hit view, the recognisers collected from that view up through its superviews,
 * and whether the touch was cancelled for the view or already delivered to it. dispatch records
 * new touches, gives each recogniser its touches split by phase, delivers what remains to views
 * grouped by view and phase, then drops finished records and resets recognisers. mayRecognize,
 * recognized and finished settle conflicts between recognisers sharing touches, found through a
 * static list of weak pointers.
 */
#include "platform/ui/input/TouchDispatcher.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/window/Window.h"

#include <QLineF>

#include <algorithm>
#include <map>

namespace platform::ui {

namespace {

// One record per touch still down; the view is weak, so a view that is destroyed simply stops
// getting the touch.
struct TouchRecord {
    std::shared_ptr<Touch> touch;
    std::weak_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    // Set once a recogniser that cancels touches in view has taken the touch; from then on the
    // view sees nothing more of it.
    bool cancelledForView = false;
    // Tells recognized whether the view needs touchesCancelled; a view never sent the touch is not
    // sent a cancel.
    bool deliveredToView = false;
};

struct WindowState {
    std::map<const Touch*, TouchRecord> records;
    // Far in the past, so the first touch in a window never continues a run of taps.
    double lastTapEnd = -1e9;
    QPointF lastTapLocation;
    int lastTapCount = 0;
    // A nesting count: each beginIgnoringNewTouches adds one and each endIgnoringNewTouches
    // removes one.
    int ignoringNewTouches = 0;
};

std::map<const Window*, WindowState>& windows()
{
    static std::map<const Window*, WindowState> states;
    return states;
}

// Every recogniser that has seen touches, so that those waiting on another can be told.
std::vector<std::weak_ptr<GestureRecognizer>>& knownRecognizers()
{
    static std::vector<std::weak_ptr<GestureRecognizer>> known;
    return known;
}

void remember(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto& known = knownRecognizers();
    // Expired entries are pruned first so the list does not keep dead recognisers, and a
    // recogniser is added only if absent, so each live one appears once.
    known.erase(std::remove_if(known.begin(), known.end(), [](const auto& weak) { return weak.expired(); }), known.end());
    const bool present = std::any_of(known.begin(), known.end(), [&](const auto& weak) { return weak.lock() == recognizer; });
    if (!present)
        known.push_back(recognizer);
}

// Walks from the hit view up through its superviews, so the deepest view's recognisers come first.
// A control's own recognisers are kept, but once a control has been passed, recognisers higher up
// that yield to controls are skipped; a tap recogniser on a screen behind a button under the
// finger is left out.
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const std::shared_ptr<View>& hit)
{
    std::vector<std::shared_ptr<GestureRecognizer>> found;
    bool passedControl = false;
    for (View* view = hit.get(); view; view = view->superview()) {
        for (const auto& recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled())
                continue;
            if (passedControl && recognizer->yieldsToControls())
                continue;
            found.push_back(recognizer);
            remember(recognizer);
        }
        if (view->isControl())
            passedControl = true;
    }
    return found;
}

// True as soon as any touch tracked by a is also tracked by b.
bool sharesTouches(const GestureRecognizer& a, const GestureRecognizer& b)
{
    for (const auto& touch : a.trackedTouches()) {
        if (b.isTracking(touch.get()))
            return true;
    }
    return false;
}

// The recognisers watching any of the touches `recognizer` watches.
std::vector<std::shared_ptr<GestureRecognizer>> rivalsOf(GestureRecognizer& recognizer)
{
    std::vector<std::shared_ptr<GestureRecognizer>> rivals;
    for (const auto& weak : knownRecognizers()) {
        auto other = weak.lock();
        if (!other || other.get() == &recognizer || !sharesTouches(recognizer, *other))
            continue;
        rivals.push_back(other);
    }
    return rivals;
}

void deliver(View& view, TouchPhase phase, const TouchList& touches)
{
    if (touches.empty())
        return;
    switch (phase) {
    case TouchPhase::Began: view.touchesBegan(touches); break;
    case TouchPhase::Moved:
    // Stationary touches reach views as moves, as they reach recognisers below.
    case TouchPhase::Stationary: view.touchesMoved(touches); break;
    case TouchPhase::Ended: view.touchesEnded(touches); break;
    case TouchPhase::Cancelled: view.touchesCancelled(touches); break;
    }
}

} // namespace

void TouchDispatcher::beginIgnoringNewTouches(const Window& window)
{
    // operator[] creates the window's state when needed, so ignoring can start before any touch
    // arrives.
    ++windows()[&window].ignoringNewTouches;
}

void TouchDispatcher::endIgnoringNewTouches(const Window& window)
{
    auto found = windows().find(&window);
    // Never goes below zero; an end without a matching begin is ignored.
    if (found != windows().end() && found->second.ignoringNewTouches > 0)
        --found->second.ignoringNewTouches;
}

bool TouchDispatcher::isIgnoringNewTouches(const Window& window)
{
    auto found = windows().find(&window);
    return found != windows().end() && found->second.ignoringNewTouches > 0;
}

void TouchDispatcher::dispatch(Window& window, const TouchList& touches)
{
    WindowState& state = windows()[&window];
    const double now = MainLoop::nowSeconds();

    // New touches: hit-test once, count taps, collect the recognisers that will watch them.
    for (const auto& touch : touches) {
        // Null, non-Began and already recorded touches are skipped, so a touch is hit-tested and
        // tap-counted only once.
        if (!touch || touch->phase() != TouchPhase::Began || state.records.count(touch.get()))
            continue;
        // Unrecorded, the touch's later phases are dropped too.
        if (state.ignoringNewTouches > 0)
            continue;
        auto hit = window.hitTest(touch->windowLocation());
        touch->setView(hit);
        // For example, a touch 0.2 s after the last touch ended and 30 points from it gets
        // lastTapCount + 1; one 0.5 s later or 60 points away starts again at 1.
        const bool continuesRun = now - state.lastTapEnd <= multiTapInterval
            && QLineF(state.lastTapLocation, touch->windowLocation()).length() <= multiTapDistance;
        touch->setTapCount(continuesRun ? state.lastTapCount + 1 : 1);
        // The recogniser list is fixed at touch-down; recognisers added to the views later do not
        // see this touch.
        state.records[touch.get()] = TouchRecord{touch, hit, recognizersFor(hit), false, false};
    }

    // The recognisers first, each with its share of the touches sorted by phase.
    struct Share {
        std::shared_ptr<GestureRecognizer> recognizer;
        TouchList began, moved, ended, cancelled;
    };
    std::vector<Share> shares;
    for (const auto& touch : touches) {
        auto found = state.records.find(touch.get());
        if (found == state.records.end())
            continue;
        for (const auto& recognizer : found->second.recognizers) {
            // Shares stay in first-seen order, so recognisers are called in the order of the
            // touches and, within a touch, deepest view first.
            auto share = std::find_if(shares.begin(), shares.end(), [&](const Share& s) { return s.recognizer == recognizer; });
            if (share == shares.end()) {
                shares.push_back({recognizer, {}, {}, {}, {}});
                share = shares.end() - 1;
            }
            switch (touch->phase()) {
            case TouchPhase::Began: share->began.push_back(touch); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: share->moved.push_back(touch); break;
            case TouchPhase::Ended: share->ended.push_back(touch); break;
            case TouchPhase::Cancelled: share->cancelled.push_back(touch); break;
            }
        }
    }
    for (auto& share : shares) {
        // A recogniser whose view is gone is not called but is still offered a reset at the end.
        if (share.recognizer->view())
            share.recognizer->handleTouches(share.began, share.moved, share.ended, share.cancelled);
    }

    // Then the views, each with the touches still theirs.
    struct ViewShare {
        std::shared_ptr<View> view;
        TouchPhase phase;
        TouchList touches;
    };
    std::vector<ViewShare> viewShares;
    for (const auto& touch : touches) {
        auto found = state.records.find(touch.get());
        // Recognisers ran first, so one that cancelled the touch during this same dispatch already
        // keeps it from the view here.
        if (found == state.records.end() || found->second.cancelledForView)
            continue;
        auto view = found->second.view.lock();
        if (!view)
            continue;
        const TouchPhase phase = touch->phase();
        auto share = std::find_if(viewShares.begin(), viewShares.end(),
                                  [&](const ViewShare& s) { return s.view == view && s.phase == phase; });
        if (share == viewShares.end())
            viewShares.push_back({view, phase, {touch}});
        else
            share->touches.push_back(touch);
        // Once marked, a later cancel by a recogniser sends this view touchesCancelled for the
        // touch.
        found->second.deliveredToView = true;
    }
    for (auto& share : viewShares)
        deliver(*share.view, share.phase, share.touches);

    // Touches that are over leave; recognisers done with theirs start afresh.
    for (const auto& touch : touches) {
        if (touch->phase() != TouchPhase::Ended && touch->phase() != TouchPhase::Cancelled)
            continue;
        if (touch->phase() == TouchPhase::Ended) {
            // Any ended touch, tap or not, becomes the anchor for counting the next tap.
            state.lastTapEnd = now;
            state.lastTapLocation = touch->windowLocation();
            state.lastTapCount = touch->tapCount();
        }
        // Erased only after recognisers and views have run, so recognized calls made during this
        // dispatch still find the record.
        state.records.erase(touch.get());
    }
    for (auto& share : shares)
        share.recognizer->resetIfDone();
}

void TouchDispatcher::forget(Window* window)
{
    // Drops the window's records and tap history; no touch is sent a cancel.
    windows().erase(window);
}

bool TouchDispatcher::mayRecognize(GestureRecognizer& recognizer)
{
    for (const auto& other : rivalsOf(recognizer)) {
        // Only a rival in Began or Changed blocks, and only when this recogniser cannot run
        // alongside it; rivals still Possible or already finished do not.
        const bool holding = other->state() == GestureState::Began || other->state() == GestureState::Changed;
        if (holding && !recognizer.canRunAlongside(*other))
            return false;
    }
    return true;
}

void TouchDispatcher::recognized(GestureRecognizer& recognizer)
{
    for (const auto& other : rivalsOf(recognizer)) {
        // A rival waiting on this recogniser hears the outcome through finished instead of being
        // prevented here.
        if (other->waitsFor() == &recognizer)
            continue;  // told through finished()
        if (!recognizer.canRunAlongside(*other))
            other->preventedBy(recognizer);
    }
    if (!recognizer.cancelsTouchesInView())
        return;
    for (const auto& touch : recognizer.trackedTouches()) {
        auto stateIt = windows().find(touch->window());
        if (stateIt == windows().end())
            continue;
        auto found = stateIt->second.records.find(touch.get());
        if (found == stateIt->second.records.end() || found->second.cancelledForView)
            continue;
        found->second.cancelledForView = true;
        // A touch the view never received is only marked, so the view never sees a cancel without
        // a begin.
        if (!found->second.deliveredToView)
            continue;
        if (auto view = found->second.view.lock())
            view->touchesCancelled({touch});
    }
}

void TouchDispatcher::finished(GestureRecognizer& recognizer, bool recognised)
{
    // Waiting recognisers are collected first and told afterwards, so nothing called from
    // dependencyFinished runs while knownRecognizers is being walked.
    std::vector<std::shared_ptr<GestureRecognizer>> waiting;
    for (const auto& weak : knownRecognizers()) {
        auto other = weak.lock();
        if (other && other->waitsFor() == &recognizer)
            waiting.push_back(other);
    }
    for (auto& other : waiting)
        other->dependencyFinished(recognised);
}

} // namespace platform::ui
