/*
 * Keeps an image view tinted with the theme's secondary colour. Every picture is switched to its
 * template form, the view re-tints whenever the theme-changed notification arrives, and it
 * re-tints again after each setImage. The observer registered in commonInit captures this object,
 * which the destructor unregisters.
 */
#include "Views/UIImageViewWithTintColor.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"

using namespace platform::ui;
using platform::NotificationCenter;

UIImageViewWithTintColor::UIImageViewWithTintColor()
{
    commonInit();
    // With no picture yet, the tint is set directly, because themeChangedNotification skips an
    // empty view.
    setTintColor(Tools::getThemeSecondaryColor());
}

UIImageViewWithTintColor::UIImageViewWithTintColor(const QRectF& frame)
    : UIImageViewWithTintColor()
{
    setFrame(frame);
}

UIImageViewWithTintColor::UIImageViewWithTintColor(const Image& image)
    : ImageView(image.templateImage())
{
    commonInit();
    themeChangedNotification(nullptr);
}

UIImageViewWithTintColor::~UIImageViewWithTintColor()
{
    // Unregistered here because the observer's block captures a raw pointer to this object.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void UIImageViewWithTintColor::commonInit()
{
    NotificationCenter::defaultCenter().addObserver(
        this, kThemeChangedNotification, nullptr,
        [this](const platform::Notification& notification) { themeChangedNotification(&notification); });
}

void UIImageViewWithTintColor::setImage(const Image& image)
{
    // A null picture is passed on as a default Image and is not converted to template form. The
    // tint is refreshed only when a picture is present.
    ImageView::setImage(image.isNull() ? Image() : image.templateImage());
    themeChangedNotification(nullptr);
}

void UIImageViewWithTintColor::themeChangedNotification(const platform::Notification* notification)
{
    Q_UNUSED(notification);
    if (!image().isNull())
        setTintColor(Tools::getThemeSecondaryColor());
}
