#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/screen/Screen.h"
#include "profiles/AddProfileSelectUserCollectionViewCell.h"
#include "profiles/ProfileSelectorCollectionViewCell.h"

#include <QList>

#include <memory>

class ButtonWithBackground;
class CustomButton;
class UserProfile;

namespace platform {
struct Notification;
}
namespace platform::ui {
class ImageView;
class LayoutConstraint;
}

// The profile picker, scene "SelectUser" of the storyboard "Main" and the app's first screen:
// one tall tile per child (round photo and name) in a sideways row, then the add tile. A tap on
// a photo makes that child current and moves on to the main screen; the add tile opens the
// new-profile wizard.
//
// A picker is never reused: every return to the profile choice makes a new one, either a plain
// start or a skip start (set before the view loads). Only one action runs per visit: a
// selection, the add tile and the settings button share one guard that the next disappearance
// clears.
class SelectUserViewController : public CommonViewController,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::FlowLayoutDelegate,
                                 public ProfileSelectorCollectionViewCellDelegate,
                                 public AddProfileSelectUserCollectionViewCellDelegate {
public:
    using UserProfilePtr = std::shared_ptr<UserProfile>;

    SelectUserViewController();
    ~SelectUserViewController() override;

    // Asks the next picker to select the current profile by itself once its tiles are shown
    // (a birthday notification was opened). Class-wide; the picker clears it when it acts on it.
    static void setShouldLoadBirthdayUserProfile();
    static bool shouldLoadBirthdayUserProfile();
    static void clearShouldLoadBirthdayUserProfile();

    // Start modes, set right after the picker is made and before it is shown.
    bool skipLogoAnimation() const { return skipLogoAnimation_; }
    void setSkipLogoAnimation(bool skip) { skipLogoAnimation_ = skip; }
    bool initiateWithFirstUserCreated() const { return initiateWithFirstUserCreated_; }
    void setInitiateWithFirstUserCreated(bool initiate) { initiateWithFirstUserCreated_ = initiate; }

    // State, for the screen's own later steps and for tests that look at it.
    const QList<UserProfilePtr>& userProfiles() const { return userProfiles_; }
    double cellScreenWidthPercentage() const { return cellScreenWidthPercentage_; }
    bool didSelectProfileOrSetting() const { return didSelectProfileOrSetting_; }
    bool profilesEnteredView() const { return profilesEnteredView_; }
    bool didEnterSettings() const { return didEnterSettings_; }

    // Outlets.
    const std::shared_ptr<platform::ui::CollectionView>& userProfilesCollectionView() const
    {
        return userProfilesCollectionView_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& collectionViewLeadingConstraint() const
    {
        return collectionViewLeadingConstraint_;
    }
    const std::shared_ptr<platform::ui::View>& logoContainerView() const { return logoContainerView_; }
    const std::shared_ptr<platform::ui::ImageView>& logoHeadImageView() const { return logoHeadImageView_; }
    // The settings button (round background off) and the exit button of skip starts.
    const std::shared_ptr<ButtonWithBackground>& editProfilesButton() const { return editProfilesButton_; }
    const std::shared_ptr<CustomButton>& exitButton() const { return exitButton_; }

    // The selection: makes the profile of that row current and moves on. Called by a tile's
    // photo and by the picker itself for an automatic selection.
    void tappedOnProfileAtIndexPath(const platform::ui::IndexPath& indexPath) override;
    // The add path: opens the new-profile wizard over the picker.
    void tappedOnAddProfile() override;
    // The exit button: dismisses the picker, without animation.
    void exitButtonTapped();
    // The settings button: the parents' gate, which is not there yet; the guard is respected.
    void editProfilesButtonTapped();
    // Observer of "notificationDoneAddingNewUser" while the wizard runs over this picker.
    void finishAddingNewUser(const platform::Notification& notification);
    // Copies the store's list again, recomputes the leading inset and reloads the row.
    void updateProfileSettings();
    // The leading inset: the tiles stand centred with three profiles or fewer, else 0.
    void updateCollectionViewConstraint();

    // Collection view.
    int numberOfSectionsInCollectionView(platform::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    // A tile is chosen through its photo only.
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;

    // Life cycle.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

    // Accessibility texts.
    static QString addProfileAccessibilityLabel() { return QStringLiteral("Legg til ny bruker"); }
    static QString profileAccessibilityLabel(int row);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The tiles come in (or, for the built-in default user alone, the app moves on at once).
    void animateUserProfiles();
    // Each shown profile tile rises from below the screen and its photo bounces; then the names
    // and the add tile appear, or the picker selects by itself.
    void moveUserProfilesToCenterWithBounce();
    void profileTileDidEnter(const std::weak_ptr<ProfileSelectorCollectionViewCell>& tile);
    // Selects the current profile's tile when the current profile is listed.
    void selectCurrentProfileIfListed();
    // The row of the current profile in userProfiles, or -1.
    int currentProfileRow() const;
    // Where a selection or the default user's greeting hands over: the main screen.
    void viewOcean();
    void startObservingDoneAddingNewUser();
    void stopObservingDoneAddingNewUser();

    double tileWidth() const;
    double addTileWidth() const;
    std::shared_ptr<SelectUserViewController> self() { return sharedAs<SelectUserViewController>(); }

    bool skipLogoAnimation_ = false;
    bool initiateWithFirstUserCreated_ = false;
    QList<UserProfilePtr> userProfiles_;
    double cellScreenWidthPercentage_ = 3.65;
    bool didSelectProfileOrSetting_ = false;
    bool profilesEnteredView_ = false;
    bool didEnterSettings_ = false;
    bool didRunFirstLayout_ = false;
    bool observingDoneAddingNewUser_ = false;

    std::shared_ptr<platform::ui::CollectionView> userProfilesCollectionView_;
    std::shared_ptr<platform::ui::FlowLayout> collectionViewLayout_;
    std::shared_ptr<platform::ui::LayoutConstraint> collectionViewLeadingConstraint_;
    std::shared_ptr<platform::ui::View> logoContainerView_;
    std::shared_ptr<platform::ui::ImageView> logoHeadImageView_;
    std::shared_ptr<ButtonWithBackground> editProfilesButton_;
    std::shared_ptr<CustomButton> exitButton_;
};
