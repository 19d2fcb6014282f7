/*
 * Computes where content of a given size lands inside bounds for each content mode.
 */
#include "platform/ui/ContentPlacement.h"

#include <algorithm>

namespace platform::ui {

QRectF placeContent(ContentMode mode, const QSizeF& size, const QRectF& bounds)
{
    // An empty size gives a null rectangle and keeps the scale factors below from dividing by
    // zero.
    if (size.isEmpty())
        return {};
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Example: 200x100 content in 100x100 bounds at the origin gives sx 0.5 and sy 1. Fit
        // takes 0.5, giving 100x50 at y 25; fill takes 1, giving 200x100 at x -50.
        const double sx = bounds.width() / size.width(), sy = bounds.height() / size.height();
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF scaled = size * s;
        return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    }
    default:
        break;
    }
    // Unscaled content starts centred; each edge mode moves one axis and each corner mode both,
    // while any other mode stays centred.
    double x = bounds.center().x() - size.width() / 2;
    double y = bounds.center().y() - size.height() / 2;
    switch (mode) {
    case ContentMode::Top: y = bounds.top(); break;
    case ContentMode::Bottom: y = bounds.bottom() - size.height(); break;
    case ContentMode::Left: x = bounds.left(); break;
    case ContentMode::Right: x = bounds.right() - size.width(); break;
    case ContentMode::TopLeft: x = bounds.left(); y = bounds.top(); break;
    case ContentMode::TopRight: x = bounds.right() - size.width(); y = bounds.top(); break;
    case ContentMode::BottomLeft: x = bounds.left(); y = bounds.bottom() - size.height(); break;
    case ContentMode::BottomRight: x = bounds.right() - size.width(); y = bounds.bottom() - size.height(); break;
    default: break;
    }
    return QRectF(QPointF(x, y), size);
}

} // namespace platform::ui
