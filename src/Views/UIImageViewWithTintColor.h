#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"

// An image view that draws any picture given to it in the current secondary colour, whatever the
// picture's own colours, and follows "themeChangedNotification".
class UIImageViewWithTintColor : public platform::ui::ImageView {
public:
    UIImageViewWithTintColor();
    explicit UIImageViewWithTintColor(const QRectF& frame);
    // Shows `image` in the secondary colour from the start.
    explicit UIImageViewWithTintColor(const platform::ui::Image& image);
    ~UIImageViewWithTintColor() override;

    // Keeps the picture's template form (a null picture stays null) and tints it. Callers give
    // pictures through this class (ImageView::setImage is not virtual).
    void setImage(const platform::ui::Image& image);
    void themeChangedNotification(const platform::Notification* notification);

private:
    void commonInit();
};
