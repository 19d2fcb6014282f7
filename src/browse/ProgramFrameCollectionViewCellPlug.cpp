// The plug box of large tiles: the title and the promotion's second line in a theme-coloured box
// that grows out of its lower left corner after the tile has slid in.

#include "browse/ProgramFrameCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/TileStyle.h"
#include "model/Program.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/text/TextLayout.h"
#include "store/DataHandler.h"

#include <algorithm>
#include <cmath>

using platform::ui::Fonts;
using platform::ui::TextMeasure;
using platform::ui::View;

// Compares the wider of the two measured lines plus 30 points of side insets with the base width;
// below that, the box is the base width plus 32, otherwise the text width is capped at the tile
// width less 30, cut to whole points and given 2 more. Example: a 200-point line on a 300-point
// tile, with a smaller base, gives min(230, 270) + 2 = 232; a 290-point line gives min(320, 270) +
// 2 = 272. layoutSubviews then clamps the stored width to 60…1000.
std::int32_t ProgramFrameCollectionViewCell::plugWidthFor(double titleWidth, double subtextWidth, double tileWidth)
{
    const double widest = std::max(titleWidth, subtextWidth);
    const double base = tile::plugBaseWidth();
    if (widest + 30 > base)
        return std::int32_t(std::trunc(std::min(widest + 30, std::trunc(tileWidth - 30)) + 2));
    return std::int32_t(base + 32);
}

void ProgramFrameCollectionViewCell::updatePlugView()
{
    if (isSpecialCell_ || !plugView_)
        return;
    // Small tiles never show the box, nor does a tile whose layer is still animating; animateCell
    // hides the box and calls this again from the entrance slide's completion.
    if (programSize_ <= 1 || layer()->hasRunningAnimations()) {
        plugView_->setHidden(true);
        return;
    }

    plugView_->setLightColorSensitive();
    plugView_->setHidden(false);
    plugView_->layer()->setCornerRadius(3);
    plugView_->setClipsToBounds(true);

    const QString title = program_ ? program_->title().value_or(QString()) : QString();
    const QString plugTitle = program_ ? program_->plugTitle().value_or(QString()) : QString();
    const QFont subtextFont = Fonts::font(tile::kFontLight, tile::pick(23, 20));
    plugTitleLabel_->setText(title);
    plugTitleLabel_->setFont(Fonts::font(tile::kFontSemiBold, tile::pick(13, 11)));
    plugSubtextLabel_->setText(plugTitle);
    plugSubtextLabel_->setFont(subtextFont);

    // With a second line the title sits at a fixed top; without one it is centred: a 60-point box
    // with a 28-point line puts its top at 30 − 14 = 16.
    if (!plugTitle.isEmpty()) {
        titleTopConstraint_->setConstant(tile::pick(19, 15));
    } else {
        // The title alone, in the second line's font, in the middle of the box.
        plugTitleLabel_->setFont(subtextFont);
        const double titleHeight = std::ceil(TextMeasure::lineHeight(subtextFont));
        titleTopConstraint_->setConstant(tile::plugHeight() / 2 - titleHeight / 2);
    }

    // Measured with the fonts just set, so the font choice above must come first.
    plugWidth_ = plugWidthFor(TextMeasure::singleLineWidth(title, plugTitleLabel_->font()),
                              TextMeasure::singleLineWidth(plugTitle, plugSubtextLabel_->font()), bounds().width());
    // layoutSubviews copies plugWidth_ into the width constraint and layoutPlugView sizes the box
    // from it, so the box has its final frame before the grow-in transform is set below.
    setNeedsLayout();
    layoutIfNeeded();

    // Only animateCell's completion sets this flag; the completion below clears it, so later
    // refills show the box without replaying the grow-in.
    if (!shouldAnimatePlugView_)
        return;
    // From a dot at the box's lower left corner to its full size.
    const double height = tile::plugHeight();
    // Translating by minus half the width and plus half the height moves the box's centre onto its
    // lower left corner, and the near-zero scale shrinks it to a dot there.
    plugView_->setTransform(QTransform().translate(-std::trunc(plugWidth_ / 2.0), height / 2).scale(0.001, 0.001));
    // Without animation support the duration is zero: the box jumps to full size and the
    // completion still clears the flag.
    const double duration = DataHandler::sharedDataHandler().isAnimationSupported() ? 0.5 : 0;
    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(
        duration, 0, platform::ui::AnimationCurve::EaseOut, [this] { plugView_->setTransform(QTransform()); },
        [weakSelf](bool) {
            if (auto self = std::static_pointer_cast<ProgramFrameCollectionViewCell>(weakSelf.lock()))
                self->shouldAnimatePlugView_ = false;
        });
}
