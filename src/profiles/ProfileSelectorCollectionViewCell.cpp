/*
 * One tile of the profile picker: a square photo centred in the tile with the name beneath it. A
 * single-finger tap on the cell is reported to the delegate only when it lands on the photo. Sizes
 * depend on whether the device is a pad or a phone, both when the views are built and on every
 * layout.
 */
#include "profiles/ProfileSelectorCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

#include <cmath>

using namespace platform::ui;

namespace {
// Space between the photo and the name, and the name's margin at each side of the tile.
constexpr double kNameGap = 10;
constexpr double kNameSideMargin = 6;
// The smallest share of its size a long name's font shrinks to.
constexpr double kNameMinimumScale = 0.5;
}

ProfileSelectorCollectionViewCell::ProfileSelectorCollectionViewCell()
    : profileContainerView_(std::make_shared<View>())
    , profileImageView_(std::make_shared<ImageView>())
    , profileNameLabel_(std::make_shared<Label>())
{
    // The photo fills its container, so the container's origin is the photo's (the zoom into
    // the main screen starts from there).
    profileImageView_->setContentMode(ContentMode::ScaleAspectFill);
    profileImageView_->setUserInteractionEnabled(true);  // the tap's hit test must find it
    profileContainerView_->addSubview(profileImageView_);
    contentView()->addSubview(profileContainerView_);

    profileNameLabel_->setTextAlignment(Qt::AlignHCenter);
    profileNameLabel_->setTextColor(Qt::white);
    // The font size is set once here; layoutSubviews uses the same size to work out the name's
    // line height.
    profileNameLabel_->setFont(Fonts::font(kFontLFTEticaLight, nameFontSize()));
    profileNameLabel_->setAdjustsFontSizeToFitWidth(true);
    profileNameLabel_->setMinimumScaleFactor(kNameMinimumScale);
    contentView()->addSubview(profileNameLabel_);

    auto tap = std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& recognizer) { tappedOnProfile(recognizer); });
    tap->setNumberOfTouchesRequired(1);
    addGestureRecognizer(tap);
}

double ProfileSelectorCollectionViewCell::photoSize()
{
    return platform::Device::current().isPad() ? 235 : 117;
}

double ProfileSelectorCollectionViewCell::nameFontSize()
{
    if (platform::Device::current().isPad())
        return 40;
    // Phones whose screen is 480 wide get the smaller 16-point name.
    return Tools::screenSizeOrientationIndependent().width() == 480 ? 16 : 20;
}

void ProfileSelectorCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double side = photoSize();
    // The line height is 1.3 times the font size, rounded up: 20 gives 26.
    const double lineHeight = std::ceil(nameFontSize() * 1.3);
    // On a phone tile of 150×200, the 117-point photo sits at x 16.5, y 41.5, and the name at y
    // 168.5, 138 wide.
    const QRectF photo(area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side);
    profileContainerView_->setFrame(photo);
    profileImageView_->setFrame(QRectF(0, 0, photo.width(), photo.height()));
    // The width is floored at 0 for tiles narrower than the two side margins together.
    profileNameLabel_->setFrame(QRectF(area.left() + kNameSideMargin, photo.bottom() + kNameGap,
                                       std::max(0.0, area.width() - 2 * kNameSideMargin), lineHeight));
}

void ProfileSelectorCollectionViewCell::tappedOnProfile(GestureRecognizer& recognizer)
{
    auto listener = delegate();
    if (!listener)
        return;
    const QPointF point = recognizer.locationInView(this);
    // The recognizer covers the whole cell, so this hit test keeps only taps that land on the
    // photo; taps on the name or on empty space do nothing.
    const std::shared_ptr<View> hit = hitTest(point);
    if (std::dynamic_pointer_cast<ImageView>(hit))
        listener->tappedOnProfileAtIndexPath(indexPath_);
}
