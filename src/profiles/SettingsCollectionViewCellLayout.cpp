// The profile card's two faces: their views, looks and places for a pad and for phones.

#include "profiles/SettingsCollectionViewCell.h"

#include "app/AppConstants.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/text/AttributedText.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// Asks the device on every call, and each build and layout step below branches on the answer
// rather than on the card's size.
bool isPad()
{
    return platform::Device::current().isPad();
}

const QString kArrowImage = QStringLiteral("ArrowDropDown");
// Identifier given to the name field's trailing constraint when buildEditFace makes it;
// layoutEditFace reads the constraint's constant back on every pass.
const QString kNameTrailingConstraint = QStringLiteral("editNameViewTrailingConstraint");

// Looks of the card: a light panel with dark text; the buttons carry their own colours.
const QColor kCardColor(225, 236, 244);
const QColor kTitleColor(62, 72, 84);
const QColor kEditButtonColor(14, 87, 100);
const QColor kSaveButtonColor(43, 92, 32);
const QColor kDeleteButtonColor(191, 35, 49);
const QColor kFieldColor(Qt::white);
// Behind a photo: the default picture's white child stands out on it.
const QColor kPhotoBackgroundColor(120, 152, 180);

// Extra spacing between characters, added by setKernedTitle to the titles of the read face.
constexpr double kTitleKerning = 1.9;
constexpr double kMargin = 15;
// Height of each drop-down field, the name text field and the edit face's buttons; on phones the
// rows of them are kFieldHeight plus kFieldGap plus 2 apart.
constexpr double kFieldHeight = 38;
constexpr double kFieldGap = 8;
// Side of the square drop-down arrow; placeField also takes it off the value label's width so the
// text never runs under the arrow.
constexpr double kArrowSide = 12;
// Width of the read face's edit button on a pad, and of the save and delete buttons in both
// layouts.
constexpr double kButtonWidth = 110;

// Every label of both faces starts from this font family; only the size and colour vary.
std::shared_ptr<Label> makeLabel(double size, const QColor& colour = Qt::black)
{
    auto label = std::make_shared<Label>();
    label->setFont(Fonts::font(kFontLFTEticaRegular, size));
    label->setTextColor(colour);
    return label;
}

// A field of the edit face: a white box with a value label and a drop-down arrow.
std::shared_ptr<View> makeField(std::shared_ptr<Label>& label, std::shared_ptr<ImageView>& arrow)
{
    auto field = std::make_shared<View>();
    field->setBackgroundColor(kFieldColor);
    field->layer()->setCornerRadius(5);
    field->layer()->setBorderWidth(2);
    field->layer()->setBorderColor(Qt::white);
    // The value label and the arrow go back to the caller through the reference parameters, so the
    // caller's members point at the views placed inside this field.
    label = makeLabel(15);
    field->addSubview(label);
    // A template image takes its colour from the tint, which is why the arrow is tinted black just
    // below.
    arrow = std::make_shared<ImageView>(BundleImages::named(kArrowImage).templateImage());
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    arrow->setTintColor(Qt::black);
    field->addSubview(arrow);
    return field;
}

std::shared_ptr<Button> makeButton(const QString& title, const QColor& fill)
{
    auto button = std::make_shared<Button>();
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Fonts::font(kFontLFTEticaRegular, 15));
    button->setBackgroundColor(fill);
    // A translucent black image is shown only in the highlighted state, so a press darkens each
    // button over its own fill without needing a second colour per button.
    button->setBackgroundImage(Image(Tools::imageWithColor(QColor::fromRgbF(0, 0, 0, 0.15))), ControlState::Highlighted);
    return button;
}

// A title of the read face, in capitals with wide spacing.
void setKernedTitle(Label& label, const QString& text)
{
    // The plain attributed string is built first and read back, so the kerning below is added on
    // top of the font and colour it already carries.
    label.setAttributedText(CommonTools::makeAttributedStringWithText(text, kFontLFTEticaRegular, 13, kTitleColor));
    AttributedText kerned = label.attributedText();
    // The kerning spans the whole text, from index 0 to its length; an empty title gives a
    // zero-length range.
    kerned.setKern(0, kerned.length(), kTitleKerning);
    label.setAttributedText(kerned);
}

