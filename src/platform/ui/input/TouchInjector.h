#pragma once

#include "platform/ui/input/Touch.h"

#include <QPointF>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform::ui {

class View;
class Window;

// Puts fingers on a window: down, move, up and cancel, one finger or several at once, in window
// coordinates. Everything goes through Window::sendTouches, the path the window host uses for
// the mouse and the touch screen. Tests drive gestures with it; time between steps passes only
// through the clock advance they give (a TestLoop's advance), or not at all.
class TouchInjector {
public:
    explicit TouchInjector(std::shared_ptr<Window> window);
    ~TouchInjector();

    TouchInjector(const TouchInjector&) = delete;
    TouchInjector& operator=(const TouchInjector&) = delete;

    // How the injector lets time pass between the steps of the gestures below.
    void setClockAdvance(std::function<void(double seconds)> advance) { advance_ = std::move(advance); }

    void down(int finger, const QPointF& point);
    void move(int finger, const QPointF& point);
    void up(int finger);
    void cancel(int finger);
    // Several fingers in one event.
    void down(const std::vector<std::pair<int, QPointF>>& fingers);
    void move(const std::vector<std::pair<int, QPointF>>& fingers);
    void up(const std::vector<int>& fingers);
    void cancelAll();

    bool isDown(int finger) const { return touches_.count(finger) != 0; }

    // Gestures built from the steps: `fingers` fingers side by side, 20 points apart.
    void tap(const QPointF& point, int fingers = 1);
    // Taps the centre of a view in a window.
    void tap(const View& view);
    void press(const QPointF& point, double seconds, int fingers = 1);
    // From `from` to `to` in `steps` moves spread over `seconds`, then up.
    void drag(const QPointF& from, const QPointF& to, double seconds = 0.2, int steps = 10, int fingers = 1);

    static QPointF centreInWindow(const View& view);

private:
    std::vector<std::pair<int, QPointF>> spread(const QPointF& point, int fingers) const;
    void send(const TouchList& touches);
    void wait(double seconds);

    std::shared_ptr<Window> window_;
    std::map<int, std::shared_ptr<Touch>> touches_;
    std::function<void(double)> advance_;
};

} // namespace platform::ui
