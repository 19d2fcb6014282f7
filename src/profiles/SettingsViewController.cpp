/*
 * Builds and feeds the parents' settings list: a vertical collection view with three fixed
 * sections (one card per stored profile, one footer card with the add button, one global card with
 * switches), three hidden selector tables laid over it, and an exit button. loadView creates the
 * views and constraints, and viewDidLoad then loads the profiles and option lists and hooks the
 * controller up as data source and delegate of the list, its layout and the tables, so viewDidLoad
 * relies on loadView having run. The optional editCellIndexPath_ is the shared state that decides
 * each profile card's height, its dimming and whether it shows its read or edit view, while
 * lastKeyboardSize_ sets the height of the last section's footer. Each layout pass sets the list's
 * frame from the two constraint constants, then places the tables.
 */
#include "profiles/SettingsViewController.h"

#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Switch.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/AttributedText.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/SettingsCollectionViewCell.h"
#include "profiles/SettingsFooterCollectionViewCell.h"
#include "profiles/SettingsGlobalCollectionViewCell.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

double longScreenSide()
{
    // The size is orientation independent, so the long side is the same in portrait and landscape.
    const QSizeF size = Tools::screenSizeOrientationIndependent();
    return std::max(size.width(), size.height());
}

bool isSmallestPhone()
{
    // Exact equality: only a phone whose long side is exactly 480 counts; any other phone size
    // gets the wider leading space.
    return !isPad() && longScreenSide() == 480;
}

// The screen stands on a dark blue so the white headers, note and version read well.
const QColor kBackgroundColor(14, 58, 92);
// The exit background image is drawn as a template, so kExitButtonColor, set as the tint, colours
// it; kSaveBorderColor outlines each card's save button.
const QColor kExitButtonColor(14, 87, 100);
const QColor kSaveBorderColor(43, 92, 32);
const QString kExitIconImage = QStringLiteral("ProfilesExitIcon");
const QString kExitBackgroundImage = QStringLiteral("ExitButtonBackgroundImage");
const QString kDefaultPhotoImage = QStringLiteral("DefaultProfileImageButton");

constexpr double kHeaderFontSize = 13;
constexpr double kHeaderKerning = 1.9;
constexpr double kHeaderLabelX = 15;
constexpr double kHeaderLabelWidth = 150;
// Header labels sit this far above the bottom edge of their header view, at x 15 and 150 wide.
constexpr double kHeaderLabelBottomGap = 11;
// Opacity of cards that are inert while another profile card is in edit mode.
constexpr double kDimmedAlpha = 0.5;
// Vertical gap between cards, used as the flow layout's minimum line spacing.
constexpr double kCardSpacing = 10;

// The scene's places: the list's leading space (phones other than the 480-point ones get 40 on
// every layout pass) and the room kept free at the right for the exit button.
double sceneLeadingSpace()
{
    return isPad() ? 90 : 10;
}
double exitButtonSide()
{
    return isPad() ? 70 : 44;
}
// The button sits this far from the top and right edges; the list keeps side plus two margins free
// on the right, 44 + 2 × 10 = 64 on a phone and 70 + 2 × 24 = 118 on a pad.
double exitButtonMargin()
{
    return isPad() ? 24 : 10;
}

AttributedText headerText(const QString& text)
{
    // White header font at size 13, with letter spacing 1.9 applied over the whole string.
    AttributedText attributed(text, TextAttributes {Fonts::font(kFontLFTEticaRegular, kHeaderFontSize), QColor(Qt::white),
                                                    std::nullopt, std::nullopt, std::nullopt});
    attributed.setKern(0, attributed.length(), kHeaderKerning);
    return attributed;
}

} // namespace

QString SettingsViewController::profileCellId()
{
    // Each id depends on the device, and loadView registers with these same functions, so
    // registration and dequeueing always use matching ids.
    return isPad() ? QStringLiteral("SettingsCelliPad") : QStringLiteral("SettingsCelliPhone");
}

