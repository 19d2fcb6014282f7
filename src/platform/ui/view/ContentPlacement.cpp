/*
 * Works out the rectangle that content of a given size takes inside bounds. A view's content mode
 * is first turned into the matching layer gravity, so both kinds of placement share one code path.
 * Resize returns the bounds, the two aspect gravities scale uniformly around the centre, and every
 * other gravity keeps the content's size and moves it to the centre, an edge or a corner.
 */
#include "platform/ui/view/ContentPlacement.h"

#include <algorithm>

namespace platform::ui {

namespace {

ContentsGravity gravityFor(ContentMode mode)
{
    switch (mode) {
    case ContentMode::ScaleToFill:
    // Redraw is placed the same way as ScaleToFill: stretched over the bounds.
    case ContentMode::Redraw: return ContentsGravity::Resize;
    case ContentMode::ScaleAspectFit: return ContentsGravity::ResizeAspect;
    case ContentMode::ScaleAspectFill: return ContentsGravity::ResizeAspectFill;
    case ContentMode::Center: return ContentsGravity::Center;
    case ContentMode::Top: return ContentsGravity::Top;
    case ContentMode::Bottom: return ContentsGravity::Bottom;
    case ContentMode::Left: return ContentsGravity::Left;
    case ContentMode::Right: return ContentsGravity::Right;
    case ContentMode::TopLeft: return ContentsGravity::TopLeft;
    case ContentMode::TopRight: return ContentsGravity::TopRight;
    case ContentMode::BottomLeft: return ContentsGravity::BottomLeft;
    case ContentMode::BottomRight: return ContentsGravity::BottomRight;
    }
    // Reached only by a value outside the listed modes.
    return ContentsGravity::Resize;
}

} // namespace

QRectF placeContent(ContentMode mode, const QSizeF& size, const QRectF& bounds)
{
    return placeContent(gravityFor(mode), size, bounds);
}

QRectF placeContent(ContentsGravity gravity, const QSizeF& size, const QRectF& bounds)
{
    // An empty size gives an empty rect, which also keeps the divisions below from dividing by
    // zero.
    if (size.isEmpty())
        return {};
    switch (gravity) {
    case ContentsGravity::Resize:
        return bounds;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        const double sx = bounds.width() / size.width(), sy = bounds.height() / size.height();
        // Size 200x100 in 100x100 bounds gives sx 0.5 and sy 1. Fit takes 0.5, giving 100x50 with
        // 25 above and below. Fill takes 1, giving 200x100 that spills 50 past each side.
        const double s = gravity == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF scaled = size * s;
        return QRectF(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    }
    default:
        break;
    }
    // Both axes start centred, and each case below overrides only the axes it pins. Center falls
    // to the default and stays centred: for 20x10 in (0,0,100,50), Top gives (40,0).
    double x = bounds.center().x() - size.width() / 2;
    double y = bounds.center().y() - size.height() / 2;
    switch (gravity) {
    case ContentsGravity::Top: y = bounds.top(); break;
    case ContentsGravity::Bottom: y = bounds.bottom() - size.height(); break;
    case ContentsGravity::Left: x = bounds.left(); break;
    case ContentsGravity::Right: x = bounds.right() - size.width(); break;
    case ContentsGravity::TopLeft: x = bounds.left(); y = bounds.top(); break;
    case ContentsGravity::TopRight: x = bounds.right() - size.width(); y = bounds.top(); break;
    case ContentsGravity::BottomLeft: x = bounds.left(); y = bounds.bottom() - size.height(); break;
    case ContentsGravity::BottomRight: x = bounds.right() - size.width(); y = bounds.bottom() - size.height(); break;
    default: break;
    }
    return QRectF(QPointF(x, y), size);
}

} // namespace platform::ui