void placeField(View& field, Label& label, ImageView& arrow, const QRectF& frame)
{
    field.setFrame(frame);
    // The frames are relative to the field: for the 70-wide day field the label starts at x 10 and
    // is 70 - 10 - 12 - 14 = 34 wide. A field narrower than 36 gives the label width 0 rather than
    // a negative width.
    label.setFrame(QRectF(10, 0, std::max(0.0, frame.width() - 10 - kArrowSide - 14), frame.height()));
    // The arrow keeps a 10-point right inset and is centred vertically: a 70 by 38 field puts it
    // at x 70 - 12 - 10 = 48 and y (38 - 12) / 2 = 13.
    arrow.setFrame(QRectF(frame.width() - kArrowSide - 10, (frame.height() - kArrowSide) / 2, kArrowSide, kArrowSide));
}

} // namespace

// Creates the read face's views in the order they stack and adds the finished face to the content
// view; it sets no frames, which come later from layoutReadFace.
void SettingsCollectionViewCell::buildReadFace()
{
    readView_ = std::make_shared<View>();
    profileImageView_ = std::make_shared<ImageView>();
    profileImageView_->setBackgroundColor(kPhotoBackgroundColor);
    // The photo is made an accessibility element, but it is given no spoken label here.
    profileImageView_->setAccessibilityElement(true);
    readView_->addSubview(profileImageView_);
    nameLabel_ = makeLabel(20);
    readView_->addSubview(nameLabel_);
    birthdayTitleLabel_ = makeLabel(13, kTitleColor);
    // styleFaces reads these title texts back to redraw them kerned, so it has to run after this
    // method.
    birthdayTitleLabel_->setText(QStringLiteral("BURSDAG"));
    readView_->addSubview(birthdayTitleLabel_);
    birthdayLabel_ = makeLabel(15);
    readView_->addSubview(birthdayLabel_);
    agelimitTitleLabel_ = makeLabel(13, kTitleColor);
    agelimitTitleLabel_->setText(QStringLiteral("ALDERSGRENSE"));
    readView_->addSubview(agelimitTitleLabel_);
    agelimitLabel_ = makeLabel(15);
    readView_->addSubview(agelimitLabel_);
    editButton_ = makeButton(QStringLiteral("Rediger"), kEditButtonColor);
    // The lambda captures this, so releasing a touch inside the button calls the cell's own
    // editButtonTapped.
    editButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { editButtonTapped(); });
    readView_->addSubview(editButton_);
    contentView()->addSubview(readView_);
}

