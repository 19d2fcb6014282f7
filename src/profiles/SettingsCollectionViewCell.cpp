/*
 * Implements the settings screen's profile card, which has a read face and an edit face stacked on
 * top of each other. The constructor builds both faces and hides the edit face. The edit button
 * flips the card with animateCellWithCompletion, and on the way back save() checks the edited
 * fields, then saveChanges() writes the profile, the store and analytics. While the edit face
 * shows, each edited value is kept in the tag of the label that displays it. A save is refused by
 * putting one error hint (toastView_) at the offending field; dismissToast() removes the hint and
 * resets every field's look.
 */
#include "profiles/SettingsCollectionViewCell.h"

#include "Views/ToastView.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/view/Transform.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <cmath>
#include <numbers>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

const QString kOverlayImage = QStringLiteral("ExitButtonBackgroundImage");
constexpr double kOverlayAlpha = 0.4;

// The hint: its text wraps at 250 points; the bubble is the text plus margins, and its arrow
// points down when the field lies more than 90 points below the host's top.
constexpr double kHintTextWidth = 250;
constexpr double kHintTextMaxHeight = 5000;
constexpr double kHintWidthMargin = 45;
constexpr double kHintHeight = 86;
constexpr double kHintTop = 37;
constexpr double kHintTextX = 22;
constexpr double kHintTextYArrowDown = 20;
constexpr double kHintTextYArrowUp = 31;
constexpr double kHintArrowDownBelow = 90;
constexpr double kHintFadeIn = 0.25;

QTransform flipRotation(double radians)
{
    return rotation3DTransform(radians, 1, 0, 0);
}

// A stored birthday part outside its list counts as unset.
int validIndex(std::optional<int> value, int count)
{
    // A missing value and any index outside [0, count) both become -1. For example, 31 with count
    // 31 gives -1.
    const int index = value.value_or(-1);
    return index >= 0 && index < count ? index : -1;
}

bool isBlank(const QString& text)
{
    // Only spaces and tabs count as blank, and an empty string is blank, so a name made only of
    // newlines still passes.
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

SettingsCollectionViewCell::SettingsCollectionViewCell()
{
    buildReadFace();
    buildEditFace();
    styleFaces();
    // The read face starts in front; isEditFaceShown() and the flip both read which face shows
    // from these layer opacities.
    editView_->layer()->setOpacity(0);
}

SettingsCollectionViewCell::~SettingsCollectionViewCell() = default;

std::shared_ptr<SettingsCollectionViewCell> SettingsCollectionViewCell::self()
{
    // Needs the card to be owned by a shared_ptr; the completion blocks keep only weak references
    // made from this.
    return std::static_pointer_cast<SettingsCollectionViewCell>(shared_from_this());
}

bool SettingsCollectionViewCell::isEditFaceShown() const
{
    return readView_->layer()->opacity() != 1;
}

void SettingsCollectionViewCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    // A deletion hides the card it dissolved.
    setHidden(false);
    dismissToast();
}

// Values

void SettingsCollectionViewCell::setCellReadValues()
{
    // A missing profile or name shows an empty name.
    const QString name = userProfile_ ? userProfile_->name().value_or(QString()) : QString();
    nameLabel_->setText(name);
    nameLabel_->setAccessibilityLabel(name);
    const QList<int> values = Tools::getAgeLimitValuesArray();
    const QStringList options = Tools::getAgeLimitArray();
    const int age = userProfile_ ? userProfile_->blockedProgramsAge().value_or(0) : 0;
    // An age that is not in the values list gives indexOf -1, which is clamped to option 0. For
    // example, age 7 against values 0, 6 and 9 shows the first option.
    const QString option = options.value(std::max(0, int(values.indexOf(age))));
    agelimitLabel_->setText(option);
    agelimitLabel_->setAccessibilityLabel(option);
    updateBirthdayLabel();
}

