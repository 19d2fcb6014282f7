/*
 * The episode tile laid out as a picture filling everything above the progress bar, with a title
 * near the picture's bottom edge and a hidden "NY" tag in the corner. setTitleLabel joins title
 * and subtitle and shortens the title until the text fits the tile's width. checkGeoblock switches
 * between the normal look and a dimmed, untappable look carrying a veil and a label, which are
 * made on first use and reused afterwards. Layout places this class's own views first and then
 * hands over to the base class, which places the bar and the touch overlay.
 */
#include "Views/MyPageEpisodeCollectionViewCell.h"

#include "app/AppConstants.h"
#include "Views/BackgroundView.h"
#include "app/AppDelegate.h"
#include "platform/core/Device.h"
#include "platform/ui/text/AttributedText.h"
#include "platform/ui/text/Fonts.h"

#include <QFontMetricsF>

using namespace platform::ui;
using platform::Device;

namespace {
constexpr double kTitleInset = 8;
constexpr double kTitleHeight = 22;
const QRectF kTagFrame(8, 8, 36, 20);
} // namespace

MyPageEpisodeCollectionViewCell::MyPageEpisodeCollectionViewCell()
    : episodeImageView_(std::make_shared<ImageView>())
    , episodeTitleLabel_(std::make_shared<Label>())
    , nyLabel_(std::make_shared<Label>())
{
    episodeImageView_->setContentMode(ContentMode::ScaleAspectFill);
    episodeImageView_->setClipsToBounds(true);
    episodeImageView_->setAccessibilityElement(true);
    // The picture is inserted at index 0, so the title, tag and bar's container all draw over it.
    contentView()->insertSubview(episodeImageView_, 0);
    contentView()->addSubview(episodeTitleLabel_);

    // The tag stays hidden until showNewTag; the "NY" label fills it exactly.
    auto tag = std::make_shared<BackgroundView>(kTagFrame);
    tag->setSecondaryColor();
    tag->layer()->setCornerRadius(4);
    tag->setHidden(true);
    tagView_ = tag;
    nyLabel_->setText(QStringLiteral("NY"));
    nyLabel_->setTextAlignment(Qt::AlignHCenter);
    nyLabel_->setTextColor(Qt::black);
    nyLabel_->setFrame(QRectF(QPointF(0, 0), kTagFrame.size()));
    tagView_->addSubview(nyLabel_);
    contentView()->addSubview(tagView_);

    // What the layout sets when the tile comes to life.
    const bool pad = Device::current().isPad();
    episodeTitleLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, pad ? 14 : 13));
    episodeTitleLabel_->setTextColor(Qt::white);
    nyLabel_->setFont(Fonts::font(kFontLFTEticaSemiBold, 14));
}

MyPageEpisodeCollectionViewCell::MyPageEpisodeCollectionViewCell(const QRectF& frame)
    : MyPageEpisodeCollectionViewCell()
{
    setFrame(frame);
}

MyPageEpisodeCollectionViewCell::~MyPageEpisodeCollectionViewCell() = default;

void MyPageEpisodeCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    const QRectF area = contentView()->bounds();
    // The picture above the bar; the title over the picture's darkened bottom.
    const double bar = progressViewHeightConstraint()->constant();
    // For example, a tile 160 high with a 20-point bar gets a picture 140 high and a title at y
    // 114 (140 − 22 − 4). Heights never go below 0.
    const QRectF picture(area.left(), area.top(), area.width(), std::max(0.0, area.height() - bar));
    episodeImageView_->setFrame(picture);
    episodeTitleLabel_->setFrame(QRectF(picture.left() + kTitleInset, picture.bottom() - kTitleHeight - 4,
                                        std::max(0.0, picture.width() - 2 * kTitleInset), kTitleHeight));
    // Called last, so the base class places the bar's container under the picture with the same
    // height.
    EpisodeCommonCollectionViewCell::layoutSubviews();
}

