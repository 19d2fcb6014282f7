/*
 * Builds and lays out the programme page's tile. The constructor makes the picture, glow,
 * fold-card and label views, stacks them around the base's watched bar, and hooks a tap recognizer
 * to the delegate. Geometry comes from device-dependent bands: pictureFrame turns a tile size into
 * the picture's rectangle, and layoutSubviews scales the glow and fold reach from it. Selection
 * changes the picture's border width, and three constraints copy that width so
 * progressContainerFrame keeps the watched bar inside the border.
 */
#include "browse/InfoPageEpisodeCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

#include <algorithm>

using namespace platform::ui;
using platform::Device;

const QString InfoPageEpisodeCollectionViewCell::kReuseIdentifier = QStringLiteral("EpisodeCell");

namespace {

bool isPad()
{
    return Device::current().isPad();
}

bool isLargePhone()
{
    // A phone whose orientation-independent screen width is exactly 736 gets the middle band
    // sizes.
    return !isPad() && Tools::screenSizeOrientationIndependent().width() == 736;
}

// The page's tile is the picture plus these margins: the sides together, the season title's
// band above and the number's band below.
double sideMargins()
{
    // This is the sum of both sides; pictureFrame puts half on each side.
    return isPad() ? 27 : 18;
}
double titleBand()
{
    return isPad() ? 45 : (isLargePhone() ? 31 : 27);
}
double numberBand()
{
    return isPad() ? 30 : (isLargePhone() ? 22 : 20);
}

// How far the glow and the stacked cards reach beyond a picture 256 points wide; they scale with it.
constexpr double kGlowReach = 12;
constexpr double kFoldReach = 12;
constexpr double kReferenceWidth = 256;

// The title label's inset from the picture's left, right and bottom edges, and the label's height.
constexpr double kTitleInset = 8;
constexpr double kTitleHeight = 22;

double labelFontSize()
{
    return isPad() ? 14 : 13;
}

} // namespace

void InfoPageEpisodeCollectionViewCell::registerPrototype(CollectionView& collectionView)
{
    // The collection view can then dequeue this class under kReuseIdentifier.
    collectionView.registerCellClass<InfoPageEpisodeCollectionViewCell>(kReuseIdentifier);
}

InfoPageEpisodeCollectionViewCell::InfoPageEpisodeCollectionViewCell()
    : episodeImageView_(std::make_shared<ImageView>())
    , viewForBorder_(std::make_shared<ImageView>())
    , episodeTitleLabel_(std::make_shared<Label>())
    , episodeNumberLabel_(std::make_shared<Label>())
    , seasonFoldImageView_(std::make_shared<ImageView>())
    , seasonTitleLabel_(std::make_shared<Label>())
    , progressViewBottomConstraint_(LayoutConstraint::make(QStringLiteral("progressViewBottom"), kPlainBorderWidth))
    , progressViewLeadingConstraint_(LayoutConstraint::make(QStringLiteral("progressViewLeading"), -kPlainBorderWidth))
    , progressViewTrainlingConstraint_(LayoutConstraint::make(QStringLiteral("progressViewTrainling"), kPlainBorderWidth))
{
    episodeImageView_->setContentMode(ContentMode::ScaleAspectFill);
    episodeImageView_->setClipsToBounds(true);
    // A faint white fill shows while there is no picture.
    episodeImageView_->setBackgroundColor(QColor(255, 255, 255, 20));
    episodeImageView_->layer()->setBorderWidth(kPlainBorderWidth);
    episodeImageView_->layer()->setBorderColor(plainBorderColor());
    viewForBorder_->setContentMode(ContentMode::ScaleToFill);
    viewForBorder_->setHidden(true);
    seasonFoldImageView_->setContentMode(ContentMode::ScaleToFill);
    seasonFoldImageView_->setHidden(true);

    // Back to front: the cards behind the picture, the glow, the picture, its title; the base's
    // watched bar and touch overlay stay above them.
    const View* bar = progressContainerView().get();
    // Each view goes directly below the bar, so each one lands above the one before it; the list
    // order is back to front.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> {seasonFoldImageView_, viewForBorder_,
                                                                          episodeImageView_, episodeTitleLabel_})
        contentView()->insertSubviewBelow(view, bar);
    // Added last, the season title and number sit above the bar and everything else.
    contentView()->addSubview(seasonTitleLabel_);
    contentView()->addSubview(episodeNumberLabel_);

    seasonTitleLabel_->setTextColor(Qt::white);
    seasonTitleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    episodeNumberLabel_->setTextColor(Qt::white);
    episodeNumberLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    episodeNumberLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, labelFontSize()));
    // What the prototype's awakening sets.
    episodeTitleLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, labelFontSize()));
    episodeTitleLabel_->setTextColor(Qt::white);

    // progressContainerFrame reads these constants, and setSelectedBorder rewrites them.
    for (const auto& constraint :
         {progressViewBottomConstraint_, progressViewLeadingConstraint_, progressViewTrainlingConstraint_})
        addConstraint(constraint);

    // The recognizer is added to the cell itself, so a tap anywhere on the cell reaches
    // tappedOnEpisode.
    tapRecognizer_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { tappedOnEpisode(); });
    addGestureRecognizer(tapRecognizer_);
}

InfoPageEpisodeCollectionViewCell::InfoPageEpisodeCollectionViewCell(const QRectF& frame)
    : InfoPageEpisodeCollectionViewCell()
{
    setFrame(frame);
}

InfoPageEpisodeCollectionViewCell::~InfoPageEpisodeCollectionViewCell() = default;