void SettingsCollectionViewCell::updateBirthdayLabel()
{
    const QStringList days = Tools::getDaysArray();
    const QStringList months = Tools::getMonthsArray();
    const int day = userProfile_ ? validIndex(userProfile_->dayBirthday(), int(days.size())) : -1;
    const int month = userProfile_ ? validIndex(userProfile_->monthBirthday(), int(months.size())) : -1;
    if (day < 0 || month < 0) {
        birthdayLabel_->setText(unsetBirthdayText());
        birthdayLabel_->setAccessibilityLabel(QStringLiteral("Ingen bursdag satt."));
        birthdayLabel_->setAccessibilityValue(QString());
        return;
    }
    // The birthday shows as the day entry, a dot, then the month entry in lower case. If either
    // part is unset, the whole birthday shows as unset.
    const QString text = QStringLiteral("%1. %2").arg(days[day], months[month].toLower());
    birthdayLabel_->setText(text);
    birthdayLabel_->setAccessibilityLabel(QStringLiteral("Bursdagen er"));
    birthdayLabel_->setAccessibilityValue(text);
}

void SettingsCollectionViewCell::addBlackGradientToImageView(const std::shared_ptr<ImageView>& imageView)
{
    // Removes the earlier overlay first, so repeated calls never stack overlays; a null view just
    // removes it.
    if (gradientView_)
        gradientView_->removeFromSuperview();
    gradientView_.reset();
    if (!imageView)
        return;
    gradientView_ = std::make_shared<ImageView>(BundleImages::named(kOverlayImage).templateImage());
    gradientView_->setTintColor(Qt::black);
    gradientView_->setContentMode(ContentMode::ScaleToFill);
    gradientView_->setUserInteractionEnabled(false);
    const QRectF bounds = imageView->bounds();
    // Sized to the photo's bounds and centred on them, so the overlay covers the photo in the
    // photo's own coordinates.
    gradientView_->setFrame(QRectF(QPointF(0, 0), bounds.size()));
    gradientView_->setCenter(bounds.center());
    gradientView_->setAlpha(kOverlayAlpha);
    imageView->addSubview(gradientView_);
}

void SettingsCollectionViewCell::setEditBirthDay(int index)
{
    const QStringList days = Tools::getDaysArray();
    const int day = index >= 0 && index < days.size() ? index : -1;
    dayLabel_->setText(day < 0 ? dayPlaceholder() : days[day]);
    // The tag carries the index, with -1 for unset, so save() can check it without parsing the
    // text.
    dayLabel_->setTag(day);
}

void SettingsCollectionViewCell::setEditBirthMonth(int index)
{
    const QStringList months = Tools::getMonthsArray();
    const int month = index >= 0 && index < months.size() ? index : -1;
    monthLabel_->setText(month < 0 ? monthPlaceholder() : months[month]);
    monthLabel_->setTag(month);
}

void SettingsCollectionViewCell::setEditAgeLimit(int optionIndex)
{
    const QStringList options = Tools::getAgeLimitArray();
    const QList<int> values = Tools::getAgeLimitValuesArray();
    const int option = optionIndex >= 0 && optionIndex < options.size() ? optionIndex : 0;
    editAgelimitLabel_->setText(options.value(option));
    // Unlike day and month, this tag holds the age value itself, not the option index; an index
    // out of range falls back to option 0.
    editAgelimitLabel_->setTag(values.value(option));
}

// Editing and saving

void SettingsCollectionViewCell::editButtonTapped()
{
    // Taps are ignored while a delete confirmation is pending.
    if (didClickOnDelete_)
        return;
    if (isEditFaceShown())
        save();
    else
        startEditing();
}

void SettingsCollectionViewCell::startEditing()
{
    // Cleared before the availability check, so even a refused start re-enables the edit-face
    // actions.
    didClickOnSave_ = false;
    auto listener = delegate();
    if (listener && !listener->isCellAvailableForEditing())
        return;
    // The edit face is refilled from the read face and the profile on every start, which is why
    // cancelling needs no undo.
    editProfileImageView_->setImage(profileImageView_->image());
    editProfileImageView_->setContentMode(profileImageView_->contentMode());
    editNameTextField_->setText(nameLabel_->text());
    setEditBirthDay(userProfile_ ? validIndex(userProfile_->dayBirthday(), 31) : -1);
    setEditBirthMonth(userProfile_ ? validIndex(userProfile_->monthBirthday(), 12) : -1);
    const int age = userProfile_ ? userProfile_->blockedProgramsAge().value_or(0) : 0;
    // An unknown stored age gives index -1, which setEditAgeLimit turns into option 0.
    setEditAgeLimit(int(Tools::getAgeLimitValuesArray().indexOf(age)));
    if (listener)
        listener->editCellAtIndexPath(indexPath_);
    editView_->setHidden(false);
    std::weak_ptr<SettingsCollectionViewCell> weak = self();
    animateCellWithCompletion([weak](bool) {
        auto card = weak.lock();
        // Only phones change the list layout, and only after the flip has finished.
        if (!card || isPad())
            return;
        if (auto listener = card->delegate())
            listener->updateCollectionViewLayoutForEditMode(true);
    });
}

