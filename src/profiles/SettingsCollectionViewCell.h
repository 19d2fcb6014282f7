#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/IndexPath.h"
#include "profiles/SettingsCollectionViewCellDelegate.h"

#include <QString>

#include <functional>
#include <memory>

class ToastView;
class UserProfile;

namespace platform::ui {
class Button;
class Control;
class ImageView;
class Label;
class LayoutConstraint;
class TextField;
}

// One child's card in the settings screen. Two faces lie on top of each other: the read face
// (photo, name, birthday, age limit, edit button) and the edit face (photo to tap, name field,
// day, month and age-limit fields, save and delete buttons). The card flips between them about
// its horizontal axis, validates and saves the profile through the store, and asks its delegate
// (the screen) for everything outside itself.
//
// Which face shows is the layer opacity of the two faces (1 shown, 0 hidden). The edited values
// live in the tags of the labels that show them: the day index in dayLabel (0-30, -1 unset), the
// month index in monthLabel (0-11, -1 unset), the age-limit value in editAgelimitLabel (0, 6, 9).
class SettingsCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    SettingsCollectionViewCell();
    ~SettingsCollectionViewCell() override;

    // Texts.
    static QString missingValueHint() { return QStringLiteral("Oj! Du glemte denne."); }
    static QString unsetBirthdayText() { return QStringLiteral("---"); }
    static QString dayPlaceholder() { return QStringLiteral("Dag"); }
    static QString monthPlaceholder() { return QStringLiteral("Måned"); }
    // The colour of a field that is missing its value, and of the hint.
    static QColor errorColor() { return QColor(191, 35, 49); }
    // A full flip on a pad; phones run the card's layer at double speed.
    static constexpr double flipDuration = 0.5;

    // Set by the screen when it configures the card.
    const std::shared_ptr<UserProfile>& userProfile() const { return userProfile_; }
    void setUserProfile(std::shared_ptr<UserProfile> profile) { userProfile_ = std::move(profile); }
    platform::ui::IndexPath indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath) { indexPath_ = indexPath; }
    std::shared_ptr<SettingsCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SettingsCollectionViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    bool didClickOnSave() const { return didClickOnSave_; }
    bool didClickOnDelete() const { return didClickOnDelete_; }
    bool isEditFaceShown() const;

    // Fills the read face from the profile.
    void setCellReadValues();
    void updateBirthdayLabel();
    // Lays the dark overlay over the given photo view (one overlay per card).
    void addBlackGradientToImageView(const std::shared_ptr<platform::ui::ImageView>& imageView);
    // The choices of the drop-down tables. An index outside its list counts as unset (day,
    // month) or as the first option (age limit).
    void setEditBirthDay(int index);
    void setEditBirthMonth(int index);
    void setEditAgeLimit(int optionIndex);
    // Leaves edit mode without saving.
    void cancelEditMode();
    // Takes the hint away and gives every field its normal look.
    void dismissToast();

    // Actions bound to the card's controls.
    void editButtonTapped();
    void deleteProfileTapped();
    void tappedOnEditProfileImage();
    void editBirthDay();
    void editBirthMonth();
    void showEditAgeLimitOptions();

    // Flips to the other face; the completion gets whether the animation ran to its end.
    void animateCellWithCompletion(std::function<void(bool finished)> completion);

    // Outlets.
    const std::shared_ptr<platform::ui::View>& readView() const { return readView_; }
    const std::shared_ptr<platform::ui::View>& editView() const { return editView_; }
    const std::shared_ptr<platform::ui::ImageView>& profileImageView() const { return profileImageView_; }
    const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::ui::Label>& birthdayTitleLabel() const { return birthdayTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& birthdayLabel() const { return birthdayLabel_; }
    const std::shared_ptr<platform::ui::Label>& agelimitTitleLabel() const { return agelimitTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& agelimitLabel() const { return agelimitLabel_; }
    const std::shared_ptr<platform::ui::Button>& editButton() const { return editButton_; }
    const std::shared_ptr<platform::ui::ImageView>& editProfileImageView() const { return editProfileImageView_; }
    const std::shared_ptr<platform::ui::TextField>& editNameTextField() const { return editNameTextField_; }
    const std::shared_ptr<platform::ui::View>& dayView() const { return dayView_; }
    const std::shared_ptr<platform::ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& dayArrow() const { return dayArrow_; }
    const std::shared_ptr<platform::ui::View>& monthView() const { return monthView_; }
    const std::shared_ptr<platform::ui::Label>& monthLabel() const { return monthLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& monthArrow() const { return monthArrow_; }
    const std::shared_ptr<platform::ui::View>& editContView() const { return editContView_; }
    const std::shared_ptr<platform::ui::Label>& editAgelimitLabel() const { return editAgelimitLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& editArrow() const { return editArrow_; }
    const std::shared_ptr<platform::ui::Label>& editAgeLimitPhoneTitle() const { return editAgeLimitPhoneTitle_; }
    const std::shared_ptr<platform::ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<platform::ui::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& editNameViewTrailingConstraint() const
    {
        return editNameViewTrailingConstraint_;
    }
    // The hint while it shows, else null.
    const std::shared_ptr<ToastView>& toastView() const { return toastView_; }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    // Building the faces (SettingsCollectionViewCellLayout.cpp).
    void buildReadFace();
    void buildEditFace();
    void styleFaces();
    void layoutReadFace(const QRectF& area);
    void layoutEditFace(const QRectF& area);

    void startEditing();
    void save();
    // Writes the edit face into the profile and the store.
    void saveChanges();
    void flipBackToReadFace();
    // Puts the hint at a field and gives that field the error look.
    void showErrorToastOnView(const std::shared_ptr<platform::ui::View>& field);
    void markFieldMissing(const std::shared_ptr<platform::ui::View>& field,
                          const std::shared_ptr<platform::ui::Label>& label,
                          const std::shared_ptr<platform::ui::ImageView>& arrow);
    // The view the hint and the drop-down tables are placed in: the parent of the collection
    // view that holds the card.
    platform::ui::View* hostView() const;
    QRectF rectInHost(const std::shared_ptr<platform::ui::View>& field) const;
    std::shared_ptr<SettingsCollectionViewCell> self();

    std::shared_ptr<UserProfile> userProfile_;
    platform::ui::IndexPath indexPath_;
    std::weak_ptr<SettingsCollectionViewCellDelegate> delegate_;
    bool didClickOnSave_ = false;
    bool didClickOnDelete_ = false;

    std::shared_ptr<platform::ui::View> readView_;
    std::shared_ptr<platform::ui::View> editView_;
    std::shared_ptr<platform::ui::ImageView> profileImageView_;
    std::shared_ptr<platform::ui::Label> nameLabel_;
    std::shared_ptr<platform::ui::Label> birthdayTitleLabel_;
    std::shared_ptr<platform::ui::Label> birthdayLabel_;
    std::shared_ptr<platform::ui::Label> agelimitTitleLabel_;
    std::shared_ptr<platform::ui::Label> agelimitLabel_;
    std::shared_ptr<platform::ui::Button> editButton_;
    std::shared_ptr<platform::ui::ImageView> editProfileImageView_;
    std::shared_ptr<platform::ui::TextField> editNameTextField_;
    std::shared_ptr<platform::ui::View> dayView_;
    std::shared_ptr<platform::ui::Label> dayLabel_;
    std::shared_ptr<platform::ui::ImageView> dayArrow_;
    std::shared_ptr<platform::ui::View> monthView_;
    std::shared_ptr<platform::ui::Label> monthLabel_;
    std::shared_ptr<platform::ui::ImageView> monthArrow_;
    std::shared_ptr<platform::ui::View> editContView_;
    std::shared_ptr<platform::ui::Label> editAgelimitLabel_;
    std::shared_ptr<platform::ui::ImageView> editArrow_;
    std::shared_ptr<platform::ui::Label> editAgeLimitTitle_;
    std::shared_ptr<platform::ui::Label> editAgeLimitPhoneTitle_;
    std::shared_ptr<platform::ui::Button> saveButton_;
    std::shared_ptr<platform::ui::Button> deleteButton_;
    std::shared_ptr<platform::ui::LayoutConstraint> editNameViewTrailingConstraint_;

    std::shared_ptr<platform::ui::ImageView> gradientView_;
    std::shared_ptr<ToastView> toastView_;
};