QRectF InfoPageEpisodeCollectionViewCell::pictureFrame(const QSizeF& tileSize)
{
    const double margins = sideMargins();
    const double top = titleBand();
    // For a small phone tile of 200×160: x = 9, width = 182, top = 27, height = 160 - 27 - 20 =
    // 113. max gives an empty picture when the tile is smaller than the bands.
    return QRectF(margins / 2, top, std::max(0.0, tileSize.width() - margins),
                  std::max(0.0, tileSize.height() - top - numberBand()));
}

double InfoPageEpisodeCollectionViewCell::selectedBorderWidth()
{
    return isPad() ? 6 : 3;
}

void InfoPageEpisodeCollectionViewCell::layoutSubviews()
{
    // The content view is matched to the cell's bounds before anything is measured from it.
    contentView()->setFrame(bounds());
    const QRectF area = contentView()->bounds();
    const QRectF picture = pictureFrame(area.size());
    episodeImageView_->setFrame(picture);

    // A 182-wide picture gives a scale of about 0.71, so about 8.5 points of glow on every side.
    const double scale = picture.width() / kReferenceWidth;
    const double glow = kGlowReach * scale;
    viewForBorder_->setFrame(picture.adjusted(-glow, -glow, glow, glow));
    const double fold = kFoldReach * scale;
    // The fold grows only right and down, so the stacked cards peek out at the bottom-right.
    seasonFoldImageView_->setFrame(picture.adjusted(0, 0, fold, fold));

    // The season title fills the band above the picture, and the number fills the space from the
    // picture's bottom to the content's bottom.
    seasonTitleLabel_->setFrame(QRectF(picture.left(), 0, picture.width(), picture.top()));
    episodeNumberLabel_->setFrame(QRectF(picture.left(), picture.bottom(), picture.width(), area.bottom() - picture.bottom()));
    episodeTitleLabel_->setFrame(QRectF(picture.left() + kTitleInset, picture.bottom() - kTitleHeight - kTitleInset,
                                        std::max(0.0, picture.width() - 2 * kTitleInset), kTitleHeight));
    EpisodeCommonCollectionViewCell::layoutSubviews();
}

QRectF InfoPageEpisodeCollectionViewCell::progressContainerFrame(double height) const
{
    // Inside the picture's frame: the constraints hold the border's width.
    const QRectF picture = pictureFrame(contentView()->bounds().size());
    const double left = picture.left() - progressViewLeadingConstraint_->constant();
    const double right = picture.right() - progressViewTrainlingConstraint_->constant();
    const double bottom = picture.bottom() - progressViewBottomConstraint_->constant();
    return QRectF(left, bottom - height, std::max(0.0, right - left), height);
}

// The base applies its constraints to the picture view.
std::shared_ptr<View> InfoPageEpisodeCollectionViewCell::getViewForApplyingConstraints()
{
    return episodeImageView_;
}

void InfoPageEpisodeCollectionViewCell::prepareForReuse()
{
    // Only the base is reset here. Border, texts and picture stay as last set until the page sets
    // them again.
    EpisodeCommonCollectionViewCell::prepareForReuse();
}

void InfoPageEpisodeCollectionViewCell::setEpisodeImage(const Image& image)
{
    if (!image.isNull())
        episodeImageView_->setAlpha(1);
    episodeImageView_->setImage(image);
}

void InfoPageEpisodeCollectionViewCell::setSelectedBorder(bool selected)
{
    auto frame = episodeImageView_->layer();
    // Resets to the plain state first, so a tile reused after a selection loses its frame and
    // glow.
    frame->setBorderWidth(kPlainBorderWidth);
    frame->setBorderColor(plainBorderColor());
    viewForBorder_->setHidden(true);

    if (selected) {
        const QColor secondary = Tools::getThemeSecondaryColor();
        viewForBorder_->setHidden(false);
        frame->setBorderWidth(selectedBorderWidth());
        frame->setBorderColor(secondary);
        // A template image, so the tint colour paints the glow.
        viewForBorder_->setImage(BundleImages::named(QStringLiteral("glow_frame")).templateImage());
        viewForBorder_->setTintColor(secondary);
    }

    // The bar's constants follow whichever width is now set: 1 plain, or 6 or 3 when selected.
    const double width = frame->borderWidth();
    progressViewBottomConstraint_->setConstant(width);
    progressViewLeadingConstraint_->setConstant(-width);
    progressViewTrainlingConstraint_->setConstant(width);
}

void InfoPageEpisodeCollectionViewCell::setEpisodeNumber(const QString& number)
{
    episodeNumberLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, labelFontSize()));
    // An empty text passes through: indexOf gives -1, so the empty text is kept as is.
    if (number.isNull()) {
        episodeNumberLabel_->setText(QString());
        return;
    }
    const qsizetype colon = number.indexOf(QLatin1Char(':'));
    // For example, "5: Lost" shows as "5".
    episodeNumberLabel_->setText(colon < 0 ? number : number.left(colon));
}

void InfoPageEpisodeCollectionViewCell::setEpisodeTitle(const QString& title)
{
    episodeTitleLabel_->setText(title);
    if (title.isEmpty()) {
        // An empty title removes the picture's gradient and sets up no layers.
        removeImageGradient(episodeImageView_);
        return;
    }
    // The layers take the picture's size: lay out first.
    layoutIfNeeded();
    if (!isPad())
        addDarkLayerToView(episodeImageView_);
    addBottomGradientToView(episodeImageView_);
}

void InfoPageEpisodeCollectionViewCell::tappedOnEpisode()
{
    if (auto listener = delegate())
        listener->tappedOnEpisodeAtIndexPath(indexPath_);
}