QString SettingsViewController::footerCellId()
{
    return isPad() ? QStringLiteral("SettingsFooterCellPad") : QStringLiteral("SettingsFooterCellPhone");
}

QString SettingsViewController::globalCellId()
{
    return isPad() ? QStringLiteral("SettingGlobalCell") : QStringLiteral("SettingGlobalPhoneCell");
}

SettingsViewController::SettingsViewController() = default;

SettingsViewController::~SettingsViewController()
{
    // Unregisters this controller from the default notification center before the base class's
    // clean-up in controllerDealloc.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    controllerDealloc();
}

// Scene

void SettingsViewController::loadView()
{
    const QSizeF size = Tools::screenSizeOrientationIndependent();
    // Root and list both start at the orientation-independent screen size; viewWillLayoutSubviews
    // later sets the list's real frame.
    auto root = std::make_shared<ScreenView>(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(kBackgroundColor);
    root->setAccessibilityIdentifier(QStringLiteral("Settings"));
    setView(root);

    collectionViewLayout_ = std::make_shared<FlowLayout>();
    collectionViewLayout_->setScrollDirection(ScrollDirection::Vertical);
    collectionViewLayout_->setMinimumLineSpacing(kCardSpacing);
    // No interitem spacing and full-width items mean each row holds exactly one card.
    collectionViewLayout_->setMinimumInteritemSpacing(0);
    profilesCollectionView_ = std::make_shared<CollectionView>(QRectF(QPointF(0, 0), size), collectionViewLayout_);
    profilesCollectionView_->setAccessibilityIdentifier(QStringLiteral("profilesCollectionView"));
    profilesCollectionView_->registerCellClass<SettingsCollectionViewCell>(profileCellId());
    profilesCollectionView_->registerCellClass<SettingsFooterCollectionViewCell>(footerCellId());
    profilesCollectionView_->registerCellClass<SettingsGlobalCollectionViewCell>(globalCellId());
    root->addSubview(profilesCollectionView_);

    // Created with no constant; viewWillLayoutSubviews reads its constant as the list's top
    // offset.
    collectionViewTopSpaceConstraint_ = LayoutConstraint::make(QStringLiteral("collectionViewTopSpaceConstraint"));
    // Starts at 90 on a pad and 10 on a phone; layout passes raise it to 40 on phones other than
    // the 480-point ones.
    collectionViewLeadingConstraint_ =
        LayoutConstraint::make(QStringLiteral("collectionViewLeadingConstraint"), sceneLeadingSpace());
    root->addConstraint(collectionViewTopSpaceConstraint_);
    root->addConstraint(collectionViewLeadingConstraint_);

    // The three drop-down tables lie over the list, hidden until a field opens one.
    const std::pair<SelectorTable*, QString> tables[] = {
        {&day_, QStringLiteral("day")}, {&month_, QStringLiteral("month")}, {&ageLimit_, QStringLiteral("ageLimit")}};
    for (const auto& [selector, name] : tables) {
        selector->table = std::make_shared<TableView>();
        selector->table->setHidden(true);
        selector->table->setAccessibilityIdentifier(name + QStringLiteral("SelectorTableView"));
        selector->table->layer()->setBorderWidth(1);
        selector->table->layer()->setBorderColor(QColor(190, 198, 206));
        selector->table->layer()->setCornerRadius(5);
        selector->leading = LayoutConstraint::make(name + QStringLiteral("TableLeadingConstraint"));
        selector->top = LayoutConstraint::make(name + QStringLiteral("TableTopConstraint"));
        selector->width = LayoutConstraint::make(name + QStringLiteral("TableWidthConstraint"));
        // Only the height constraint is given a starting constant, 1; the other three are named
        // after their table and start without one.
        selector->height = LayoutConstraint::make(name + QStringLiteral("TableHeightConstraint"), 1);
        for (const auto& constraint : {selector->leading, selector->top, selector->width, selector->height})
            root->addConstraint(constraint);
        root->addSubview(selector->table);
    }

    const double side = exitButtonSide();
    const double margin = exitButtonMargin();
    // Top-right corner: on a 320-wide phone this is x = 320 − 10 − 44 = 266, y = 10, 44 × 44; the
    // flexible left margin keeps it at the right edge when the width changes.
    exitButton_ = std::make_shared<CustomButton>(QRectF(size.width() - margin - side, margin, side, side));
    exitButton_->setBackgroundImage(BundleImages::named(kExitBackgroundImage).templateImage());
    exitButton_->setTintColor(kExitButtonColor);
    exitButton_->setImage(BundleImages::named(kExitIconImage));
    // Insets of a quarter side on each edge leave the icon half the side, 22 points on a phone.
    exitButton_->setContentEdgeInsets(QMarginsF(side / 4, side / 4, side / 4, side / 4));
    exitButton_->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleLeftMargin));
    exitButton_->setAccessibilityLabel(exitButtonLabel());
    exitButton_->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    exitButton_->addTarget(ControlEvent::TouchUpInside, [this](Control&) { exitButtonTapped(); });
    root->addSubview(exitButton_);
}

void SettingsViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    userProfiles_ = DataHandler::sharedDataHandler().getUserProfiles();
    editCellIndexPath_.reset();
    // A zero size keeps the global section's footer empty until a keyboard size is recorded.
    lastKeyboardSize_ = QSizeF(0, 0);
    // Row 0 of the day and month tables is the placeholder "---", so real days and months start at
    // row 1; the age-limit list has no placeholder.
    daysArray_ = QStringList {QStringLiteral("---")} + Tools::getDaysArray();
    monthsArray_ = QStringList {QStringLiteral("---")} + Tools::getMonthsArray();
    ageLimitArray_ = Tools::getAgeLimitArray();
    profilesCollectionView_->registerSupplementaryViewClass<CollectionReusableView>(
        CollectionElementKind::sectionHeader, sectionHeaderId());
    profilesCollectionView_->registerSupplementaryViewClass<CollectionReusableView>(
        CollectionElementKind::sectionFooter, sectionFooterId());
    // The list, its layout and all three tables get this controller through sharedAs, so it must
    // be owned by a shared pointer by now.
    profilesCollectionView_->setDataSource(sharedAs<CollectionViewDataSource>());
    profilesCollectionView_->setDelegate(sharedAs<CollectionViewDelegate>());
    collectionViewLayout_->setDelegate(sharedAs<FlowLayoutDelegate>());
    for (SelectorTable* selector : {&day_, &month_, &ageLimit_}) {
        selector->table->setDataSource(sharedAs<TableViewDataSource>());
        selector->table->setTableDelegate(sharedAs<TableViewDelegate>());
    }
}

void SettingsViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    // Announces the screen change with the exit button's label as the text to speak.
    Accessibility::post(AccessibilityEvent::ScreenChanged, exitButton_->accessibilityLabel());
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenSettings);
    // Keyboard observing runs only while the screen is on display; viewWillDisappear stops it.
    startObservingKeyboard();
}

void SettingsViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    stopObservingKeyboard();
}

void SettingsViewController::viewWillLayoutSubviews()
{
    CommonViewController::viewWillLayoutSubviews();
    // Before loadView has made the list there is nothing to lay out.
    if (!profilesCollectionView_)
        return;
    // Set again on every pass; pads and 480-point phones keep the value loadView gave.
    if (!isPad() && !isSmallestPhone())
        collectionViewLeadingConstraint_->setConstant(40);
    // The list runs from its leading space to the exit button's column, over the full height,
    // moved up by the top space while the keyboard covers the edited card.
    const QRectF bounds = view()->bounds();
    const double leading = collectionViewLeadingConstraint_->constant();
    // Example: a 320-wide phone gives leading 40 and trailing 64, so the list is 320 − 40 − 64 =
    // 216 wide; std::max stops the width going negative on narrow bounds.
    const double trailing = exitButtonSide() + 2 * exitButtonMargin();
    const double top = collectionViewTopSpaceConstraint_->constant();
    profilesCollectionView_->setFrame(
        QRectF(bounds.left() + leading, bounds.top() + top, std::max(0.0, bounds.width() - leading - trailing),
               bounds.height()));
    placeTables();
}

