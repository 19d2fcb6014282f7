/*
 * Draws one colour swatch of the chooser. The constructor stacks a hidden ring and the swatch in
 * the content view, and layoutSubviews fits both into a centred square. The owner sets the colour,
 * then calls updateColorView to round and fill the swatch and setSelectedCell to show or hide the
 * ring.
 */
#include "profiles/ColorCollectionViewCell.h"

#include "helpers/Tools.h"
#include "profiles/ColorAndThemeChooserStyle.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// The swatch sits inside the ring with this gap all round.
constexpr double kRingGap = 8;
constexpr double kRingWidth = 4;
} // namespace

ColorCollectionViewCell::ColorCollectionViewCell()
    : selectedView_(std::make_shared<View>()), colorView_(std::make_shared<View>())
{
    // Neither view takes touches, so taps fall through to the cell itself.
    selectedView_->setUserInteractionEnabled(false);
    selectedView_->layer()->setBorderColor(chooserstyle::kAccentColor);
    selectedView_->layer()->setBorderWidth(kRingWidth);
    selectedView_->setHidden(true);
    contentView()->addSubview(selectedView_);
    colorView_->setUserInteractionEnabled(false);
    contentView()->addSubview(colorView_);
}

void ColorCollectionViewCell::layoutSubviews()
{
    const QRectF area = bounds();
    const double side = std::min(area.width(), area.height());
    // A square of the shorter side, centred: an 80×100 cell gets an 80×80 ring at y 10 and a 64×64
    // swatch inside it.
    const QRectF ring(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    selectedView_->setFrame(ring);
    colorView_->setFrame(ring.adjusted(kRingGap, kRingGap, -kRingGap, -kRingGap));
    TouchFeedbackCollectionViewCell::layoutSubviews();
}

void ColorCollectionViewCell::updateColorView()
{
    contentView()->setFrame(bounds());
    layoutIfNeeded();
    Tools::makeRoundedView(colorView_, 0, Qt::transparent);
    Tools::makeRoundedView(touchFeedbackView(), 0, Qt::transparent);
    colorView_->setBackgroundColor(Tools::colorWithHexString(color_));
}

void ColorCollectionViewCell::setSelectedCell(bool selected)
{
    // The radius is half the ring's current width, so the ring must already be laid out for it to
    // come out round.
    selectedView_->layer()->setCornerRadius(selectedView_->bounds().width() / 2);
    selectedView_->setHidden(!selected);
}

std::shared_ptr<View> ColorCollectionViewCell::getViewForApplyingConstraints()
{
    return colorView_;
}
