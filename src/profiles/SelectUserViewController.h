#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/screen/Screen.h"
#include "platform/ui/screen/TransitionAnimator.h"
#include "profiles/AddProfileSelectUserCollectionViewCell.h"
#include "profiles/ProfileSelectorCollectionViewCell.h"

#include <QList>

#include <functional>
#include <memory>

class BackgroundView;
class BirthdayEmitterLayer;
class ButtonWithBackground;
class CustomButton;
class UserProfile;
class ViewSettingsTransition;

namespace platform {
struct Notification;
}
namespace platform::ui {
class GestureRecognizer;
class ImageView;
class Label;
class LayoutConstraint;
}

// The profile picker, scene "SelectUser" of the storyboard "Main" and the app's first screen:
// one tall tile per child (round photo and name) in a sideways row, then the add tile. A tap on
// a photo makes that child current and moves on to the main screen; the add tile opens the
// new-profile wizard.
//
// A picker is never reused: every return to the profile choice makes a new one, either a plain
// start (the logo intro plays first) or a skip start (set before the view loads). Only one action
// runs per visit: a selection, the add tile and the settings button share one guard that the
// next disappearance clears. A selection ends in a greeting on a plate in the child's colour,
// then either the birthday video or the zoom of the photo into the main screen's My-page button,
// which the picker animates itself (it is the transitioning delegate of that presentation).
// Settings lie behind the parents' two-finger gate.
//
// The picker's work is spread over files by moment: SelectUserViewController.cpp (start, list,
// selection), ...Intro.cpp (logo intro, greetings, birthday start), ...Zoom.cpp (the way into
// the main screen) and ...Gate.cpp (the parents' gate).
class SelectUserViewController : public CommonViewController,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::FlowLayoutDelegate,
                                 public ProfileSelectorCollectionViewCellDelegate,
                                 public AddProfileSelectUserCollectionViewCellDelegate,
                                 public platform::ui::TransitioningDelegate,
                                 public platform::ui::TransitionAnimator {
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
    const std::shared_ptr<platform::ui::ImageView>& logoHeadStarImageView() const { return logoHeadStarImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& logoHeadEyeImageView() const { return logoHeadEyeImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& logoTextImageView() const { return logoTextImageView_; }
    const std::shared_ptr<platform::ui::Label>& greetingLabel() const { return greetingLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& birthdayBackgroundImageView() const
    {
        return birthdayBackgroundImageView_;
    }
    // The gate's popover: its box, title, instruction and close button.
    const std::shared_ptr<platform::ui::View>& parentPopoverView() const { return parentPopoverView_; }
    const std::shared_ptr<BackgroundView>& parentPopoverBackgroundView() const { return parentPopoverBackgroundView_; }
    const std::shared_ptr<platform::ui::Label>& parentPopoverViewLabel() const { return parentPopoverViewLabel_; }
    const std::shared_ptr<platform::ui::Label>& parentPopoverViewSubtitleLabel() const
    {
        return parentPopoverViewSubtitleLabel_;
    }
    const std::shared_ptr<ButtonWithBackground>& closePopoverButton() const { return closePopoverButton_; }
    // Owned for the moments after a selection.
    const std::shared_ptr<ViewSettingsTransition>& settingsTransition() const { return settingsTransition_; }
    const std::shared_ptr<platform::ui::View>& personalBackground() const { return personalBackground_; }
    const std::shared_ptr<platform::ui::ImageView>& selectedImageViewToDuplicate() const
    {
        return selectedImageViewToDuplicate_;
    }
    const std::shared_ptr<BirthdayEmitterLayer>& birthdayEmitterLayer() const { return birthdayEmitterLayer_; }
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
    // The parents' gate: the settings button opens it (or, under VoiceOver, Settings at once),
    // the close button closes it, and a two-finger swipe the named way opens Settings.
    void editProfilesButtonTapped();
    void closeParentPopoverButtonTapped();
    void openSettingsPage(platform::ui::GestureRecognizer& recognizer);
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

    // The way into the main screen: the photo of `tile` (or, without one, the logo's head) flies
    // into the main screen's My-page button as the picker presents it.
    void viewOcean(const std::shared_ptr<ProfileSelectorCollectionViewCell>& tile);
    // The picker animates its presentation of the main screen (and of nothing else).
    std::shared_ptr<platform::ui::TransitionAnimator> animationControllerForPresentedController(
        const std::shared_ptr<platform::ui::Screen>& presented, const std::shared_ptr<platform::ui::Screen>& presenting,
        const std::shared_ptr<platform::ui::Screen>& source) override;
    double transitionDuration(const platform::ui::TransitionContext& context) override;
    void animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override;

    // Greeting texts.
    static QString greetingForDefaultUser() { return QStringLiteral("Hei!"); }
    // "Hei, %@!", or one of the birthday wishes while the birthday service celebrates.
    static QString greetingForProfile(const QString& name);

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
    // Logo intro of a plain start (SelectUserViewControllerIntro.cpp).
    void animatePobboLogo();
    // Turns a logo part in from its back about the vertical axis to `alpha`, then bounces it;
    // `onComplete` runs when the bounce is half done.
    void animateRotationOfImageView(const std::shared_ptr<platform::ui::ImageView>& imageView, double duration,
                                    double alpha, double scale, std::function<void()> onComplete);
    void animateLogoBlink();
    void animateLogoOutOfScreen();
    // The plate in the chosen child's colour rises behind the photo.
    void animateBackgroundUpWithPersonalColor();
    // The greeting fades in (with the birthday decoration on a birthday), then the picker moves on.
    void showGreetingAndInitiateTransition();
    void playBirthdayVideo();
    // Gives the birthday video screen the confetti, which it takes over from the picker.
    void handOverBirthdayEmitterLayer(platform::ui::Screen& video);
    // The copy of the chosen photo that flies into the main screen (SelectUserViewControllerZoom.cpp).
    void duplicateCellImage(const std::shared_ptr<ProfileSelectorCollectionViewCell>& tile);
    // The tile now shown for the current profile, if any.
    std::shared_ptr<ProfileSelectorCollectionViewCell> currentProfileTile() const;

    // Gate (SelectUserViewControllerGate.cpp).
    void buildParentPopover(const QSizeF& size);
    void styleParentPopover();

    // The entrance decision: the tiles come in, or for the built-in default user alone "Hei!"
    // and straight on.
    void animateUserProfiles();
    // Each shown profile tile rises from below the screen and its photo bounces; then the names
    // and the add tile appear, or the picker selects by itself.
    void moveUserProfilesToCenterWithBounce();
    void profileTileDidEnter(const std::weak_ptr<ProfileSelectorCollectionViewCell>& tile);
    // Selects the current profile's tile when the current profile is listed.
    void selectCurrentProfileIfListed();
    // The row of the current profile in userProfiles, or -1.
    int currentProfileRow() const;
    void buildLogo(const QSizeF& size);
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
    std::shared_ptr<platform::ui::ImageView> logoHeadStarImageView_;
    std::shared_ptr<platform::ui::ImageView> logoHeadEyeImageView_;
    std::shared_ptr<platform::ui::ImageView> logoTextImageView_;
    std::shared_ptr<platform::ui::Label> greetingLabel_;
    std::shared_ptr<platform::ui::ImageView> birthdayBackgroundImageView_;
    std::shared_ptr<ButtonWithBackground> editProfilesButton_;
    std::shared_ptr<CustomButton> exitButton_;
    std::shared_ptr<platform::ui::View> parentPopoverView_;
    std::shared_ptr<BackgroundView> parentPopoverBackgroundView_;
    std::shared_ptr<platform::ui::Label> parentPopoverViewLabel_;
    std::shared_ptr<platform::ui::Label> parentPopoverViewSubtitleLabel_;
    std::shared_ptr<ButtonWithBackground> closePopoverButton_;

    std::shared_ptr<ViewSettingsTransition> settingsTransition_;
    std::shared_ptr<platform::ui::View> personalBackground_;
    std::shared_ptr<platform::ui::ImageView> selectedImageViewToDuplicate_;
    std::shared_ptr<BirthdayEmitterLayer> birthdayEmitterLayer_;
};
