/*
 * A CustomButton that paints a template disc under its icon in theme colours and keeps them
 * current through a theme-change subscription added in the constructor. setBackgroundVisible does
 * the painting and remembers its argument, so each theme change repaints with the same visibility.
 * setNewTintColor ends the subscription, so its colour stays.
 */
#include "Views/ButtonWithBackground.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"

using namespace platform::ui;
using platform::NotificationCenter;

ButtonWithBackground::ButtonWithBackground()
    : ButtonWithBackground(Setup {})
{
}

ButtonWithBackground::ButtonWithBackground(const Setup& setup, const QRectF& frame)
    : shouldColorImage_(setup.shouldColorImage)
    , shouldDisplayDarkerColor_(setup.shouldDisplayDarkerColor)
{
    // A null frame, the default, leaves the frame as it is.
    if (!frame.isNull())
        setFrame(frame);
    if (!setup.icon.isNull())
        setImage(setup.icon);
    const Image disc = Image::named(QStringLiteral("ExitButtonBackgroundImage")).templateImage();
    setBackgroundImage(disc, ControlState::Normal);
    setBackgroundImage(disc, ControlState::Highlighted);
    // The insets are taken after the icon is set, because they are measured from the image view's
    // current image.
    setContentEdgeInsetsFromIcon();
    setBackgroundVisible(true);
    addColorObserver();
}

ButtonWithBackground::~ButtonWithBackground()
{
    removeColorObserver();
}

void ButtonWithBackground::setContentEdgeInsetsFromIcon()
{
    const QSizeF icon = imageView()->image().size();
    if (!(icon.width() > 0) || !(icon.height() > 0)) {
        setContentEdgeInsets(QMarginsF());
        return;
    }
    const double ratio = icon.width() / icon.height();
    // A ratio strictly between 0.95 and 1.05 counts as square. Example: a 40 by 20 icon has ratio
    // 2 and side 20, giving 10 above and below and 5 left and right.
    const double side = ratio > 0.95 && ratio < 1.05 ? 30 : 20;
    const double vertical = side * 0.5;
    const double horizontal = side / ratio * 0.5;
    setContentEdgeInsets(QMarginsF(horizontal, vertical, horizontal, vertical));
}

void ButtonWithBackground::setBigBackground()
{
    const Image disc = Image::named(QStringLiteral("ExitButtonBackgroundImage175")).templateImage();
    setBackgroundImage(disc, ControlState::Normal);
    setBackgroundImage(disc, ControlState::Highlighted);
}

void ButtonWithBackground::setImageViewWithTintColor(const QColor& color)
{
    const Image icon = imageView()->image().templateImage();
    imageView()->setImage(icon);
    imageView()->setTintColor(color);
    setImage(icon, ControlState::Normal);
    setContentEdgeInsetsFromIcon();
}

void ButtonWithBackground::setBackgroundVisible(bool visible)
{
    isBackgroundVisible_ = visible;
    if (!visible) {
        // Hidden means a transparent tint. The subscription stays, so a later theme change keeps
        // the button hidden.
        setTintColor(Qt::transparent);
        return;
    }
    const QColor secondary = Tools::getThemeSecondaryColor();
    const QColor accent = shouldDisplayDarkerColor_ ? Tools::getDarkerColor(secondary) : secondary;
    if (shouldColorImage_) {
        setTintColor(Tools::getThemeMainColor());
        // With shouldColorImage, the disc takes the main colour and the icon the accent. Each
        // repaint turns the icon into a template again and recomputes the insets.
        setImageViewWithTintColor(accent);
    } else {
        setTintColor(accent);
    }
}

void ButtonWithBackground::setNewTintColor(const QColor& color)
{
    removeColorObserver();
    isBackgroundVisible_ = true;
    setTintColor(color);
}

void ButtonWithBackground::addColorObserver()
{
    auto& center = NotificationCenter::defaultCenter();
    center.removeObserver(this, kThemeChangedNotification);
    center.addObserver(this, kThemeChangedNotification, nullptr,
                       [this](const platform::Notification& notification) { themeChangedNotification(notification); });
}

void ButtonWithBackground::removeColorObserver()
{
    // Removes every subscription of this button, not only the theme one.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ButtonWithBackground::themeChangedNotification(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    setBackgroundVisible(isBackgroundVisible_);
}
