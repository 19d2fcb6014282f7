/*
 * Implements a fixed-size switch whose track is drawn by draw and whose round thumb is a separate
 * layer placed by setOn. setOn moves the thumb between the two ends, with or without animation,
 * and asks for a redraw so the track colour follows. Only a completed tap in endTracking both
 * flips the switch and sends ValueChanged.
 */
#include "platform/ui/control/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
constexpr double width = 51;
constexpr double height = 31;
constexpr double inset = 2;
} // namespace

Switch::Switch()
    : Control(QRectF(0, 0, width, height))
    , thumb_(Layer::make())
{
    setAccessibilityElement(true);
    setAccessibilityValue(QStringLiteral("0"));
    // The thumb is a layer of its own, so that flipping can slide it.
    const double diameter = height - 2 * inset;
    performWithoutAnimation([&] {
        thumb_->setBounds(QRectF(0, 0, diameter, diameter));
        thumb_->setCornerRadius(diameter / 2);
        thumb_->setBackgroundColor(thumbTint_);
        thumb_->setShadowOpacity(0.25);
        thumb_->setShadowOffset(QPointF(0, 1));
        thumb_->setPosition(QPointF(inset + diameter / 2, height / 2));
    });
    layer()->addSublayer(thumb_);
}

Switch::Switch(const QRectF& frame)
    : Switch()
{
    // Only the frame's origin is used; the size is always 51 by 31.
    setFrame(QRectF(frame.topLeft(), QSizeF(width, height)));
}

void Switch::setOn(bool on, bool animated)
{
    // Setting the current state does nothing and sends nothing.
    if (on_ == on)
        return;
    on_ = on;
    setAccessibilityValue(on ? QStringLiteral("1") : QStringLiteral("0"));
    const double diameter = height - 2 * inset;
    // The on end is at 51 - 2 - 13.5 = 35.5, so the thumb moves 20 points.
    const QPointF target(on ? width - inset - diameter / 2 : inset + diameter / 2, height / 2);
    if (animated)
        animate(0.25, [&] { thumb_->setPosition(target); });
    else
        performWithoutAnimation([&] { thumb_->setPosition(target); });
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const QColor& color)
{
    thumbTint_ = color;
    // The thumb is a layer and not part of draw, so its colour is set on the layer directly.
    thumb_->setBackgroundColor(color);
}

QSizeF Switch::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size);
    return QSizeF(width, height);
}

void Switch::endTracking(const Touch& touch)
{
    // The tap counts only if the finger lifts within the bounds grown by touchSlop on every side;
    // otherwise nothing changes.
    if (!bounds().adjusted(-touchSlop, -touchSlop, touchSlop, touchSlop).contains(touch.locationInView(this)))
        return;
    setOn(!on_, true);
    sendActions(ControlEvent::ValueChanged);
}

// The track has its own size, whatever the bounds.
std::optional<QRectF> Switch::drawnArea(const QRectF& bounds) const
{
    // The bounds are united with the 51 by 31 track, grown by a point for the outline, so the
    // whole track is covered even when the bounds are smaller.
    return bounds | QRectF(0, 0, width, height).adjusted(-1, -1, 1, 1);
}

void Switch::draw(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    QPainterPath track;
    const QRectF area(0, 0, width, height);
    // A radius of half the height makes both ends semicircles.
    track.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), height / 2, height / 2);
    if (on_) {
        painter.fillPath(track, onTint_);
    } else {
        painter.fillPath(track, QColor(255, 255, 255));
        painter.strokePath(track, QPen(QColor(229, 229, 229), 1.5));
    }
}

} // namespace platform::ui