void MyPageEpisodeCollectionViewCell::setTitleLabel(const QString& title, const QString& subtitle)
{
    if (subtitle.isEmpty()) {
        episodeTitleLabel_->setText(title);
    } else {
        const QFontMetricsF metrics(episodeTitleLabel_->font());
        QString shown = title;
        QString text = shown + QStringLiteral(" %1").arg(subtitle);
        // Lays the tile out first so that the width measured against is current.
        layoutIfNeeded();
        const double room = contentView()->bounds().width();
        // Each pass drops the last four characters (the earlier "..." and one more) and adds "...".
        while (metrics.horizontalAdvance(text) > room && shown.size() >= 4) {
            shown = shown.left(shown.size() - 4) + QStringLiteral("...");
            text = shown + QLatin1Char(' ') + subtitle;
        }
        AttributedText attributed(text);
        // The lighter face starts just after the space. For example, "Abc" with subtitle "Del 2"
        // gives "Abc Del 2", with characters 4 to 8 set light.
        attributed.setFont(int(shown.size()) + 1, int(subtitle.size()), Fonts::font(kFontLFTEticaLight, 14));
        episodeTitleLabel_->setAttributedText(attributed);
    }
    // The picture's spoken label carries only the title, never the subtitle.
    episodeImageView_->setAccessibilityLabel(title);
}

void MyPageEpisodeCollectionViewCell::setEpisodeImage(const Image& image)
{
    // Lays the tile out first, because both layers take their size from the picture's frame.
    layoutIfNeeded();
    episodeImageView_->setImage(image);
    if (!Device::current().isPad())
        addDarkLayerToView(episodeImageView_);
    addBottomGradientToView(episodeImageView_);
}

void MyPageEpisodeCollectionViewCell::checkGeoblock()
{
    // An episode that is not blocked, or a viewer on a Norwegian IP, gets the normal look. Any
    // veil and label made earlier are only hidden, not removed.
    if (!isGeoBlocked_ || isNorwegianIp) {
        contentView()->setAlpha(1);
        setUserInteractionEnabled(true);
        if (geoblockLabel_)
            geoblockLabel_->setHidden(true);
        if (geoblockVeil_)
            geoblockVeil_->setHidden(true);
        return;
    }
    // A blocked tile is dimmed to 0.4 and stops taking touches.
    contentView()->setAlpha(0.4);
    setUserInteractionEnabled(false);

    // The veil is added to the cell's own layer, not the picture's, so removeImageGradient on the
    // picture leaves it alone.
    if (!geoblockVeil_) {
        // A uniform black veil over the whole tile.
        geoblockVeil_ = GradientLayer::make();
        geoblockVeil_->setColors({QColor(Qt::black), QColor(Qt::black)});
        geoblockVeil_->setStartPoint(QPointF(0, 1));
        geoblockVeil_->setEndPoint(QPointF(0, 0));
        geoblockVeil_->setOpacity(0.3);
        geoblockVeil_->setName(QStringLiteral("gradientBottom"));
        layer()->addSublayer(geoblockVeil_);
    }
    if (!geoblockLabel_) {
        geoblockLabel_ = std::make_shared<Label>();
        geoblockLabel_->setText(QStringLiteral("Ikke tilgjengelig i utlandet"));
        geoblockLabel_->setTextColor(Qt::white);
        geoblockLabel_->setFont(Fonts::font(kFontLFTEticaBold, 14));
        addSubview(geoblockLabel_);
    }
    // Placed afresh each time: the tile may have another size since it was last used.
    layoutIfNeeded();
    const QSizeF size = bounds().size();
    geoblockVeil_->setFrame(QRectF(0, 0, size.width(), size.height()));
    // The label is a fixed 211 × 21, lined up with the title's left edge and starting halfway down
    // the tile.
    geoblockLabel_->setFrame(QRectF(episodeTitleLabel_->frame().left(), size.height() / 2, 211, 21));
    geoblockVeil_->setHidden(false);
    geoblockLabel_->setHidden(false);
}

void MyPageEpisodeCollectionViewCell::showNewTag()
{
    tagView_->setHidden(false);
}
