// The tile's layout: every frame follows from the tile's bounds and its named constraints.

#include "browse/ProgramFrameCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/TileStyle.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/text/TextLayout.h"
#include "player/LivePlayerView.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>
#include <cmath>

using platform::ui::TextMeasure;

namespace {

// Live-tile constants by tile size: small (iPad, phone), large (iPad, phone).
struct LiveConstants {
    double liveNowWidth;
    double onTVLeading;
    double titleBottomSpace;
};

LiveConstants liveConstantsFor(bool large)
{
    if (large)
        return {tile::pick(165, 100), tile::pick(15, 8), tile::pick(47, 30)};
    return {tile::pick(62, 50), tile::pick(11, 6), tile::pick(30, 18)};
}

double lineHeightOf(const platform::ui::Label& label)
{
    return std::ceil(TextMeasure::lineHeight(label.font()));
}

bool currentProfileHasPhoto()
{
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    return profile && profile->image() && !profile->image()->isEmpty();
}

} // namespace

void ProgramFrameCollectionViewCell::layoutSubviews()
{
    TouchFeedbackCollectionViewCell::layoutSubviews();
    if (programSize_ > 1 && plugWidthConstraint_)
        plugWidthConstraint_->setConstant(std::clamp<double>(plugWidth_, 60, 1000));
    if (liveView_) {
        const LiveConstants constants = liveConstantsFor(programSize_ > 1);
        liveNowWidthConstraint_->setConstant(constants.liveNowWidth);
        liveOnTVLeadingConstraint_->setConstant(constants.onTVLeading);
        liveTitleBottomConstraint_->setConstant(constants.titleBottomSpace);
    }
    if (birthdayView_)
        birthdayGreetingTopConstraint_->setConstant(currentProfileHasPhoto() ? tile::pick(-20, -10) : -40);

    const QRectF bounds = contentView()->bounds();
    layoutImageViews(bounds);
    if (plugView_)
        layoutPlugView(bounds);
    if (liveView_)
        layoutLiveView(bounds);
    if (birthdayView_)
        layoutBirthdayView(bounds);
}

void ProgramFrameCollectionViewCell::layoutImageViews(const QRectF& bounds)
{
    if (!imageSlideRunning_) {
        programImageView_->setFrame(bounds);
        animationImageView_->setFrame(bounds.translated(bounds.width(), 0));
    }
    const double width = bounds.width() - zoomWidthConstraint_->constant();
    const double height = bounds.height() - zoomHeightConstraint_->constant();
    zoomAnimationImageView_->setFrame(
        QRectF(bounds.center().x() - width / 2, bounds.center().y() - height / 2, width, height));
}

void ProgramFrameCollectionViewCell::layoutPlugView(const QRectF& bounds)
{
    // A box in the tile's lower left corner, its two lines 15 points in from its sides.
    const double margin = tile::plugMargin();
    const double height = tile::plugHeight();
    const double width = plugWidthConstraint_->constant();
    // The grow-in animation scales the box about its centre; the frame is set untransformed.
    const QTransform transform = plugView_->transform();
    plugView_->setTransform(QTransform());
    plugView_->setFrame(QRectF(bounds.left() + margin, bounds.bottom() - margin - height, width, height));
    plugView_->setTransform(transform);

    const double inset = 15;
    const double titleHeight = lineHeightOf(*plugTitleLabel_);
    const double titleTop = titleTopConstraint_->constant();
    plugTitleLabel_->setFrame(QRectF(inset, titleTop, std::max(0.0, width - 2 * inset), titleHeight));
    plugSubtextLabel_->setFrame(
        QRectF(inset, titleTop + titleHeight, std::max(0.0, width - 2 * inset), lineHeightOf(*plugSubtextLabel_)));
}

void ProgramFrameCollectionViewCell::layoutLiveView(const QRectF& bounds)
{
    liveView_->setFrame(bounds);
    const QRectF inside(QPointF(0, 0), bounds.size());
    livePlayerView_->setFrame(inside);
    noBroadcastView_->setFrame(inside);

    const double leading = liveOnTVLeadingConstraint_->constant();
    const double liveNowWidth = liveNowWidthConstraint_->constant();
    const QSizeF picture = liveNowImageView_->image().size();
    const double liveNowHeight = picture.width() > 0 ? liveNowWidth * picture.height() / picture.width() : 0;
    liveNowImageView_->setFrame(QRectF(leading, leading, liveNowWidth, liveNowHeight));

    const double textWidth = std::max(0.0, inside.width() - 2 * leading);
    const double titleHeight = lineHeightOf(*liveProgramTitleLabel_);
    const double titleTop = inside.height() - liveTitleBottomConstraint_->constant() - titleHeight;
    liveProgramTitleLabel_->setFrame(QRectF(leading, titleTop, textWidth, titleHeight));
    const double captionHeight = lineHeightOf(*liveOnTVLabel_);
    liveOnTVLabel_->setFrame(QRectF(leading, titleTop - captionHeight, textWidth, captionHeight));

    if (auto gradient = liveView_->layer()->sublayerNamed(tile::kBottomGradientLayerName)) {
        const double height = inside.height();
        const double top = tile::isPad() ? height / 2 : height / 3;
        gradient->setFrame(QRectF(0, top, inside.width(), height - top));
    }
}

void ProgramFrameCollectionViewCell::layoutBirthdayView(const QRectF& bounds)
{
    birthdayView_->setFrame(bounds);
    const QRectF inside(QPointF(0, 0), bounds.size());
    birthdayBackgroundView_->setFrame(inside);

    // The greeting's label begins the top space below the photo (it reaches into the photo's
    // lower part) and centres its one line in a frame tall enough that, beside a photo, the text
    // begins a clear gap below the photo's ring. A profile without a photo moves the greeting up
    // under the present picture, which stands in the photo's upper part.
    const double side = tile::pick(280, 160);
    const double spaceBesidePhoto = tile::pick(-20, -10);
    const double gapBelowRing = tile::pick(10, 6);
    const double greetingHeight = lineHeightOf(*birthdayGreetingLabel_) + 2 * (gapBelowRing - spaceBesidePhoto);
    // Photo and greeting fit the tile: on a low tile the photo moves up from its usual place.
    const double photoAndGreeting = side + spaceBesidePhoto + greetingHeight;
    const double top = std::max(0.0, std::min(tile::pick(24, 14), inside.height() - photoAndGreeting));

    const double photoWidth = birthdayProfileImageView_->frame().width() > 0 ? birthdayProfileImageView_->frame().width()
                                                                            : side;
    birthdayProfileImageView_->setFrame(QRectF((inside.width() - photoWidth) / 2, top, photoWidth, side));
    birthdayPresentImageView_->setFrame(QRectF((inside.width() - side) / 2, top, side, side - 40));

    const double greetingTop = top + side + birthdayGreetingTopConstraint_->constant();
    birthdayGreetingLabel_->setFrame(QRectF(20, greetingTop, std::max(0.0, inside.width() - 40), greetingHeight));
}