// Collection view

int SettingsViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    // Section 0 holds the profile cards, section 1 the footer card and section 2 the global card.
    return 3;
}

int SettingsViewController::numberOfItemsInSection(CollectionView&, int section)
{
    // With no profiles, section 0 is empty but the footer and global cards still show.
    return section == 0 ? int(userProfiles_.size()) : 1;
}

QSizeF SettingsViewController::sizeForItemAtIndexPath(CollectionView& collectionView, FlowLayout&,
                                                      const IndexPath& indexPath)
{
    const double width = collectionView.bounds().width();
    switch (indexPath.section) {
    case 0:
        // Pad profile cards stay 110 high even while edited; on a phone the edited card grows from
        // 175 to 260.
        if (isPad())
            return QSizeF(width, 110);
        return QSizeF(width, editCellIndexPath_ == indexPath ? 260 : 175);
    case 1:
        return QSizeF(width, isPad() ? 110 : 175);
    default:
        return QSizeF(width, 430);
    }
}

QSizeF SettingsViewController::referenceSizeForHeaderInSection(CollectionView&, FlowLayout&, int section)
{
    switch (section) {
    // Only the profile and global sections get a header; section 1 gets a zero size.
    case 0: return QSizeF(1, isPad() ? 75 : 50);
    case 2: return QSizeF(1, isPad() ? 50 : 40);
    default: return QSizeF(0, 0);
    }
}

QSizeF SettingsViewController::referenceSizeForFooterInSection(CollectionView&, FlowLayout&, int section)
{
    // The global section's footer takes the last keyboard size, so the list gains that much room
    // below its last card while the size is non-zero.
    return section == 2 ? lastKeyboardSize_ : QSizeF(0, 0);
}

// Selecting a card does nothing; the cards act through their own buttons and fields.
void SettingsViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }

std::shared_ptr<CollectionReusableView> SettingsViewController::viewForSupplementaryElementOfKind(
    CollectionView& collectionView, const QString& kind, const IndexPath& indexPath)
{
    // Footers are returned blank as dequeued.
    if (kind == CollectionElementKind::sectionFooter)
        return collectionView.dequeueReusableSupplementaryView(kind, sectionFooterId(), indexPath);
    auto header = collectionView.dequeueReusableSupplementaryView(kind, sectionHeaderId(), indexPath);
    header->setBackgroundColor(QColor());
    // A reused header keeps the label found by tag 100, so each header view gets at most one
    // label.
    auto label = std::dynamic_pointer_cast<Label>(header->viewWithTag(headerLabelTag));
    if (!label) {
        label = std::make_shared<Label>();
        label->setTag(headerLabelTag);
        label->setBackgroundColor(QColor());
        label->setTextColor(Qt::white);
        header->addSubview(label);
    }
    const int section = indexPath.section;
    const QString text = section == 0 ? usersHeader() : section == 2 ? otherHeader() : QString();
    label->setAttributedText(headerText(text));
    // Section 1's header has zero size and its label is also made invisible.
    label->setAlpha(section == 1 ? 0 : 1);
    const double height =
        std::ceil(TextMeasure::boundingSize(headerText(QStringLiteral("TITLE")), label->font(), 0).height());
    const QRectF bounds = header->bounds();
    label->setFrame(QRectF(kHeaderLabelX, bounds.bottom() - kHeaderLabelBottomGap - height, kHeaderLabelWidth, height));
    return header;
}

