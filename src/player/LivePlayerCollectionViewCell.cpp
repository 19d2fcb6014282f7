/*
 * A collection tile for the live channel: a 16:9 programme picture with its title, a glow frame
 * shown when selected, a grey cover, and a time label in a band beneath. The static helpers size
 * the tile from the strip's height, and layoutSubviews places every view from the content bounds
 * before the base lays out its own. The picture, title and selection are set from outside. The
 * dark layer and the bottom gradient are added to the picture at most once, found again by their
 * layer names.
 */
#include "player/LivePlayerCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"

#include <algorithm>

using namespace platform::ui;
using platform::Device;

const QString LivePlayerCollectionViewCell::kReuseIdentifier = QStringLiteral("LiveCell");

namespace {

bool isPad()
{
    return Device::current().isPad();
}

// Looks only at the view's direct sublayers and matches them by name.
bool hasSublayerNamed(const View& view, const QString& name)
{
    const auto& layers = view.layer()->sublayers();
    return std::any_of(layers.begin(), layers.end(), [&](const auto& layer) { return layer->name() == name; });
}

// How far the glow reaches beyond a picture 256 points wide; it scales with the picture.
constexpr double kGlowReach = 12;
// The picture width at which the glow reaches exactly kGlowReach.
constexpr double kReferenceWidth = 256;
// The title's inset from the picture's sides; half of it separates the title from the picture's
// bottom edge.
constexpr double kTitleInset = 8;

} // namespace

void LivePlayerCollectionViewCell::registerPrototype(CollectionView& collectionView)
{
    collectionView.registerCellClass<LivePlayerCollectionViewCell>(kReuseIdentifier);
}

double LivePlayerCollectionViewCell::bandSize()
{
    // The height of the band under the picture; half of it is also the margin on each side of the
    // picture.
    return isPad() ? 36 : 26;
}

QSizeF LivePlayerCollectionViewCell::tileSize(double stripHeight)
{
    const double e = bandSize();
    // Example: a phone strip 140 high gives e = 26 and width 26 + 114·16/9 ≈ 228.7, which
    // layoutSubviews uses as a picture of about 202.7 with a 13-point margin on each side.
    return QSizeF(e + (stripHeight - e) * 16.0 / 9.0, stripHeight);
}

double LivePlayerCollectionViewCell::selectedBorderWidth()
{
    return isPad() ? 6 : 3;
}

LivePlayerCollectionViewCell::LivePlayerCollectionViewCell()
    : episodeImageView_(std::make_shared<ImageView>())
    , viewForBorder_(std::make_shared<ImageView>())
    , episodeTitleLabel_(std::make_shared<Label>())
    , grayLayerView_(std::make_shared<View>())
    , temporaryTimeLabel_(std::make_shared<Label>())
{
    // This tile has no progress, so the base's progress view and its container stay hidden.
    hideProgressView(true);
    progressContainerView()->setHidden(true);
    episodeImageView_->setContentMode(ContentMode::ScaleAspectFill);
    episodeImageView_->setClipsToBounds(true);
    // A faint white fill shows the picture's place until an image is set.
    episodeImageView_->setBackgroundColor(QColor(255, 255, 255, 20));
    episodeImageView_->layer()->setBorderWidth(kPlainBorderWidth);
    episodeImageView_->layer()->setBorderColor(plainBorderColor());
    viewForBorder_->setContentMode(ContentMode::ScaleToFill);
    viewForBorder_->setHidden(true);
    grayLayerView_->setBackgroundColor(QColor(60, 60, 60, 170));
    grayLayerView_->setUserInteractionEnabled(false);
    grayLayerView_->setHidden(true);

    // Back to front: the glow, the picture, its title, the grey cover; the time in the band.
    const View* bar = progressContainerView().get();
    // Each view goes directly below the bar, and so above the views inserted before it; the listed
    // order is kept and the progress bar stays on top.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> {viewForBorder_, episodeImageView_,
                                                                          episodeTitleLabel_, grayLayerView_})
        contentView()->insertSubviewBelow(view, bar);
    // Added last, so the time label lies above everything else.
    contentView()->addSubview(temporaryTimeLabel_);

    // What the prototype's awakening sets.
    episodeTitleLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, isPad() ? 14 : 13));
    episodeTitleLabel_->setTextColor(Qt::white);
    episodeTitleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    temporaryTimeLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, isPad() ? 14 : 12));
    temporaryTimeLabel_->setTextColor(Qt::white);
    temporaryTimeLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    temporaryTimeLabel_->setAccessibilityIdentifier(QStringLiteral("temporaryTimeLabel"));
}