// Creates the edit face: a tappable photo, the name field, three tappable drop-down fields, two
// age-limit titles, and the save and delete buttons. It also registers the name field's trailing
// constraint.
void SettingsCollectionViewCell::buildEditFace()
{
    editView_ = std::make_shared<View>();
    editProfileImageView_ = std::make_shared<ImageView>();
    editProfileImageView_->setBackgroundColor(kPhotoBackgroundColor);
    // Interaction is turned on so that the tap recognizer added below can receive touches on the
    // image view.
    editProfileImageView_->setUserInteractionEnabled(true);
    editProfileImageView_->setAccessibilityLabel(QStringLiteral("Bytt profilbilde"));
    editProfileImageView_->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { tappedOnEditProfileImage(); }));
    editView_->addSubview(editProfileImageView_);

    editNameTextField_ = std::make_shared<TextField>();
    editNameTextField_->setBackgroundColor(kFieldColor);
    editNameTextField_->layer()->setCornerRadius(5);
    editNameTextField_->setPlaceholder(QStringLiteral("Navn"));
    editView_->addSubview(editNameTextField_);

    // Each call sets one field member and, through makeField's reference parameters, that field's
    // label and arrow members.
    dayView_ = makeField(dayLabel_, dayArrow_);
    monthView_ = makeField(monthLabel_, monthArrow_);
    editContView_ = makeField(editAgelimitLabel_, editArrow_);
    // A long age-limit text shrinks to as little as 70% of its font size before it has to be cut
    // to fit the field.
    editAgelimitLabel_->setAdjustsFontSizeToFitWidth(true);
    editAgelimitLabel_->setMinimumScaleFactor(0.7);
    // Each field is paired with the method its tap should call, so one loop can attach all the
    // recognizers; the array holds copies of the shared pointers.
    const std::pair<std::shared_ptr<View>, std::function<void()>> fields[] = {
        {dayView_, [this] { editBirthDay(); }},
        {monthView_, [this] { editBirthMonth(); }},
        {editContView_, [this] { showEditAgeLimitOptions(); }},
    };
    for (const auto& [field, action] : fields) {
        field->setAccessibilityElement(true);
        // The std::function is copied into each recognizer's lambda, so the handler stays valid
        // after this local array goes away.
        field->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([action](GestureRecognizer&) { action(); }));
        editView_->addSubview(field);
    }
    dayView_->setAccessibilityLabel(QStringLiteral("Velg dag"));
    monthView_->setAccessibilityLabel(QStringLiteral("Velg måned"));
    editContView_->setAccessibilityLabel(QStringLiteral("Velg aldersgrense"));

    editAgeLimitTitle_ = makeLabel(13, kTitleColor);
    editView_->addSubview(editAgeLimitTitle_);
    editAgeLimitPhoneTitle_ = makeLabel(13, kTitleColor);
    // The phone-only title is hidden on a pad, and styleFaces hides the pad-only title on phones,
    // so only one of the two can show.
    editAgeLimitPhoneTitle_->setHidden(isPad());
    editView_->addSubview(editAgeLimitPhoneTitle_);

    saveButton_ = makeButton(QStringLiteral("Lagre"), kSaveButtonColor);
    // The save button calls the same handler as the read face's edit button.
    saveButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { editButtonTapped(); });
    editView_->addSubview(saveButton_);
    deleteButton_ = makeButton(QStringLiteral("Slett"), kDeleteButtonColor);
    deleteButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { deleteProfileTapped(); });
    editView_->addSubview(deleteButton_);

    // The space between the name field and the buttons (phones) or the card's edge (a pad).
    editNameViewTrailingConstraint_ = LayoutConstraint::make(kNameTrailingConstraint, kMargin);
    // The constraint starts at kMargin. layoutEditFace uses its constant as the gap between the
    // name field and the button column on a pad, and as the gap to the card's right edge on
    // phones.
    addConstraint(editNameViewTrailingConstraint_);
    contentView()->addSubview(editView_);
}