std::shared_ptr<CollectionViewCell> SettingsViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                   const IndexPath& indexPath)
{
    // Truncated to an integer for the global card's rasterization, for example 3.0 becomes 3.
    const int scale = int(platform::Device::current().scale());
    if (indexPath.section == 0) {
        auto cell = collectionView.dequeueReusableCell(profileCellId(), indexPath);
        // If the cast fails, the dequeued cell is returned unconfigured.
        if (auto card = std::dynamic_pointer_cast<SettingsCollectionViewCell>(cell))
            configureProfileCell(*card, indexPath);
        return cell;
    }
    if (indexPath.section == 1) {
        auto cell = collectionView.dequeueReusableCell(footerCellId(), indexPath);
        if (auto footer = std::dynamic_pointer_cast<SettingsFooterCollectionViewCell>(cell)) {
            const auto& button = footer->addUserButton();
            if (!isPad()) {
                Tools::makeRoundedEdgeButtonWithBorderFromButton(button);
                button->layer()->setBorderWidth(0);
            }
            // Cells are reused, so old targets are removed first; otherwise one tap could call
            // addNewUserButtonTapped once per earlier configuration.
            button->removeAllTargets();
            button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { addNewUserButtonTapped(); });
            // The footer card is dimmed and inert while any profile card is being edited.
            const bool editing = editCellIndexPath_.has_value();
            footer->setAlpha(editing ? kDimmedAlpha : 1);
            footer->setUserInteractionEnabled(!editing);
        }
        return cell;
    }
    auto cell = collectionView.dequeueReusableCell(globalCellId(), indexPath);
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(scale);
    if (auto global = std::dynamic_pointer_cast<SettingsGlobalCollectionViewCell>(cell)) {
        DataHandler& store = DataHandler::sharedDataHandler();
        // The switches are set from the store each time the card is dequeued.
        global->airplaySwitch()->setOn(store.isAirplaySupported());
        global->animationSwitch()->setOn(store.isAnimationSupported());
    }
    return cell;
}

void SettingsViewController::configureProfileCell(SettingsCollectionViewCell& card, const IndexPath& indexPath)
{
    const int row = indexPath.row();
    card.layer()->setShouldRasterize(true);
    card.layer()->setRasterizationScale(platform::Device::current().scale());
    card.setIndexPath(indexPath);
    card.setDelegate(sharedAs<SettingsCollectionViewCellDelegate>());
    std::weak_ptr<SettingsViewController> weak = self();
    const auto& field = card.editNameTextField();
    // The callbacks hold a weak pointer; once the controller is gone, every change and return is
    // allowed.
    field->setShouldChangeText([weak](TextField& sender, int start, int length, const QString& replacement) {
        auto screen = weak.lock();
        return !screen || screen->textFieldShouldChangeCharacters(sender, start, length, replacement);
    });
    field->setShouldReturn([weak](TextField& sender) {
        auto screen = weak.lock();
        return !screen || screen->textFieldShouldReturn(sender);
    });
    // Targets are cleared before adding, for the same reuse reason as the footer's add button.
    field->removeAllTargets();
    field->addTarget(ControlEvent::EditingDidEndOnExit, [weak](Control&) {
        if (auto screen = weak.lock())
            screen->nameTextFieldDidEndOnExit();
    });

    // Labels count from 1: row 0 reads "profil 1".
    field->setAccessibilityLabel(nameFieldLabel(row));
    card.profileImageView()->setAccessibilityLabel(photoLabel(row));
    card.editButton()->setAccessibilityLabel(editButtonLabel(row));
    card.saveButton()->setAccessibilityLabel(saveButtonLabel(row));
    card.deleteButton()->setAccessibilityLabel(deleteButtonLabel(row));

    const bool editing = editCellIndexPath_.has_value();
    const bool edited = editing && *editCellIndexPath_ == indexPath;
    // With no card in edit mode, every card is opaque and interactive and shows its read view;
    // otherwise only the edited card stays active and shows its edit view.
    card.setAlpha(editing && !edited ? kDimmedAlpha : 1);
    card.setUserInteractionEnabled(!editing || edited);
    card.readView()->layer()->setOpacity(edited ? 0 : 1);
    card.editView()->layer()->setOpacity(edited ? 1 : 0);

    // A row past the end of the list gives the card a null profile.
    const UserProfilePtr profile = row < userProfiles_.size() ? userProfiles_[row] : nullptr;
    card.setUserProfile(profile);
    Image photo;
    // The stored image data is decoded only when present and non-empty; a failed decode leaves a
    // null image, and the default picture is used.
    if (profile)
        if (const auto data = profile->image(); data && !data->isEmpty())
            photo = Image::fromData(*data);
    const bool hasPhoto = !photo.isNull();
    if (!hasPhoto)
        photo = BundleImages::named(kDefaultPhotoImage);
    // A real photo is stretched to fill the view; the default picture is centred.
    const ContentMode mode = hasPhoto ? ContentMode::ScaleToFill : ContentMode::Center;
    card.profileImageView()->setContentMode(mode);
    card.editProfileImageView()->setContentMode(mode);
    card.profileImageView()->setImage(photo);

    card.updateBirthdayLabel();
    card.layoutIfNeeded();
    Tools::makeRoundedView(card.profileImageView(), 5, Qt::white);
    Tools::makeRoundedView(card.editProfileImageView(), 5, Qt::white);
    card.addBlackGradientToImageView(card.editProfileImageView());
    card.setCellReadValues();
    Tools::makeRoundedEdgeButtonWithBorderFromButton(card.editButton());
    Tools::makeRoundedEdgeButtonWithBorderFromButton(card.saveButton());
    card.saveButton()->layer()->setBorderColor(kSaveBorderColor);
    if (isSmallestPhone())
        card.editNameViewTrailingConstraint()->setConstant(13);
}

