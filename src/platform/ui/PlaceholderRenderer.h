#pragma once

class QPainter;

namespace platform::ui {

class Window;

// Paints a window's views plainly: each visible view's background colour, subviews over their
// superview, then the root screen's title in the middle. Just enough to see which screen is up
// until the full renderer takes over; nothing else depends on how it draws.
class PlaceholderRenderer {
public:
    static void paint(QPainter& painter, Window& window);
};

} // namespace platform::ui