// Applies colours, fonts and borders to the views made by both build methods and uses their
// members directly, so both build methods must run first.
void SettingsCollectionViewCell::styleFaces()
{
    setBackgroundColor(kCardColor);
    // The content view stretches with the cell in both directions, so the bounds that
    // layoutSubviews divides up always follow the cell's size.
    contentView()->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleWidth) | Autoresizing::FlexibleHeight);
    layer()->setCornerRadius(5);
    // With clipping on, the rounded corners also cut the content view and both faces inside it.
    setClipsToBounds(true);
    // Phones run the card's animations (the flip) at double speed.
    if (!isPad())
        layer()->setSpeed(2);

    nameLabel_->setFont(Fonts::font(kFontLFTEticaRegular, 20));
    const QFont body = Fonts::font(kFontLFTEticaRegular, 15);
    // One body font is shared by the value labels of both faces and by the edit face's drop-down
    // labels.
    for (const auto& label : {birthdayLabel_, agelimitLabel_, editAgelimitLabel_, dayLabel_, monthLabel_})
        label->setFont(body);
    editNameTextField_->setFont(body);
    for (const auto& button : {editButton_, deleteButton_, saveButton_})
        button->setTitleFont(body);
    // Each title is rebuilt from its own current text as kerned, coloured attributed text.
    setKernedTitle(*birthdayTitleLabel_, birthdayTitleLabel_->text());
    setKernedTitle(*agelimitTitleLabel_, agelimitTitleLabel_->text());
    // The pad's edit-face title takes its text from the read face's age-limit title, so the two
    // always read the same.
    setKernedTitle(*editAgeLimitTitle_, agelimitTitleLabel_->text());
    editAgeLimitTitle_->setHidden(!isPad());

    if (!isPad()) {
        editAgeLimitPhoneTitle_->setNumberOfLines(2);
        // On phones the title is split over two lines after a hyphen so that it fits its 112-wide
        // frame beside the age field.
        editAgeLimitPhoneTitle_->setText(QStringLiteral("ALDERS-\nBEGRENSNING:"));
    }
    for (const auto& field : {dayView_, monthView_, editContView_}) {
        field->layer()->setCornerRadius(5);
        field->layer()->setBorderColor(Qt::white);
        field->layer()->setBorderWidth(2);
    }
    for (const auto& arrow : {dayArrow_, monthArrow_, editArrow_}) {
        arrow->setImage(BundleImages::named(kArrowImage).templateImage());
        arrow->setTintColor(Qt::black);
    }
}

// Gives both faces the full content bounds and lays out both on every pass, whichever one is
// showing, so the hidden face is also in place.
void SettingsCollectionViewCell::layoutSubviews()
{
    // The base class runs first so that the content bounds read next are current.
    CollectionViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    readView_->setFrame(area);
    editView_->setFrame(area);
    layoutReadFace(area);
    layoutEditFace(area);
}

void SettingsCollectionViewCell::layoutReadFace(const QRectF& area)
{
    const double width = area.width();
    // Both branches use fixed positions; only the widths depend on the card, plus, on a pad, the
    // edit button's position.
    if (isPad()) {
        // One row: photo, name with birthday and age limit below it, the edit button at the right.
        profileImageView_->setFrame(QRectF(kMargin, kMargin, 80, 80));
        // The name's width leaves room for the button and two margins: a 700-wide card gives 700 -
        // 115 - 110 - 30 = 445, and a card narrower than 255 gives 0.
        nameLabel_->setFrame(QRectF(115, 14, std::max(0.0, width - 115 - kButtonWidth - 2 * kMargin), 30));
        birthdayTitleLabel_->setFrame(QRectF(115, 54, 150, 16));
        birthdayLabel_->setFrame(QRectF(115, 72, 150, 22));
        agelimitTitleLabel_->setFrame(QRectF(285, 54, 240, 16));
        agelimitLabel_->setFrame(QRectF(285, 72, 240, 22));
        // The button hugs the right margin and is centred vertically: a 700 by 110 card puts it at
        // x 575 and y 35.
        editButton_->setFrame(QRectF(width - kMargin - kButtonWidth, (area.height() - 40) / 2, kButtonWidth, 40));
        return;
    }
    // Phones: the photo with the edit button under it, the values in a column beside them.
    const double column = 100;
    // The values start at x 100, right of the 70-wide photo at x 15; a 320-wide card gives them
    // 320 - 100 - 15 = 205.
    const double valueWidth = std::max(0.0, width - column - kMargin);
    profileImageView_->setFrame(QRectF(kMargin, kMargin, 70, 70));
    // The edit button sits under the photo, 5 points left of the margin and 80 wide.
    editButton_->setFrame(QRectF(kMargin - 5, 124, 80, 36));
    nameLabel_->setFrame(QRectF(column, 18, valueWidth, 28));
    birthdayTitleLabel_->setFrame(QRectF(column, 58, valueWidth, 16));
    birthdayLabel_->setFrame(QRectF(column, 76, valueWidth, 22));
    agelimitTitleLabel_->setFrame(QRectF(column, 110, valueWidth, 16));
    agelimitLabel_->setFrame(QRectF(column, 128, valueWidth, 22));
}

