/*
 * Drives Window::sendTouches from tests. One Touch object is kept per finger id in touches_ and
 * reused through its moves, so the dispatcher sees the same pointer for the whole touch; each call
 * sends its touches as one batch. The gesture helpers compose down, wait and up, and wait lets
 * time pass only when a clock advance has been set.
 */
#include "platform/ui/input/TouchInjector.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/window/Window.h"

namespace platform::ui {

TouchInjector::TouchInjector(std::shared_ptr<Window> window)
    : window_(std::move(window))
{
}

TouchInjector::~TouchInjector()
{
    // Fingers still down are sent as cancelled, so the window sees every injected touch end.
    cancelAll();
}

void TouchInjector::send(const TouchList& touches)
{
    // Empty batches are not sent, e.g. up for fingers that are not down.
    if (window_ && !touches.empty())
        window_->sendTouches(touches);
}

void TouchInjector::wait(double seconds)
{
    if (advance_ && seconds > 0)
        advance_(seconds);
}

void TouchInjector::down(const std::vector<std::pair<int, QPointF>>& fingers)
{
    TouchList touches;
    const double now = MainLoop::nowSeconds();
    for (const auto& [finger, point] : fingers) {
        // A finger already down is not restarted; its existing Touch stays the one the dispatcher
        // has recorded.
        if (touches_.count(finger))
            continue;  // already down
        auto touch = std::make_shared<Touch>(finger, point, now, window_.get());
        touches_[finger] = touch;
        touches.push_back(touch);
    }
    send(touches);
}

void TouchInjector::move(const std::vector<std::pair<int, QPointF>>& fingers)
{
    TouchList touches;
    const double now = MainLoop::nowSeconds();
    for (const auto& [finger, point] : fingers) {
        auto found = touches_.find(finger);
        if (found == touches_.end())
            continue;
        // moveTo keeps the old location as previous, so views can read the step of this move.
        found->second->moveTo(point, now, TouchPhase::Moved);
        touches.push_back(found->second);
    }
    send(touches);
}

void TouchInjector::up(const std::vector<int>& fingers)
{
    TouchList touches;
    const double now = MainLoop::nowSeconds();
    for (int finger : fingers) {
        auto found = touches_.find(finger);
        if (found == touches_.end())
            continue;
        // Lifts in place at the last location; removing it from the map lets the same id come down
        // again as a new Touch.
        found->second->moveTo(found->second->windowLocation(), now, TouchPhase::Ended);
        touches.push_back(found->second);
        touches_.erase(found);
    }
    send(touches);
}

void TouchInjector::down(int finger, const QPointF& point)
{
    down(std::vector<std::pair<int, QPointF>>{{finger, point}});
}

void TouchInjector::move(int finger, const QPointF& point)
{
    move(std::vector<std::pair<int, QPointF>>{{finger, point}});
}

void TouchInjector::up(int finger)
{
    up(std::vector<int>{finger});
}

void TouchInjector::cancel(int finger)
{
    auto found = touches_.find(finger);
    if (found == touches_.end())
        return;
    // The shared pointer is copied before erasing, so the touch outlives its map entry.
    auto touch = found->second;
    touches_.erase(found);
    touch->moveTo(touch->windowLocation(), MainLoop::nowSeconds(), TouchPhase::Cancelled);
    send({touch});
}

void TouchInjector::cancelAll()
{
    TouchList touches;
    for (auto& [finger, touch] : touches_) {
        touch->moveTo(touch->windowLocation(), MainLoop::nowSeconds(), TouchPhase::Cancelled);
        touches.push_back(touch);
    }
    touches_.clear();
    send(touches);
}

// Finger ids start at 1; e.g. (100, 50) with 3 fingers gives (100, 50), (120, 50) and (140, 50).
std::vector<std::pair<int, QPointF>> TouchInjector::spread(const QPointF& point, int fingers) const
{
    std::vector<std::pair<int, QPointF>> placed;
    for (int i = 0; i < fingers; ++i)
        placed.emplace_back(i + 1, point + QPointF(20.0 * i, 0));
    return placed;
}

void TouchInjector::tap(const QPointF& point, int fingers)
{
    const auto placed = spread(point, fingers);
    down(placed);
    // Without a clock advance the tap takes no time at all.
    wait(0.05);
    std::vector<int> ids;
    for (const auto& entry : placed)
        ids.push_back(entry.first);
    up(ids);
}

QPointF TouchInjector::centreInWindow(const View& view)
{
    return view.convertPointToView(view.bounds().center(), nullptr);
}

void TouchInjector::tap(const View& view)
{
    tap(centreInWindow(view));
}

void TouchInjector::press(const QPointF& point, double seconds, int fingers)
{
    const auto placed = spread(point, fingers);
    down(placed);
    wait(seconds);
    std::vector<int> ids;
    for (const auto& entry : placed)
        ids.push_back(entry.first);
    up(ids);
}

void TouchInjector::drag(const QPointF& from, const QPointF& to, double seconds, int steps, int fingers)
{
    steps = std::max(1, steps);
    down(spread(from, fingers));
    for (int step = 1; step <= steps; ++step) {
        wait(seconds / steps);
        // For example, from (0, 0) to (100, 0) in 10 steps, step 3 moves to (30, 0) after three
        // waits of seconds / 10, and the last step lands exactly on `to`.
        const QPointF point = from + (to - from) * (double(step) / steps);
        move(spread(point, fingers));
    }
    std::vector<int> ids;
    // Lifts ids 1 to `fingers`, the ids spread gave out.
    for (int i = 0; i < fingers; ++i)
        ids.push_back(i + 1);
    up(ids);
}

} // namespace platform::ui
