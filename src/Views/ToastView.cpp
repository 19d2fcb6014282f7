/*
 * Draws the toast as one painter path: a rounded box inset inside the bounds, plus an optional
 * triangle on the arrow's side. Each setter stores its value and asks for a redraw, so the path is
 * always rebuilt from the current flags at draw time. drawnArea widens the area the view reports
 * as drawn so that it also covers the path.
 */
#include "Views/ToastView.h"

#include <QPainter>
#include <QPen>

using namespace platform::ui;

namespace {
constexpr double cornerRadius = 5;
constexpr double arrowHalfBase = 10;
constexpr double arrowLength = 11;
// One point more than the arrow's length, so the tip stays a point inside the bounds.
constexpr double arrowBand = arrowLength + 1;
} // namespace

ToastView::ToastView(const QRectF& frame)
    : View(frame)
{
}

void ToastView::setFillColor(std::int32_t color)
{
    fillColor_ = color;
    setNeedsDisplay();
}

void ToastView::setIsArrow(bool arrow)
{
    isArrow_ = arrow;
    setNeedsDisplay();
}

void ToastView::setIsArrowDown(bool down)
{
    isArrowDown_ = down;
    setNeedsDisplay();
}

void ToastView::setIsRight(bool right)
{
    isRight_ = right;
    setNeedsDisplay();
}

QPainterPath ToastView::outlinePath() const
{
    const QRectF area = bounds();
    const double x = area.x(), y = area.y(), width = area.width(), height = area.height();
    // One point free on the three sides without the arrow, the band on the arrow's side.
    const QRectF box(x + 1, isArrowDown_ ? y + 1 : y + arrowBand, width - 2, height - (arrowBand + 1));

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(box, cornerRadius, cornerRadius);
    if (isArrow_) {
        if (isArrowDown_) {
            // For example, with a width of 200 a downward arrow is centred at x 100, or at x 150
            // when isRight is set. An upward arrow always stays centred.
            const double c = x + width / 2 + (isRight_ ? width / 4 : 0);
            path.moveTo(c - arrowHalfBase, box.bottom());
            path.lineTo(c, box.bottom() + arrowLength);
            path.lineTo(c + arrowHalfBase, box.bottom());
        } else {
            const double c = x + width / 2;
            path.moveTo(c - arrowHalfBase, box.top());
            path.lineTo(c, box.top() - arrowLength);
            path.lineTo(c + arrowHalfBase, box.top());
        }
        // The winding fill rule makes the triangle join the box with no seam where the two
        // overlap.
        path.closeSubpath();
    }
    return path;
}

std::optional<QRectF> ToastView::drawnArea(const QRectF& bounds) const
{
    // The path's bounds, grown by a point on each side for antialiasing, are merged with the given
    // bounds.
    return bounds | outlinePath().boundingRect().adjusted(-1, -1, 1, 1);
}

void ToastView::draw(QPainter& painter, const QRectF& rect)
{
    View::draw(painter, rect);
    drawOutlineInContext(painter);
}

void ToastView::drawOutlineInContext(QPainter& painter) const
{
    // Only the low 24 bits are read, and the colour is always opaque. For example, 0x102030 gives
    // RGB (16, 32, 48).
    const QColor fill(int((fillColor_ >> 16) & 0xFF), int((fillColor_ >> 8) & 0xFF), int(fillColor_ & 0xFF));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Filled and stroked in one pass; the stroke is the fill colour at alpha 0, so no outline shows.
    QColor stroke = fill;
    stroke.setAlpha(0);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(fill);
    painter.drawPath(outlinePath());
    painter.restore();
}