void SettingsCollectionViewCell::save()
{
    // Stays true after a successful save until the next startEditing, so taps on the edit face
    // during the flip back are ignored.
    didClickOnSave_ = true;
    endEditing(true);
    dismissToast();
    const int day = dayLabel_->tag();
    const int month = monthLabel_->tag();
    // Half a birthday, or no name, is refused: the card stays in edit mode with its edits.
    if (day >= 0 && month < 0) {
        markFieldMissing(monthView_, monthLabel_, monthArrow_);
        didClickOnSave_ = false;
        return;
    }
    if (month >= 0 && day < 0) {
        markFieldMissing(dayView_, dayLabel_, dayArrow_);
        didClickOnSave_ = false;
        return;
    }
    if (isBlank(editNameTextField_->text())) {
        showErrorToastOnView(editNameTextField_);
        didClickOnSave_ = false;
        return;
    }
    if (auto listener = delegate())
        listener->hideSelectorTablesIfVisible();
    saveChanges();
    flipBackToReadFace();
}

// Every change flag is computed before the setters run, because afterwards the profile and
// nameLabel already hold the new values.
void SettingsCollectionViewCell::saveChanges()
{
    if (!userProfile_)
        return;
    const QString name = editNameTextField_->text();
    const int day = dayLabel_->tag();
    const int month = monthLabel_->tag();
    const int age = editAgelimitLabel_->tag();
    const bool nameChanged = name != nameLabel_->text();
    const bool birthdayChanged = day != validIndex(userProfile_->dayBirthday(), 31)
                                 || month != validIndex(userProfile_->monthBirthday(), 12);
    const bool ageChanged = age != userProfile_->blockedProgramsAge().value_or(0);

    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    if (ageChanged)
        analytics.logEvent(kGACategorySettings, kGAActionChooseParentControl, QString::number(age));

    userProfile_->setName(name);
    userProfile_->setBlockedProgramsAge(age);
    userProfile_->setDayBirthday(day);
    userProfile_->setMonthBirthday(month);
    setCellReadValues();
    editNameTextField_->resignFirstResponder();

    // The photo counts as changed only when its pixels differ.
    const Image editPhoto = editProfileImageView_->image();
    // An empty edit photo never counts as a change. The new photo is stored as JPEG at full
    // quality.
    const bool photoChanged = !editPhoto.isNull() && editPhoto.pngData() != profileImageView_->image().pngData();
    if (photoChanged) {
        userProfile_->setImage(editPhoto.jpegData(1.0));
        profileImageView_->setImage(editPhoto);
        profileImageView_->setContentMode(ContentMode::ScaleToFill);
    }

    // Birthday changes reach this event only together with a photo or name change.
    if (photoChanged || nameChanged) {
        const auto part = [](bool changed, const QString& text) {
            return changed ? std::optional<QString>(text) : std::nullopt;
        };
        analytics.logEvent(kGACategorySettings, kGAActionEditUser,
                           CommonTools::makeLogLabelPicture(part(photoChanged, kGALabelPicture),
                                                            part(nameChanged, kGALabelName),
                                                            part(birthdayChanged, kGALabelBirthday), std::nullopt));
    }

    DataHandler& store = DataHandler::sharedDataHandler();
    store.updateUserProfile(userProfile_);
    // The profile-edited notification is posted only for the store's current profile.
    if (userProfile_ == store.currentUserProfile())
        platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification, this);
    // A new age of 0 hides nothing, so no message is shown.
    if (ageChanged && age > 0)
        if (auto listener = delegate())
            listener->showAgeLimitMessage(age);
}

