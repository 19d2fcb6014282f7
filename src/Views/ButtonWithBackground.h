#pragma once

#include "Views/CustomButton.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/Image.h"

// A round button: its icon on a disc drawn in the theme's colours, repainted at every
// "themeChangedNotification" until the button is given a fixed colour with setNewTintColor. The
// disc is the template background picture, coloured by the button's tint.
class ButtonWithBackground : public CustomButton {
public:
    // What the screen's layout gives the button before it comes to life: its icon and how it is
    // coloured. The icon's proportions decide the insets around it.
    struct Setup {
        platform::ui::Image icon;
        bool shouldColorImage = false;
        bool shouldDisplayDarkerColor = false;
    };

    ButtonWithBackground();
    explicit ButtonWithBackground(const Setup& setup, const QRectF& frame = {});
    ~ButtonWithBackground() override;

    bool isBackgroundVisible() const { return isBackgroundVisible_; }
    // Disc in the main colour and the icon tinted in the secondary colour, instead of a disc in
    // the secondary colour under an untouched icon.
    bool shouldColorImage() const { return shouldColorImage_; }
    void setShouldColorImage(bool on) { shouldColorImage_ = on; }
    // The darker form of the secondary colour.
    bool shouldDisplayDarkerColor() const { return shouldDisplayDarkerColor_; }
    void setShouldDisplayDarkerColor(bool on) { shouldDisplayDarkerColor_ = on; }

    // The big disc (the photo screen's capture button).
    void setBigBackground();
    // The icon becomes a template drawn in `color`; the insets follow its proportions again.
    void setImageViewWithTintColor(const QColor& color);
    void setBackgroundVisible(bool visible);
    // One fixed colour for good: the button stops following the theme.
    void setNewTintColor(const QColor& color);
    void addColorObserver();
    void removeColorObserver();
    void themeChangedNotification(const platform::Notification& notification);

private:
    // Insets around the icon from its width-to-height ratio: 15 on every side for a square icon,
    // 10 above and below for any other; none for a missing or empty icon.
    void setContentEdgeInsetsFromIcon();

    bool isBackgroundVisible_ = false;
    bool shouldColorImage_ = false;
    bool shouldDisplayDarkerColor_ = false;
};
