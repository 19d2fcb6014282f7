#pragma once

#include "platform/ui/window/Window.h"

#include <QImage>
#include <QString>

#include <memory>

class QWindow;

namespace platform::ui {

class AccessibleWindow;
class TouchInjector;

// Shows a window on the machine's screen: a Qt raster window the size of the device's screen in
// points that paints the view tree with the renderer (offscreen under QT_QPA_PLATFORM=offscreen),
// repaints when the tree changes and while anything animates, and turns the mouse (one finger,
// two with Ctrl held), a touchpad's two-finger scroll (two fingers) and touch-screen points (one
// finger each) into touches for the views and gesture recognisers.
// Its accessibility elements are published through Qt's accessibility (AccessibleWindow).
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
    // What the desktop's assistive technology is told about the window.
    AccessibleWindow& accessible() const { return *accessible_; }
    // Schedules a repaint of the whole window.
    void update();

    // The window as it would be painted now, at `scale` pixels per point.
    QImage snapshot(double scale = 1.0) const;
    // The same, written as a PNG file; false when it cannot be written.
    bool saveSnapshot(const QString& path, double scale = 1.0) const;

private:
    class Surface;

    std::shared_ptr<Window> window_;
    std::unique_ptr<TouchInjector> input_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<AccessibleWindow> accessible_;
};

} // namespace platform::ui
