/*
 * Fills a view with a theme colour chosen by two flags. It repaints at construction, at each of
 * the three setters here and at each theme change. The plain setIs… accessors in the header change
 * a flag without repainting, so a caller using them must call setBackgroundColorFromTheme itself.
 */
#include "Views/BackgroundView.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"

using platform::NotificationCenter;

BackgroundView::BackgroundView()
{
    addObserver();
    setBackgroundColorFromTheme();
}

BackgroundView::BackgroundView(const QRectF& frame)
    : BackgroundView()
{
    setFrame(frame);
}

BackgroundView::~BackgroundView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void BackgroundView::addObserver()
{
    auto& center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kThemeChangedNotification);
    center.addObserver(this, kThemeChangedNotification, nullptr,
                       [this](const platform::Notification& notification) { themeChangedNotification(notification); });
}

void BackgroundView::setSecondaryColor()
{
    isSecondaryColor_ = true;
    setBackgroundColorFromTheme();
}

void BackgroundView::unsetSecondaryColor()
{
    isSecondaryColor_ = false;
    setBackgroundColorFromTheme();
}

void BackgroundView::setLightColorSensitive()
{
    isLightColorSensitive_ = true;
    setBackgroundColorFromTheme();
}

void BackgroundView::setBackgroundColorFromTheme()
{
    // Light sensitivity wins over the secondary flag: with a light colour set, the secondary
    // colour is used even when isSecondaryColor_ is false.
    if (isLightColorSensitive_ && Tools::isTheSelectedColorLight()) {
        setBackgroundColor(Tools::getThemeSecondaryColor());
        return;
    }
    setBackgroundColor(isSecondaryColor_ ? Tools::getThemeSecondaryColor() : Tools::getThemeMainColor());
}

void BackgroundView::themeChangedNotification(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    setBackgroundColorFromTheme();
}