void SettingsCollectionViewCell::layoutEditFace(const QRectF& area)
{
    const double width = area.width();
    // The constant is read on every pass, so a change made to it elsewhere moves the name field at
    // the next layout.
    const double trailing = editNameViewTrailingConstraint_->constant();
    if (isPad()) {
        // Left edge of the button column: a 700-wide card gives 700 - 15 - 110 = 575.
        const double buttonsX = width - kMargin - kButtonWidth;
        editProfileImageView_->setFrame(QRectF(kMargin, kMargin, 80, 80));
        saveButton_->setFrame(QRectF(buttonsX, 12, kButtonWidth, kFieldHeight));
        deleteButton_->setFrame(QRectF(buttonsX, 60, kButtonWidth, kFieldHeight));
        // The name field runs from x 115 up to trailing points before the buttons, at most 220
        // wide: with 700 and trailing 15, 575 - 15 - 115 = 445 is cut to 220.
        editNameTextField_->setFrame(QRectF(115, 12, std::clamp(buttonsX - trailing - 115, 0.0, 220.0), kFieldHeight));
        placeField(*dayView_, *dayLabel_, *dayArrow_, QRectF(115, 60, 70, kFieldHeight));
        placeField(*monthView_, *monthLabel_, *monthArrow_, QRectF(193, 60, 132, kFieldHeight));
        editAgeLimitTitle_->setFrame(QRectF(345, 20, 230, 16));
        // The age field fills the space up to a margin before the buttons, at most 240 wide: a
        // 700-wide card gives 575 - 15 - 345 = 215.
        placeField(*editContView_, *editAgelimitLabel_, *editArrow_,
                   QRectF(345, 60, std::clamp(buttonsX - kMargin - 345, 0.0, 240.0), kFieldHeight));
        // The phone-only title gets an empty frame, so it takes no room in the pad layout.
        editAgeLimitPhoneTitle_->setFrame(QRectF());
        return;
    }
    // Phones: name, then day and month, then the age limit with its title, then the buttons.
    const double column = 100;
    editProfileImageView_->setFrame(QRectF(kMargin, kMargin, 70, 70));
    editNameTextField_->setFrame(QRectF(column, kMargin, std::max(0.0, width - column - trailing), kFieldHeight));
    // Rows step down by the field height plus kFieldGap plus 2: the date row is at 15 + 38 + 8 + 2
    // = 63, and the age row below it at 63 + 48 = 111.
    const double dateY = kMargin + kFieldHeight + kFieldGap + 2;
    placeField(*dayView_, *dayLabel_, *dayArrow_, QRectF(column, dateY, 70, kFieldHeight));
    placeField(*monthView_, *monthLabel_, *monthArrow_, QRectF(column + 78, dateY, 132, kFieldHeight));
    const double ageY = dateY + kFieldHeight + kFieldGap + 2;
    // The two-line phone title sits left of the age field, which starts 4 points after the title's
    // 112-wide frame, at x 216.
    editAgeLimitPhoneTitle_->setFrame(QRectF(column, ageY, 112, kFieldHeight));
    const double ageX = column + 116;
    placeField(*editContView_, *editAgelimitLabel_, *editArrow_,
               QRectF(ageX, ageY, std::max(0.0, width - ageX - kMargin), kFieldHeight));
    // The buttons go to the bottom margin but never over the age row: a 200-high card gives
    // max(159, 147) = 159, and a 260-high card gives max(159, 207) = 207.
    const double buttonsY = std::max(ageY + kFieldHeight + kFieldGap + 2, area.height() - kMargin - kFieldHeight);
    saveButton_->setFrame(QRectF(column, buttonsY, kButtonWidth, kFieldHeight));
    deleteButton_->setFrame(QRectF(column + kButtonWidth + 10, buttonsY, kButtonWidth, kFieldHeight));
    // The pad-only title gets an empty frame in the phone layout.
    editAgeLimitTitle_->setFrame(QRectF());
}
