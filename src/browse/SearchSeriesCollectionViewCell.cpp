/*
 * Builds a search tile from three subviews stacked in order: the picture at the back, the title
 * label, and a hidden "not available abroad" label on top. Each layout pass fits all three to the
 * current content area. Setting a picture also adds the dark veil (phones only) and the bottom
 * gradient as named sublayers of the image view's layer. Those names let later calls find the
 * layers and skip them. Setting abroad availability switches the label's visibility, touch
 * handling and dimming together on the content view.
 */
#include "browse/SearchSeriesCollectionViewCell.h"

#include "app/AppConstants.h"
#include "browse/SearchTileLayout.h"
#include "platform/core/Device.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/GradientLayer.h"

using namespace platform::ui;

SearchSeriesCollectionViewCell::SearchSeriesCollectionViewCell()
    : seriesImageView_(std::make_shared<ImageView>())
    , seriesTitleLabel_(std::make_shared<Label>())
    , notAvailableAbroadLabel_(std::make_shared<Label>())
{
    // Aspect-fill with clipping makes the picture cover the whole tile, with any overflow cropped
    // at the tile's edges instead of spilling onto neighbouring tiles.
    seriesImageView_->setContentMode(ContentMode::ScaleAspectFill);
    seriesImageView_->setClipsToBounds(true);
    // This grey is what the tile shows until setSeriesImage hands it a picture.
    seriesImageView_->setBackgroundColor(searchtile::kLoadingColor);
    seriesImageView_->setAccessibilityElement(true);
    // The explicit insert indexes 0, 1 and 2 fix the stacking order: the title draws over the
    // picture, and the not-available label draws over both.
    contentView()->insertSubview(seriesImageView_, 0);
    seriesTitleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    contentView()->insertSubview(seriesTitleLabel_, 1);
    notAvailableAbroadLabel_->setText(QStringLiteral("Ikke tilgjengelig i utlandet"));
    notAvailableAbroadLabel_->setTextColor(Qt::white);
    notAvailableAbroadLabel_->setTextAlignment(Qt::AlignCenter);
    notAvailableAbroadLabel_->setFont(Fonts::font(kFontLFTEticaBold, 13));
    // Stays hidden until setAbroadAvailability is called with false.
    notAvailableAbroadLabel_->setHidden(true);
    contentView()->insertSubview(notAvailableAbroadLabel_, 2);

    // The title is 14 points on a pad and 13 on a phone.
    seriesTitleLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, platform::Device::current().isPad() ? 14 : 13));
    seriesTitleLabel_->setTextColor(Qt::white);
}

SearchSeriesCollectionViewCell::~SearchSeriesCollectionViewCell() = default;

void SearchSeriesCollectionViewCell::layoutSubviews()
{
    // The content view is pinned to the cell's bounds before its bounds are read, so the children
    // are measured from the tile's current size.
    contentView()->setFrame(bounds());
    const QRectF area = contentView()->bounds();
    seriesImageView_->setFrame(area);
    seriesTitleLabel_->setFrame(searchtile::titleFrame(area));
    // A 24-point band centred vertically across the full width; for a tile 100 high starting at 0,
    // it runs from y 38 to 62.
    notAvailableAbroadLabel_->setFrame(QRectF(area.left(), area.center().y() - 12, area.width(), 24));
    TouchFeedbackCollectionViewCell::layoutSubviews();
}

void SearchSeriesCollectionViewCell::setSeriesImage(const Image& image)
{
    seriesImageView_->setImage(image);
    // Phones get the veil under the gradient; a pad gets only the gradient.
    if (!platform::Device::current().isPad())
        addDarkLayerToView();
    addGradientOnImage();
}

void SearchSeriesCollectionViewCell::setSeriesTitle(const QString& title)
{
    seriesTitleLabel_->setText(title);
    seriesTitleLabel_->setAccessibilityLabel(title);
}

void SearchSeriesCollectionViewCell::setAbroadAvailability(bool isAvailableAbroad)
{
    isAvailableAbroad_ = isAvailableAbroad;
    notAvailableAbroadLabel_->setHidden(isAvailableAbroad);
    // The not-available label is a subview of the content view, so the 0.4 alpha dims the label as
    // well as the picture and title.
    contentView()->setUserInteractionEnabled(isAvailableAbroad);
    contentView()->setAlpha(isAvailableAbroad ? 1.0 : 0.4);
}

void SearchSeriesCollectionViewCell::addDarkLayerToView()
{
    const auto& imageLayer = seriesImageView_->layer();
    // The lookup by name turns a repeat call on a reused cell into a no-op, so each overlay is
    // added once.
    if (imageLayer->sublayerNamed(darkLayerName))
        return;
    auto dark = Layer::make();
    // Layer coordinates start at the image layer's origin, so the veil covers the tile's whole
    // frame size.
    dark->setFrame(QRectF(QPointF(0, 0), frame().size()));
    dark->setBackgroundColor(Qt::black);
    dark->setOpacity(0.1);
    dark->setName(darkLayerName);
    imageLayer->addSublayer(dark);
}

void SearchSeriesCollectionViewCell::addGradientOnImage()
{
    const auto& imageLayer = seriesImageView_->layer();
    if (imageLayer->sublayerNamed(gradientLayerName))
        return;
    const QSizeF size = frame().size();
    auto gradient = GradientLayer::make();
    // Covers the lower half only; for a 160×90 tile, the rect is (0, 45, 160, 45).
    gradient->setFrame(QRectF(0, size.height() / 2, size.width(), size.height() / 2));
    gradient->setColors({QColor(0, 0, 0, 255), QColor(0, 0, 0, 0)});
    // Starting at (0, 1) and ending at (0, 0) puts the opaque black at the bottom edge, under the
    // title, fading to transparent at mid-height; the 0.5 layer opacity then halves the darkest
    // point.
    gradient->setStartPoint(QPointF(0, 1));
    gradient->setEndPoint(QPointF(0, 0));
    gradient->setOpacity(0.5);
    gradient->setName(gradientLayerName);
    imageLayer->addSublayer(gradient);
}
