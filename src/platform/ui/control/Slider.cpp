/*
 * Implements a slider whose thumb is a separate layer, so placing the thumb and drawing the track
 * are split. placeThumb sets the layer's frame from thumbRect, and draw fills the track on either
 * side of where the layer is shown, including mid-slide. Drawing, placement and turning a touch's
 * x back into a value all go through the overridable trackRectForBounds and thumbRectForBounds, so
 * a subclass that changes them keeps the three consistent. beginTracking records a grab offset and
 * a moved flag, which continueTracking and endTracking use to decide when ValueChanged is sent.
 */
#include "platform/ui/control/Slider.h"

#include "platform/ui/image/ImageView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr double defaultThumb = 28;
constexpr double trackHeight = 2;
} // namespace

Slider::Slider()
    : thumbLayer_(Layer::make())
{
    setAccessibilityElement(true);
    thumbLayer_->setName(QStringLiteral("thumb"));
    // The handler captures this; the destructor clears it.
    thumbLayer_->setDrawHandler([this](QPainter& painter, const QRectF& bounds) { drawThumb(painter, bounds); });
    layer()->addSublayer(thumbLayer_);
    placeThumb(false);
}

Slider::~Slider()
{
    // The layer may be held on to elsewhere; it must not call back into a slider that is gone.
    thumbLayer_->setDrawHandler({});
}

Slider::Slider(const QRectF& frame)
    : Slider()
{
    setFrame(frame);
    // Placed again for the new bounds at once, without waiting for a layout pass.
    placeThumb(false);
}

void Slider::setValue(double value, bool animated)
{
    // The upper bound is never below the lower one, as std::clamp requires. An unchanged value
    // returns early, so nothing is redrawn.
    const double clamped = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value_ == clamped)
        return;
    value_ = clamped;
    // Reported as a percentage of the range: 2.5 in 0..10 reads "25 %". The 1e-9 floor avoids
    // dividing by zero when minimum and maximum are equal.
    setAccessibilityValue(QStringLiteral("%1 %").arg(qRound(100 * (value_ - minimum_) / std::max(1e-9, maximum_ - minimum_))));
    placeThumb(animated);
    setNeedsDisplay();
}

void Slider::placeThumb(bool animated)
{
    const QRectF target = thumbRect();
    if (animated) {
        View::animate(valueAnimationDuration, [&] { thumbLayer_->setFrame(target); });
        return;
    }
    // A slide in progress is dropped, so it cannot finish at an old target after the thumb is put
    // in place.
    thumbLayer_->removeAllAnimations();
    View::performWithoutAnimation([&] { thumbLayer_->setFrame(target); });
}

void Slider::layoutSubviews()
{
    Control::layoutSubviews();
    placeThumb(false);
}

void Slider::stateDidChange()
{
    // The highlighted thumb picture may have another size.
    placeThumb(false);
    // The track split is taken from the thumb layer, so the track is redrawn with it.
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum)
{
    minimum_ = minimum;
    // The maximum is pushed up so that the range stays ordered; setValue then re-clamps the value
    // into it.
    maximum_ = std::max(maximum_, minimum_);
    setValue(value_);
    placeThumb(false);  // the same value may sit elsewhere in the new range
    setNeedsDisplay();
}

void Slider::setMaximumValue(double maximum)
{
    maximum_ = maximum;
    // The minimum is pulled down so that the range stays ordered; setValue then re-clamps the
    // value into it.
    minimum_ = std::min(minimum_, maximum_);
    setValue(value_);
    placeThumb(false);  // the same value may sit elsewhere in the new range
    setNeedsDisplay();
}

void Slider::setThumbImage(const Image& image, ControlState state)
{
    (state == ControlState::Highlighted ? thumbHighlighted_ : thumbNormal_) = image;
    placeThumb(false);
    setNeedsDisplay();
}

Image Slider::thumbImage(ControlState state) const
{
    // A highlighted state without a picture of its own falls back to the normal one; a null result
    // means the default disc is drawn.
    if (state == ControlState::Highlighted && !thumbHighlighted_.isNull())
        return thumbHighlighted_;
    return thumbNormal_;
}

QSizeF Slider::thumbSize() const
{
    const Image thumb = thumbImage(isHighlighted() ? ControlState::Highlighted : ControlState::Normal);
    return thumb.isNull() ? QSizeF(defaultThumb, defaultThumb) : thumb.size();
}

QRectF Slider::trackRectForBounds(const QRectF& area) const
{
    // The minimum track image, when set, decides the track's thickness; otherwise the track is 2
    // points thick.
    const double height = minimumTrackImage_.isNull() ? trackHeight : minimumTrackImage_.size().height();
    return QRectF(area.left(), area.center().y() - height / 2, area.width(), height);
}

