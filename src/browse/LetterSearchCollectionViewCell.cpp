/*
 * Builds one search-result tile: a clipped, aspect-filling picture with a left-aligned white title
 * laid over it, and the inherited progress view hidden. setSeriesImage sets the picture and adds
 * the overlays. setSeriesTitle stores the availability, which decides whether the title shows and
 * whether the tile is dimmed and takes touches. layoutSubviews fills the picture over the bounds,
 * places the title with searchtile::titleFrame, and then lets the base class lay out.
 */
#include "browse/LetterSearchCollectionViewCell.h"

#include "app/AppConstants.h"
#include "browse/SearchTileLayout.h"
#include "platform/core/Device.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

using namespace platform::ui;

LetterSearchCollectionViewCell::LetterSearchCollectionViewCell()
    : seriesImageView_(std::make_shared<ImageView>())
    , seriesTitleLabel_(std::make_shared<Label>())
{
    seriesImageView_->setContentMode(ContentMode::ScaleAspectFill);
    seriesImageView_->setClipsToBounds(true);
    // The loading colour shows until a picture is set.
    seriesImageView_->setBackgroundColor(searchtile::kLoadingColor);
    contentView()->insertSubview(seriesImageView_, 0);
    seriesTitleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The picture sits at index 0 and the title at 1, so the title draws over the picture.
    contentView()->insertSubview(seriesTitleLabel_, 1);
    // The results show no watched bar.
    hideProgressView(true);
    progressContainerView()->setHidden(true);

    // The title is 14 points on a pad and 13 elsewhere.
    seriesTitleLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, platform::Device::current().isPad() ? 14 : 13));
    seriesTitleLabel_->setTextColor(Qt::white);
}

LetterSearchCollectionViewCell::~LetterSearchCollectionViewCell() = default;

void LetterSearchCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    const QRectF area = contentView()->bounds();
    seriesImageView_->setFrame(area);
    seriesTitleLabel_->setFrame(searchtile::titleFrame(area));
    EpisodeCommonCollectionViewCell::layoutSubviews();
}

void LetterSearchCollectionViewCell::setSeriesImage(const Image& image)
{
    seriesImageView_->setImage(image);
    // This runs on every call, so each new picture gets the dark layer on phones and the bottom
    // gradient on every device.
    if (!platform::Device::current().isPad())
        addDarkLayerToView(seriesImageView_);
    addBottomGradientToView(seriesImageView_);
}

void LetterSearchCollectionViewCell::setSeriesTitle(const QString& title, bool isAvailableAbroad)
{
    isAvailableAbroad_ = isAvailableAbroad;
    // An unavailable series gets empty text. The accessibility label is read back from the label
    // afterwards, so it is empty too.
    seriesTitleLabel_->setText(isAvailableAbroad ? title : QString());
    contentView()->setUserInteractionEnabled(isAvailableAbroad);
    // When unavailable, the content view is dimmed to 0.4 alpha and stops taking touches.
    contentView()->setAlpha(isAvailableAbroad ? 1.0 : 0.4);
    seriesTitleLabel_->setAccessibilityLabel(seriesTitleLabel_->text());
}
