#pragma once

#include "platform/ui/control/Control.h"
#include "platform/ui/image/Image.h"

namespace platform::ui {

// A value between a minimum and a maximum, chosen by dragging a thumb along a track. The track
// left of the thumb is drawn in the minimum track tint (or image), the rest in the maximum one.
// Dragging sends ValueChanged as the value moves (or only at the end when not continuous).
//
// The thumb is a sublayer of its own, so that it can slide: setValue(value, true) moves it over
// `valueAnimationDuration` as a view animation (on the clock, with the usual curve), and the
// track's split follows the thumb as it is shown.
class Slider : public Control {
public:
    Slider();
    explicit Slider(const QRectF& frame);
    ~Slider() override;

    double value() const { return value_; }
    // Clamped to the range; sends nothing. The value changes at once either way; `animated`
    // only makes the thumb slide there.
    void setValue(double value, bool animated = false);
    static constexpr double valueAnimationDuration = 0.25;
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double minimum);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    void setThumbImage(const Image& image, ControlState state = ControlState::Normal);
    Image thumbImage(ControlState state = ControlState::Normal) const;
    void setMinimumTrackImage(const Image& image) { minimumTrackImage_ = image; setNeedsDisplay(); }
    void setMaximumTrackImage(const Image& image) { maximumTrackImage_ = image; setNeedsDisplay(); }
    QColor minimumTrackTintColor() const { return minimumTint_; }
    void setMinimumTrackTintColor(const QColor& color) { minimumTint_ = color; setNeedsDisplay(); }
    QColor maximumTrackTintColor() const { return maximumTint_; }
    void setMaximumTrackTintColor(const QColor& color) { maximumTint_ = color; setNeedsDisplay(); }
    QColor thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const QColor& color) { thumbTint_ = color; setNeedsDisplay(); }

    // Where the thumb is for the current value (where it ends up while it slides), and where the
    // track is, in the slider's coordinates: the placement below for the current bounds and value.
    QRectF thumbRect() const;
    QRectF trackRect() const;

    // The placement, which subclasses may change; drawing, sliding the thumb and following the
    // finger all go through it. The base: the track across the whole width, centred vertically;
    // the thumb centred vertically, running from the track's left edge (at the minimum) to its
    // right edge (at the maximum).
    virtual QRectF trackRectForBounds(const QRectF& bounds) const;
    virtual QRectF thumbRectForBounds(const QRectF& bounds, const QRectF& track, double value) const;

    // The app-wide slider tint, standing in for every slider's tint colour: sliders without a
    // minimum track tint of their own fill the part before the thumb with it, and template thumbs
    // are drawn in it. Invalid (the default): none, each slider's tint colour serves.
    static QColor appearanceTintColor();
    static void setAppearanceTintColor(const QColor& color);
    // The thumb's layer (its frame is thumbRect(); its presentation shows it mid-slide).
    const std::shared_ptr<Layer>& thumbLayer() const { return thumbLayer_; }

    void layoutSubviews() override;
    void draw(QPainter& painter, const QRectF& rect) override;
    // The track is split where the thumb is shown.
    bool drawingFollowsSublayers() const override { return true; }

protected:
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;
    void stateDidChange() override;

private:
    QSizeF thumbSize() const;
    // The app-wide tint when there is one, else the tint colour.
    QColor thumbDrawingTint() const;
    double valueAt(double x) const;
    // Moves the thumb layer to thumbRect(), sliding or at once (stopping any slide).
    void placeThumb(bool animated);
    void drawThumb(QPainter& painter, const QRectF& bounds) const;

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    Image thumbNormal_;
    Image thumbHighlighted_;
    Image minimumTrackImage_;
    Image maximumTrackImage_;
    QColor minimumTint_;
    QColor maximumTint_ {183, 183, 183};
    QColor thumbTint_ {Qt::white};
    double grabOffset_ = 0;  // where on the thumb the finger took it
    bool moved_ = false;
    std::shared_ptr<Layer> thumbLayer_;
};

} // namespace platform::ui
