/*
 * Draws one theme choice in the colour chooser: a square ring view, hidden unless the theme is
 * selected, with the theme's picture inset inside it. updateThemeView forces a layout before
 * anything else, because the ring's corner radius is taken from the frame that layoutSubviews
 * gives it.
 */
#include "profiles/ThemeCollectionViewCell.h"

#include "helpers/Tools.h"
#include "profiles/ColorAndThemeChooserStyle.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// Inset of the picture inside the ring on each side: a 100 by 100 cell gives a 100-point ring and
// an 80-point picture.
constexpr double kRingGap = 10;
constexpr double kRingWidth = 4;
} // namespace

ThemeCollectionViewCell::ThemeCollectionViewCell()
    : selectedView_(std::make_shared<View>()), themeImageView_(std::make_shared<ImageView>())
{
    selectedView_->setUserInteractionEnabled(false);
    QColor wash = chooserstyle::kAccentColor;
    wash.setAlpha(30);
    selectedView_->setBackgroundColor(wash);
    selectedView_->layer()->setBorderColor(chooserstyle::kAccentColor);
    selectedView_->layer()->setBorderWidth(kRingWidth);
    selectedView_->setHidden(true);
    contentView()->addSubview(selectedView_);
    themeImageView_->setContentMode(ContentMode::ScaleAspectFit);
    themeImageView_->setUserInteractionEnabled(false);
    contentView()->addSubview(themeImageView_);
}

void ThemeCollectionViewCell::layoutSubviews()
{
    const QRectF area = bounds();
    // The ring is the largest square centred in the cell, so a 120 by 100 cell gets a 100-point
    // ring starting 10 points in from the left.
    const double side = std::min(area.width(), area.height());
    const QRectF ring(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    selectedView_->setFrame(ring);
    themeImageView_->setFrame(ring.adjusted(kRingGap, kRingGap, -kRingGap, -kRingGap));
    TouchFeedbackCollectionViewCell::layoutSubviews();
}

void ThemeCollectionViewCell::updateThemeView(const QString& theme, const QColor& color, bool isSelected)
{
    contentView()->setFrame(bounds());
    layoutIfNeeded();
    themeImageView_->setBackgroundColor(Qt::transparent);
    theme_ = theme;
    // Half the width turns the square ring into a circle; it is only right once the layout above
    // has sized the ring.
    selectedView_->layer()->setCornerRadius(selectedView_->bounds().width() / 2);
    selectedView_->setHidden(!isSelected);
    Tools::makeRoundedView(touchFeedbackView(), 0, Qt::transparent);
    // The picture is a template image, so the tint colour set next paints it in the chosen colour.
    themeImageView_->setImage(BundleImages::named(theme).templateImage());
    themeImageView_->setTintColor(color);
}

std::shared_ptr<View> ThemeCollectionViewCell::getViewForApplyingConstraints()
{
    return selectedView_;
}