std::shared_ptr<SettingsCollectionViewCell> SettingsViewController::editCell() const
{
    // Null when no card is in edit mode or the list doesn't exist yet.
    if (!editCellIndexPath_ || !profilesCollectionView_)
        return nullptr;
    return std::dynamic_pointer_cast<SettingsCollectionViewCell>(
        profilesCollectionView_->cellForItemAtIndexPath(*editCellIndexPath_));
}

void SettingsViewController::dimCellsOtherThanEdited()
{
    // Only visible cells are changed; cards that come into view later get their state from
    // cellForItemAtIndexPath.
    for (const auto& cell : profilesCollectionView_->visibleCells()) {
        const auto path = profilesCollectionView_->indexPathForCell(*cell);
        // The global card, in section 2, is never dimmed, and neither is the edited card.
        if (!path || path->section > 1 || path == editCellIndexPath_)
            continue;
        cell->setAlpha(kDimmedAlpha);
        cell->setUserInteractionEnabled(false);
    }
}

void SettingsViewController::undimCells()
{
    // Restores opacity and interaction only; each card's read or edit view is left as it is.
    for (const auto& cell : profilesCollectionView_->visibleCells()) {
        const auto path = profilesCollectionView_->indexPathForCell(*cell);
        if (!path || path->section > 1)
            continue;
        cell->setAlpha(1);
        cell->setUserInteractionEnabled(true);
    }
}

void SettingsViewController::reloadProfiles()
{
    // Re-reads the store and leaves edit mode; the layout is invalidated before the reload so
    // every size, such as an edited phone card's 260, is asked for again.
    userProfiles_ = DataHandler::sharedDataHandler().getUserProfiles();
    editCellIndexPath_.reset();
    collectionViewLayout_->invalidateLayout();
    profilesCollectionView_->reloadData();
}

// Name fields

bool SettingsViewController::textFieldShouldChangeCharacters(TextField& field, int, int length,
                                                             const QString& replacement)
{
    // An edit that removes characters (length above 0) passes; an insertion passes only if the
    // result stays within 15, so 13 characters plus a pasted "ab" is accepted and plus "abc" is
    // refused whole.
    return length > 0 || field.text().size() + replacement.size() <= maximumNameLength;
}

bool SettingsViewController::textFieldShouldReturn(TextField&)
{
    // The return key takes the same path as EditingDidEndOnExit and is always accepted.
    nameTextFieldDidEndOnExit();
    return true;
}

void SettingsViewController::nameTextFieldDidEndOnExit()
{
    // Does nothing when no edited card is on display.
    if (auto card = editCell())
        card->editNameTextField()->resignFirstResponder();
}
