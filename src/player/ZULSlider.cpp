/*
 * Customises the platform slider as the player's scrubber: the constructor loads the knob picture,
 * sizes it on phones, makes it a template and tints it, then listens for theme changes so
 * setSliderTintColor runs again. The two rect overrides set the track's thickness and how far the
 * thumb may travel; the destructor removes the theme observer so a freed slider is not called.
 */
#include "player/ZULSlider.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"

using namespace platform::ui;
using platform::Device;
using platform::NotificationCenter;

ZULSlider::ZULSlider()
{
    // Pads keep the picture's own size; only phones resize it, and only when the picture loaded.
    const bool pad = Device::current().isPad();
    Image thumb = Image::named(QStringLiteral("ScrubberThumbImage"));
    if (!pad && !thumb.isNull()) {
        // Phones get a 50-point knob whatever the picture's own size.
        const QSizeF size(50, 50);
        // Resizing works on raw pixels, so the device scale is given again to keep the knob sharp.
        thumb = Image(Tools::resizeImageWithImage(thumb.pixels(), size), Device::current().scale());
    }
    // A template image takes its colour from the tint, which is how setSliderTintColor recolours
    // the knob.
    thumb = thumb.templateImage();
    setSliderTintColor();
    setThumbImage(thumb, ControlState::Normal);
    NotificationCenter::defaultCenter().addObserver(
        this, kThemeChangedNotification, nullptr,
        [this](const platform::Notification& notification) { themeChangedNotification(notification); });
}

ZULSlider::ZULSlider(const QRectF& frame)
    : ZULSlider()
{
    setFrame(frame);
    layoutIfNeeded();
}

ZULSlider::~ZULSlider()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZULSlider::setSliderTintColor()
{
    const QColor secondary = Tools::getThemeSecondaryColor();
    Slider::setAppearanceTintColor(secondary);
    setMinimumTrackTintColor(secondary);
    setMaximumTrackTintColor(maximumTrackColor());
    // The knob's layer is redrawn so it picks up the new tint at once.
    thumbLayer()->setNeedsDisplay();
}

void ZULSlider::themeChangedNotification(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    setSliderTintColor();
}

QRectF ZULSlider::trackRectForBounds(const QRectF& area) const
{
    // Pads get a 10-point track, phones 8; it is centred vertically, e.g. a 30-high area on a
    // phone puts it at y 11.
    const double height = Device::current().isPad() ? 10 : 8;
    return QRectF(0, area.height() / 2 - height / 2, bounds().width(), height);
}

QRectF ZULSlider::thumbRectForBounds(const QRectF& area, const QRectF& track, double value) const
{
    const Image thumb = thumbImage();
    const double width = thumb.isNull() ? 0 : thumb.size().width();
    // The track handed to the base class is widened by a quarter of the thumb's width on each
    // side, e.g. 12.5 points for a 50-point knob.
    const QRectF widened(track.x() - width / 4, track.y(), track.width() + width / 2, track.height());
    return Slider::thumbRectForBounds(area, widened, value);
}
