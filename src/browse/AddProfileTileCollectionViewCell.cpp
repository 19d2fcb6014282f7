/*
 * Builds the add-profile tile's background, picture and label once in the constructor. On each
 * layout, the background fills the content view, and the picture and one-line label are stacked as
 * a block centred vertically.
 */
#include "browse/AddProfileTileCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/TileStyle.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextLayout.h"

#include <cmath>

using platform::ui::ImageView;

AddProfileTileCollectionViewCell::AddProfileTileCollectionViewCell()
    : ProgramFrameCollectionViewCell(Prototype::AddProfile)
{
    backgroundView_ = std::make_shared<BackgroundView>();
    backgroundView_->addObserver();
    registerProfileImageView_ = std::make_shared<ImageView>(platform::ui::Image::named(tile::kAddProfileImage));
    registerProfileImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    textLabel_ = std::make_shared<platform::ui::Label>();
    textLabel_->setTag(kTextLabelTag);
    textLabel_->setText(tile::kAddProfileText);
    textLabel_->setTextColor(Qt::white);
    textLabel_->setTextAlignment(Qt::AlignHCenter);
    textLabel_->setFont(platform::ui::Fonts::font(tile::kFontLight, tile::pick(23, 20)));
    contentView()->addSubview(backgroundView_);
    contentView()->addSubview(registerProfileImageView_);
    contentView()->addSubview(textLabel_);
}

void AddProfileTileCollectionViewCell::layoutSubviews()
{
    ProgramFrameCollectionViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    backgroundView_->setFrame(bounds);
    // The picture in the upper part, the text under it.
    const double textHeight = std::ceil(platform::ui::TextMeasure::lineHeight(textLabel_->font()));
    const double pictureHeight = bounds.height() * 0.5;
    // The block is the picture, a 16-point gap and one text line. For a height of 200 and a line
    // of 24, the picture is 100 high, so top = (200 - 100 - 24 - 16) / 2 = 30, and the text sits
    // at 146.
    const double top = (bounds.height() - pictureHeight - textHeight - 16) / 2;
    registerProfileImageView_->setFrame(QRectF(0, top, bounds.width(), pictureHeight));
    // The text is inset 10 points on each side; max keeps its width from going negative on very
    // narrow tiles.
    textLabel_->setFrame(QRectF(10, top + pictureHeight + 16, std::max(0.0, bounds.width() - 20), textHeight));
}