void SettingsCollectionViewCell::flipBackToReadFace()
{
    auto listener = delegate();
    // On phones the layout is restored before the flip, which is the reverse of the order used in
    // startEditing.
    if (listener && !isPad())
        listener->updateCollectionViewLayoutForEditMode(false);
    editView_->setHidden(false);
    std::weak_ptr<SettingsCollectionViewCell> weak = self();
    animateCellWithCompletion([weak](bool) {
        if (auto card = weak.lock())
            if (auto listener = card->delegate())
                listener->editCellFinished();
    });
}

void SettingsCollectionViewCell::cancelEditMode()
{
    if (didClickOnDelete_)
        return;
    // The edits stay on the edit face, and the next startEditing overwrites them.
    dismissToast();
    if (auto listener = delegate())
        listener->hideSelectorTablesIfVisible();
    flipBackToReadFace();
}

// The flip

void SettingsCollectionViewCell::animateCellWithCompletion(std::function<void(bool finished)> completion)
{
    // The face in front is chosen by whether the read face's layer opacity is exactly 1.
    const bool readInFront = readView_->layer()->opacity() == 1;
    const std::shared_ptr<View> front = readInFront ? readView_ : editView_;
    const std::shared_ptr<View> back = readInFront ? editView_ : readView_;
    View::performWithoutAnimation([&] {
        front->setAlpha(1);
        back->setAlpha(0);
        front->setTransform(QTransform());
        setTransform(QTransform());
        // The back face is pre-turned by pi, so when the whole card reaches pi the two turns
        // cancel and the back reads upright.
        back->setTransform(flipRotation(std::numbers::pi));
    });
    std::weak_ptr<SettingsCollectionViewCell> weak = self();
    View::animateKeyframes(
        flipDuration, 0,
        [&] {
            // The first keyframe turns the card edge-on at pi/2 while hiding the front, so the
            // swap of faces is never seen.
            View::addKeyframe(0, 0.25, [&] {
                front->setAlpha(0);
                setTransform(flipRotation(std::numbers::pi / 2));
            });
            View::addKeyframe(0.25, 0.25, [&] {
                back->setAlpha(1);
                setTransform(flipRotation(std::numbers::pi));
            });
        },
        [weak, back, completion = std::move(completion)](bool finished) {
            // Both transforms return to identity, so the finished card carries no leftover
            // rotation. back is held by value so it is reset even after the card is gone.
            if (auto card = weak.lock())
                card->setTransform(QTransform());
            back->setTransform(QTransform());
            if (completion)
                completion(finished);
        });
}

// Other actions

void SettingsCollectionViewCell::deleteProfileTapped()
{
    // Setting the flag before the save check also blocks editButtonTapped and cancelEditMode for
    // as long as the delete is pending.
    didClickOnDelete_ = true;
    if (didClickOnSave_) {
        didClickOnDelete_ = false;
        return;
    }
    saveButton_->setEnabled(false);
    dismissToast();
    auto listener = delegate();
    if (!listener)
        return;
    std::weak_ptr<SettingsCollectionViewCell> weak = self();
    // The delegate runs this after either answer, which is what clears the flag and re-enables
    // saving.
    listener->deleteProfileAtIndexPath(indexPath_, [weak] {
        if (auto card = weak.lock()) {
            card->didClickOnDelete_ = false;
            card->saveButton_->setEnabled(true);
        }
    });
}

void SettingsCollectionViewCell::tappedOnEditProfileImage()
{
    if (didClickOnSave_)
        return;
    dismissToast();
    if (auto listener = delegate())
        listener->changeProfileImageForCellAtIndexPath(indexPath_);
}

void SettingsCollectionViewCell::editBirthDay()
{
    if (didClickOnSave_)
        return;
    dismissToast();
    if (auto listener = delegate())
        listener->editBirthDayAtIndexPath(indexPath_, rectInHost(dayView_));
}

void SettingsCollectionViewCell::editBirthMonth()
{
    if (didClickOnSave_)
        return;
    dismissToast();
    if (auto listener = delegate())
        listener->editBirthMonthAtIndexPath(indexPath_, rectInHost(monthView_));
}

void SettingsCollectionViewCell::showEditAgeLimitOptions()
{
    if (didClickOnSave_)
        return;
    dismissToast();
    if (auto listener = delegate())
        listener->editAgeLimitAtIndexPath(indexPath_, rectInHost(editContView_));
}