LivePlayerCollectionViewCell::~LivePlayerCollectionViewCell() = default;

void LivePlayerCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    const QRectF area = contentView()->bounds();
    const double e = bandSize();
    // Clamped at zero, so a cell shorter than the band gets an empty picture rather than a
    // negative size.
    const double pictureHeight = std::max(0.0, area.height() - e);
    const QRectF picture(e / 2, 0, pictureHeight * 16.0 / 9.0, pictureHeight);
    episodeImageView_->setFrame(picture);
    grayLayerView_->setFrame(picture);
    // Example: a 256-wide picture gets a 12-point glow on each side; a 512-wide one gets 24.
    const double glow = kGlowReach * picture.width() / kReferenceWidth;
    viewForBorder_->setFrame(picture.adjusted(-glow, -glow, glow, glow));
    const double titleHeight = isPad() ? 22 : 18;
    // The title runs along the picture's bottom, 8 points in from each side, 4 points above the
    // bottom edge, and never gets a negative width.
    episodeTitleLabel_->setFrame(QRectF(picture.left() + kTitleInset, picture.bottom() - titleHeight - kTitleInset / 2,
                                        std::max(0.0, picture.width() - 2 * kTitleInset), titleHeight));
    // The time label fills the band just under the picture, 2 points in from its left edge.
    temporaryTimeLabel_->setFrame(QRectF(picture.left() + 2, picture.bottom(), picture.width(), e));
    // The base lays out only after this cell's frames are set.
    EpisodeCommonCollectionViewCell::layoutSubviews();
}

std::shared_ptr<View> LivePlayerCollectionViewCell::getViewForApplyingConstraints()
{
    return episodeImageView_;
}

void LivePlayerCollectionViewCell::setProgramTitle(const QString& title)
{
    episodeTitleLabel_->setText(title);
    episodeTitleLabel_->setAccessibilityLabel(title);
    // The tile is what a tap chooses: it answers to the programme's title.
    setAccessibilityLabel(title);
}

void LivePlayerCollectionViewCell::setProgramImage(const Image& image)
{
    // Lays out first, so the picture view has its final frame before the layers below are added
    // over it.
    layoutIfNeeded();
    episodeImageView_->setImage(image);
    // The dark layer is added only on a phone; the gradient goes on every device.
    if (!isPad())
        addDarkLayerToView();
    addBottomGradientToView();
}

void LivePlayerCollectionViewCell::addDarkLayerToView()
{
    // The name check keeps repeated image updates from stacking a second layer.
    if (!hasSublayerNamed(*episodeImageView_, QStringLiteral("darkLayer")))
        EpisodeCommonCollectionViewCell::addDarkLayerToView(episodeImageView_);
}

void LivePlayerCollectionViewCell::addBottomGradientToView()
{
    if (!hasSublayerNamed(*episodeImageView_, QStringLiteral("gradientBottom")))
        EpisodeCommonCollectionViewCell::addBottomGradientToView(episodeImageView_);
}

void LivePlayerCollectionViewCell::setSelectedBorder(bool selected)
{
    auto frame = episodeImageView_->layer();
    // The plain look is restored first, so deselecting, or reusing a cell that was selected,
    // clears the glow and the thick border.
    frame->setBorderWidth(kPlainBorderWidth);
    frame->setBorderColor(plainBorderColor());
    viewForBorder_->setHidden(true);
    if (!selected)
        return;
    const QColor secondary = Tools::getThemeSecondaryColor();
    viewForBorder_->setHidden(false);
    frame->setBorderWidth(selectedBorderWidth());
    frame->setBorderColor(secondary);
    // The glow is a template image, so the tint gives it the theme's secondary colour, which
    // matches the border.
    viewForBorder_->setImage(BundleImages::named(QStringLiteral("glow_frame")).templateImage());
    viewForBorder_->setTintColor(secondary);
}

void LivePlayerCollectionViewCell::showTopGrayedLayer(bool show)
{
    // Only toggles visibility; the cover's frame already follows the picture in layoutSubviews.
    grayLayerView_->setHidden(!show);
}
