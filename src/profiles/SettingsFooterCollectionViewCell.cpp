/*
 * Builds a settings card with a wrapped privacy note and an add-profile button, all in the
 * constructor, and lays them out side by side on a pad or stacked on phones. A trailing-space
 * constraint, whose constant is fixed at construction as 15 on a pad and 0 on phones, is
 * registered on the cell and read back at each layout as the right-hand space. The button gets its
 * title, look and spoken label here but no action; other code reaches it through addUserButton().
 */
#include "profiles/SettingsFooterCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <algorithm>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

constexpr double kButtonWidth = 220;
constexpr double kButtonHeight = 44;
// The note stands white on the screen's dark background; the button in the default yellow.
const QColor kButtonColor(0xFF, 0xE1, 0x4D);
const QColor kButtonTitleColor(33, 33, 33);

} // namespace

QString SettingsFooterCollectionViewCell::privacyText()
{
    return QStringLiteral("ZUL lagrer ingen persondata fra denne appen. Fødselsdag brukes bare til å feire bursdager. "
                          "All informasjon lagres på din mobil/nettbrett, og vil ikke være tilgjengelig for noen andre.");
}

// The constraint's constant is chosen once, from the kind of device, when the cell is constructed.
SettingsFooterCollectionViewCell::SettingsFooterCollectionViewCell()
    : informationLabel_(std::make_shared<Label>())
    , addUserButton_(std::make_shared<Button>())
    , addUserButtonTrailingSpaceConstraint_(LayoutConstraint::make(QStringLiteral("addUserButtonTrailingSpaceConstraint"),
                                                                   isPad() ? 15 : 0))
{
    contentView()->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleWidth) | Autoresizing::FlexibleHeight);

    // Zero lines lets the note wrap onto as many lines as its frame can hold.
    informationLabel_->setNumberOfLines(0);
    informationLabel_->setLineBreakMode(LineBreakMode::WordWrap);
    informationLabel_->setFont(Fonts::font(kFontLFTEticaRegular, 14));
    informationLabel_->setTextColor(Qt::white);
    informationLabel_->setText(privacyText());
    contentView()->addSubview(informationLabel_);

    addUserButton_->setTitle(addUserTitle());
    addUserButton_->setTitleColor(kButtonTitleColor);
    addUserButton_->setTitleFont(Fonts::font(kFontLFTEticaRegular, 15));
    addUserButton_->setBackgroundColor(kButtonColor);
    addUserButton_->layer()->setCornerRadius(5);
    addUserButton_->setClipsToBounds(true);
    // Only on a pad does pressing the button darken it, through a translucent black image for the
    // highlighted state.
    if (isPad())
        addUserButton_->setBackgroundImage(Image(Tools::imageWithColor(QColor::fromRgbF(0, 0, 0, 0.15))),
                                           ControlState::Highlighted);
    // The spoken label uses the same text as the visible title.
    addUserButton_->setAccessibilityLabel(addUserTitle());
    contentView()->addSubview(addUserButton_);
    addConstraint(addUserButtonTrailingSpaceConstraint_);
}

void SettingsFooterCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double trailing = addUserButtonTrailingSpaceConstraint_->constant();
    if (isPad()) {
        // The note at the left, the button at the right, both centred in the card's height.
        const double buttonX = area.width() - trailing - kButtonWidth;
        addUserButton_->setFrame(QRectF(buttonX, (area.height() - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
        informationLabel_->setFrame(QRectF(15, 10, std::max(0.0, buttonX - 45), area.height() - 20));
        return;
    }
    // Phones: the note above, the button under it.
    informationLabel_->setFrame(QRectF(15, 10, std::max(0.0, area.width() - 30 - trailing), 95));
    addUserButton_->setFrame(QRectF(15, 115, kButtonWidth, kButtonHeight));
}