QRectF Slider::thumbRectForBounds(const QRectF& area, const QRectF& track, double value) const
{
    const QSizeF size = thumbSize();
    // The thumb travels the track width minus its own width. With a 200-point track and the
    // 28-point default thumb, span is 172, and value 0.5 in 0..1 puts the left edge at 86 and the
    // centre at 100. An empty range puts the thumb at the left.
    const double span = std::max(0.0, track.width() - size.width());
    const double fraction = maximum_ > minimum_ ? std::clamp((value - minimum_) / (maximum_ - minimum_), 0.0, 1.0) : 0.0;
    return QRectF(track.left() + span * fraction, area.center().y() - size.height() / 2, size.width(), size.height());
}

QRectF Slider::trackRect() const
{
    return trackRectForBounds(bounds());
}

QRectF Slider::thumbRect() const
{
    const QRectF area = bounds();
    return thumbRectForBounds(area, trackRectForBounds(area), value_);
}

double Slider::valueAt(double x) const
{
    // Where the thumb's centre lies at either end of the range, as the placement says; the value
    // follows the centre linearly in between.
    const QRectF area = bounds();
    const QRectF track = trackRectForBounds(area);
    const double first = thumbRectForBounds(area, track, minimum_).center().x();
    const double last = thumbRectForBounds(area, track, maximum_).center().x();
    // Both ends coincide when the range is empty or the track is no wider than the thumb; then
    // every x maps to the minimum.
    if (std::abs(last - first) < 1e-9)
        return minimum_;
    // With the numbers above, the centres run from 14 to 186, so x 100 gives (100 - 14) / 172 =
    // 0.5; positions beyond either end clamp to that end.
    const double fraction = std::clamp((x - first) / (last - first), 0.0, 1.0);
    return minimum_ + fraction * (maximum_ - minimum_);
}

namespace {
// One colour shared by all sliders. It is default-constructed, and so invalid until set.
QColor& appearanceTint()
{
    static QColor tint;
    return tint;
}
} // namespace

QColor Slider::appearanceTintColor()
{
    return appearanceTint();
}

void Slider::setAppearanceTintColor(const QColor& color)
{
    appearanceTint() = color;
}

QColor Slider::thumbDrawingTint() const
{
    return appearanceTint().isValid() ? appearanceTint() : tintColor();
}

bool Slider::beginTracking(const Touch& touch)
{
    const QPointF point = touch.locationInView(this);
    // The hit area is the thumb grown by 10 points on every side.
    const QRectF thumb = thumbRect().adjusted(-10, -10, 10, 10);
    moved_ = false;
    if (thumb.contains(point)) {
        // How far from the thumb's centre the finger took hold. continueTracking subtracts it, so
        // the thumb does not jump to centre under the finger.
        grabOffset_ = point.x() - thumbRect().center().x();
        return true;
    }
    // A touch on the track moves the thumb there.
    grabOffset_ = 0;
    setValue(valueAt(point.x()));
    moved_ = true;
    // A non-continuous slider waits for endTracking, which sends because moved_ is set.
    if (continuous_)
        sendActions(ControlEvent::ValueChanged);
    // Tracking always continues, whether the touch hit the thumb or the track.
    return true;
}

bool Slider::continueTracking(const Touch& touch)
{
    const double before = value_;
    setValue(valueAt(touch.locationInView(this).x() - grabOffset_));
    // ValueChanged is sent only when the clamped value really changed, so dragging past an end
    // sends nothing more.
    if (value_ != before) {
        moved_ = true;
        if (continuous_)
            sendActions(ControlEvent::ValueChanged);
    }
    return true;
}

void Slider::endTracking(const Touch& touch)
{
    Q_UNUSED(touch);
    // A non-continuous slider sends once at the end, and only if the value moved during this
    // touch.
    if (moved_ && !continuous_)
        sendActions(ControlEvent::ValueChanged);
    moved_ = false;
}

void Slider::draw(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    const QRectF track = trackRect();
    // Split where the thumb is shown, so the filled part follows it while it slides.
    const double split = std::clamp(thumbLayer_->presentation()->frame().center().x(), track.left(), track.right());
    const QRectF left(track.left(), track.top(), split - track.left(), track.height());
    const QRectF right(split, track.top(), track.right() - split, track.height());
    if (!minimumTrackImage_.isNull())
        drawImage(painter, minimumTrackImage_, left, ContentMode::ScaleToFill, tintColor());
    else
        painter.fillRect(left, minimumTint_.isValid() ? minimumTint_ : thumbDrawingTint());
    if (!maximumTrackImage_.isNull())
        drawImage(painter, maximumTrackImage_, right, ContentMode::ScaleToFill, tintColor());
    else
        painter.fillRect(right, maximumTint_);
}

void Slider::drawThumb(QPainter& painter, const QRectF& bounds) const
{
    const Image image = thumbImage(isHighlighted() ? ControlState::Highlighted : ControlState::Normal);
    if (!image.isNull()) {
        drawImage(painter, image, bounds, ContentMode::Center, thumbDrawingTint());
        return;
    }
    QPainterPath disc;
    // The disc is inset by half a point. A faint copy shifted 1 point down is filled first as a
    // shadow.
    disc.addEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillPath(disc.translated(0, 1), QColor(0, 0, 0, 40));
    painter.fillPath(disc, thumbTint_);
}

} // namespace platform::ui
