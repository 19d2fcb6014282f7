#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Slider.h"

// The player screens' scrubber: a thicker track than the platform's slider, the app's knob drawn
// in the theme's secondary colour, and a thumb that runs a quarter of its width past each end of
// the track. The played part follows the theme at every "themeChangedNotification"; the rest
// stays grey.
class ZULSlider : public platform::ui::Slider {
public:
    ZULSlider();
    explicit ZULSlider(const QRectF& frame);
    ~ZULSlider() override;

    // The played part and the app's slider tint in the secondary colour, the rest grey.
    void setSliderTintColor();
    void themeChangedNotification(const platform::Notification& notification);

    QRectF trackRectForBounds(const QRectF& bounds) const override;
    QRectF thumbRectForBounds(const QRectF& bounds, const QRectF& track, double value) const override;

    // The unplayed part of the track.
    static QColor maximumTrackColor() { return QColor(80, 80, 80); }
};
