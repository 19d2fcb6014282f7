/*
 * Lays out the add-profile tile and passes taps on it to its delegate. The plus picture and an
 * invisible button over it are made once in the constructor; layoutSubviews sizes both around the
 * middle of the content view on each layout pass. The delegate is held weakly, so a tap after it
 * is gone does nothing.
 */
#include "profiles/AddProfileSelectUserCollectionViewCell.h"

#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// The plus's side on a pad and on a phone, and the button's reach beyond it.
constexpr double kPadPlusSize = 80;
// Side of the plus on phones.
constexpr double kPhonePlusSize = 44;
// Extra room the button gets on each side of the plus.
constexpr double kButtonMargin = 16;
}

AddProfileSelectUserCollectionViewCell::AddProfileSelectUserCollectionViewCell()
    : plusImageView_(std::make_shared<ImageView>(Image::named(QString::fromLatin1(plusImageName))))
    , plusButton_(std::make_shared<Button>())
{
    plusImageView_->setContentMode(ContentMode::ScaleAspectFit);
    contentView()->addSubview(plusImageView_);
    plusButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { plusButtonTapped(); });
    contentView()->addSubview(plusButton_);
}

void AddProfileSelectUserCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double wanted = platform::Device::current().isPad() ? kPadPlusSize : kPhonePlusSize;
    // A narrow add tile (many profiles on a small phone) keeps some room at its sides.
    const double side = std::max(0.0, std::min(wanted, area.width() - 8));
    const QPointF centre = area.center();
    plusImageView_->setFrame(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side));
    // The button is the plus plus 16 points on each side, capped at the tile's width: a 44-point
    // plus gives 76, or 60 in a 60-wide tile.
    const double reach = std::min(area.width(), side + 2 * kButtonMargin);
    plusButton_->setFrame(QRectF(centre.x() - reach / 2, centre.y() - reach / 2, reach, reach));
}

void AddProfileSelectUserCollectionViewCell::plusButtonTapped()
{
    // The delegate is locked for the call; if it has been released the tap is dropped.
    if (auto listener = delegate())
        listener->tappedOnAddProfile();
}
