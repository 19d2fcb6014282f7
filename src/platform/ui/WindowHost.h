#pragma once

#include "platform/ui/Window.h"

#include <QImage>

#include <memory>

class QWindow;

namespace platform::ui {

// Shows a window on the machine's screen: a Qt window the size of the device's screen in points
// that paints the view tree (offscreen under QT_QPA_PLATFORM=offscreen). Repaints when the view
// tree says it changed.
class WindowHost {
public:
    explicit WindowHost(std::shared_ptr<Window> window);
    ~WindowHost();

    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    std::shared_ptr<Window> window() const { return window_; }
    QWindow* qtWindow() const;

    void show();
    void hide();
    bool isVisible() const;
    // Schedules a repaint.
    void update();

    // The window as it would be painted now, at `scale` pixels per point.
    QImage snapshot(double scale = 1.0) const;

private:
    class Surface;

    std::shared_ptr<Window> window_;
    std::unique_ptr<Surface> surface_;
};

} // namespace platform::ui
