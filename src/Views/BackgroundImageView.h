#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <memory>
#include <vector>

// The themed background picture in two layers: the theme's optional extra picture in its own
// colours, and above it the theme's picture drawn in the secondary colour. On a birthday the
// birthday theme replaces the chosen one. Repaints at every "themeChangedNotification".
class BackgroundImageView : public platform::ui::ImageView {
public:
    BackgroundImageView();
    explicit BackgroundImageView(const QRectF& frame);
    ~BackgroundImageView() override;

    const std::shared_ptr<platform::ui::ImageView>& actualImageView() const { return actualImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& lightImageView() const { return lightImageView_; }

    void setBackgroundImageView();
    void handleBirthday();
    void themeChangedNotification(const platform::Notification& notification);

    void layoutSubviews() override;

private:
    void setConstraints();

    std::shared_ptr<platform::ui::ImageView> actualImageView_;
    std::shared_ptr<platform::ui::ImageView> lightImageView_;
    // Leading, trailing, top and bottom of each picture against the view, in that order.
    std::vector<std::shared_ptr<platform::ui::LayoutConstraint>> edges_;
};