// The hint

View* SettingsCollectionViewCell::hostView() const
{
    // Walks up to the nearest collection view and returns that view's parent, or null if the card
    // is not inside a collection view.
    for (View* view = superview(); view; view = view->superview())
        if (dynamic_cast<CollectionView*>(view))
            return view->superview();
    return nullptr;
}

QRectF SettingsCollectionViewCell::rectInHost(const std::shared_ptr<View>& field) const
{
    return field->convertRectToView(field->bounds(), hostView());
}

void SettingsCollectionViewCell::markFieldMissing(const std::shared_ptr<View>& field,
                                                  const std::shared_ptr<Label>& label,
                                                  const std::shared_ptr<ImageView>& arrow)
{
    showErrorToastOnView(field);
    // The field, its text and its arrow all take the error colour; dismissToast resets all three.
    field->layer()->setBorderColor(errorColor());
    label->setTextColor(errorColor());
    arrow->setTintColor(errorColor());
}

void SettingsCollectionViewCell::showErrorToastOnView(const std::shared_ptr<View>& field)
{
    dismissToast();
    View* host = hostView();
    // With no host view, no hint is shown, but the field still gets its error look from
    // markFieldMissing.
    if (!host)
        return;
    const QRectF fieldFrame = field->convertRectToView(field->bounds(), host);
    const QFont font = Fonts::font(kFontLFTEticaLight, 18);
    const QString text = missingValueHint();
    QSizeF textSize = TextMeasure::boundingSize(AttributedText(text), font, kHintTextWidth);
    // Text wraps at 250 points, its height is capped at 5000, and both sizes are rounded up to
    // whole points.
    textSize.setHeight(std::min(textSize.height(), kHintTextMaxHeight));
    textSize = QSizeF(std::ceil(textSize.width()), std::ceil(textSize.height()));

    // A field whose top is 120 gives an arrow pointing down and a bubble above the field at y =
    // 120 - 86 = 34. A field whose top is 60 gets the bubble below its bottom edge instead.
    const bool arrowDown = fieldFrame.top() > kHintArrowDownBelow;
    toastView_ = std::make_shared<ToastView>(QRectF(0, kHintTop, textSize.width() + kHintWidthMargin, kHintHeight));
    toastView_->setFillColor(0xBF2331);
    toastView_->setIsArrow(true);
    toastView_->setIsArrowDown(arrowDown);
    toastView_->setBackgroundColor(QColor());
    toastView_->setAlpha(0);
    toastView_->setUserInteractionEnabled(false);

    auto label = std::make_shared<Label>(
        QRectF(kHintTextX, arrowDown ? kHintTextYArrowDown : kHintTextYArrowUp, textSize.width(), textSize.height()));
    label->setTextAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    label->setAttributedText(CommonTools::makeAttributedStringWithText(text, kFontLFTEticaLight, 18, Qt::white));
    toastView_->addSubview(label);
    toastView_->setLabel(label);

    host->addSubview(toastView_);
    const QRectF bubble = toastView_->frame();
    // The bubble is centred on the field. For a field centre at x 200 and text 180 wide, the
    // bubble is 225 wide and x = 200 - 112.5 = 87.5.
    const double x = fieldFrame.center().x() - bubble.width() / 2;
    const double y = arrowDown ? fieldFrame.top() - bubble.height() : fieldFrame.bottom();
    toastView_->setFrame(QRectF(x, y, bubble.width(), bubble.height()));
    auto toast = toastView_;
    // The hint is added fully transparent and then faded in over a quarter second.
    View::animate(kHintFadeIn, [toast] { toast->setAlpha(1); });
}

void SettingsCollectionViewCell::dismissToast()
{
    if (toastView_) {
        toastView_->removeFromSuperview();
        toastView_.reset();
    }
    // All three fields are reset, whichever one was marked.
    for (const auto& field : {dayView_, monthView_, editContView_})
        field->layer()->setBorderColor(Qt::white);
    for (const auto& label : {dayLabel_, monthLabel_, editAgelimitLabel_})
        label->setTextColor(Qt::black);
    for (const auto& arrow : {dayArrow_, monthArrow_, editArrow_})
        arrow->setTintColor(Qt::black);
}
