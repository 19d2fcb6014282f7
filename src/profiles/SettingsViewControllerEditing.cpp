// The settings screen between its cards: one card in edit mode, deleting, adding a profile, the
// photo screen, the keyboard and the exit.

#include "profiles/SettingsViewController.h"

#include "Views/CustomAlertView.h"
#include "Views/CustomButton.h"
#include "Views/DeleteCellEmitterLayer.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/SelectUserViewController.h"
#include "profiles/SettingsCollectionViewCell.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// The system's red in its high-contrast form, so the white "Slett profilen" reads well on it.
const QColor kSystemRed(215, 0, 21);
// Compared with the presenting screen's scene id in leave() to tell whether Settings was opened
// from My page.
const QString kMyPageScene = QStringLiteral("MyPage");
// The snapshot that hides the wizard's dismissal lies above everything in the wizard's view.
constexpr double kSnapshotZPosition = 500;

} // namespace

// One card in edit mode

bool SettingsViewController::isCellAvailableForEditing()
{
    // Only one card may be in edit mode at a time; a held index path means a card is already being
    // edited.
    return !editCellIndexPath_.has_value();
}

void SettingsViewController::editCellAtIndexPath(const IndexPath& indexPath)
{
    // A second request while a card is being edited is ignored, so the first card keeps edit mode
    // and scrolling stays off.
    if (editCellIndexPath_)
        return;
    // Scrolling stays off for the whole edit; editCellFinished turns it back on.
    profilesCollectionView_->setScrollEnabled(false);
    editCellIndexPath_ = indexPath;
    dimCellsOtherThanEdited();
}

void SettingsViewController::updateCollectionViewLayoutForEditMode(bool entering)
{
    // On leaving, the edited index path is cleared before the layout is invalidated, so the
    // relayout runs with no card in edit mode.
    if (!entering)
        editCellIndexPath_.reset();
    std::weak_ptr<SettingsViewController> weak = self();
    collectionViewLayout_->invalidateLayout();
    // The empty batch animates the invalidated layout. Its completion centres the edited card and
    // dims the other cells again, but only when entering, while the screen still exists and while
    // a card is still being edited.
    profilesCollectionView_->performBatchUpdates([] { }, [weak, entering](bool) {
        auto screen = weak.lock();
        if (!screen || !entering || !screen->editCellIndexPath_)
            return;
        screen->profilesCollectionView_->scrollToItemAtIndexPath(*screen->editCellIndexPath_,
                                                                 CollectionViewScrollPosition::CenteredVertically, true);
        screen->dimCellsOtherThanEdited();
    });
}

void SettingsViewController::editCellFinished()
{
    // Clearing the index path makes isCellAvailableForEditing true again.
    editCellIndexPath_.reset();
    profilesCollectionView_->setScrollEnabled(true);
    undimCells();
}

// Deleting

void SettingsViewController::deleteProfileAtIndexPath(const IndexPath& indexPath, std::function<void()> onSelectOption)
{
    const int row = indexPath.row();
    // For a row outside the list no question is shown, but onSelectOption still runs so the caller
    // always hears back.
    if (row < 0 || row >= userProfiles_.size()) {
        if (onSelectOption)
            onSelectOption();
        return;
    }
    const UserProfilePtr profile = userProfiles_[row];
    // A profile without a name shows as an empty name in the question.
    const QString name = profile->name().value_or(QString());
    auto alert = std::make_shared<CustomAlertView>();
    std::weak_ptr<SettingsViewController> weak = self();
    // Both answers run onSelectOption first, before the screen check, so the caller is told even
    // if Settings is already gone.
    alert->showAlertOnTopOfView(
        view(), QStringLiteral("Er du virklig sikker på at du vil slette profilen til %1?").arg(name),
        QStringLiteral("Slett profilen"), QStringLiteral("Behold profilen"),
        [weak, onSelectOption, profile] {
            if (onSelectOption)
                onSelectOption();
            auto screen = weak.lock();
            if (!screen)
                return;
            ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(
                kGACategorySettings, kGAActionEditUser,
                CommonTools::makeLogLabelPicture(std::nullopt, std::nullopt, std::nullopt, kGALabelDelete));
            // The list may have changed while the question was up: act on the profile asked about.
            const int row = int(screen->userProfiles_.indexOf(profile));
            if (row < 0)
                return;
            DataHandler& store = DataHandler::sharedDataHandler();
            // Deleting the current profile, or the only one left, leaves no profile to stay on, so
            // the store is reset and the picker is shown; otherwise the card dissolves in place.
            if (profile == store.currentUserProfile() || store.getNumberOfUserProfiles() <= 1)
                screen->deleteProfileAndStartOver(profile);
            else
                screen->dissolveAndDeleteProfileAtIndexPath(IndexPath(0, row));
        },
        [onSelectOption] {
            if (onSelectOption)
                onSelectOption();
        });
    alert->setPositiveButtonBackgroundColor(kSystemRed);
}

// Deletes the profile, clears the current profile and presents the profile picker without
// animation, from this screen's storyboard or the main one when it has no name.
void SettingsViewController::deleteProfileAndStartOver(const UserProfilePtr& profile)
{
    DataHandler& store = DataHandler::sharedDataHandler();
    store.deleteUserProfile(profile);
    store.setCurrentUserProfile(nullptr);
    // No greeting at 07:00 for a child who is gone.
    BirthdayHelper::sharedInstance().updateBirthdayLocalPushNotifications();
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    if (auto picker = Storyboard::instantiate(storyboard, kSelectUserScene))
        present(picker, false);
}

void SettingsViewController::dissolveAndDeleteProfileAtIndexPath(const IndexPath& indexPath)
{
    // When no cell is shown for the row, card is null and the profile is removed at once without
    // the animation.
    auto card = std::dynamic_pointer_cast<SettingsCollectionViewCell>(
        profilesCollectionView_->cellForItemAtIndexPath(indexPath));
    // indexPath.row() must lie within userProfiles_; the caller passes a row it has just found
    // there by identity.
    const UserProfilePtr profile = userProfiles_[indexPath.row()];
    // The exit button stays off until the list has been updated, so Settings cannot be left in the
    // middle of a deletion.
    exitButton_->setEnabled(false);
    platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification, this);

    std::weak_ptr<SettingsViewController> weak = self();
    // removeItem does the data side after the animation: it hides the card, deletes the profile
    // from the store, updates the birthday notifications and removes the row. The row is looked up
    // again by identity because time has passed; a profile no longer in the list changes nothing
    // in the collection view.
    auto removeItem = [weak, profile](const std::shared_ptr<SettingsCollectionViewCell>& card) {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (card)
            card->setHidden(true);
        DataHandler::sharedDataHandler().deleteUserProfile(profile);
        BirthdayHelper::sharedInstance().updateBirthdayLocalPushNotifications();
        const int row = int(screen->userProfiles_.indexOf(profile));
        screen->profilesCollectionView_->performBatchUpdates(
            [&] {
                if (row < 0)
                    return;
                // The element is removed from userProfiles_ and the item deleted in the same
                // batch, so the list's count and the collection view's item count agree.
                screen->userProfiles_.removeAt(row);
                screen->profilesCollectionView_->deleteItems({IndexPath(0, row)});
            },
            [weak](bool) {
                auto screen = weak.lock();
                if (!screen)
                    return;
                // Once the row is gone, the exit button works again, the layout and data are
                // rebuilt, and editCellFinished restores scrolling and undims the cells.
                screen->exitButton_->setEnabled(true);
                screen->collectionViewLayout_->invalidateLayout();
                screen->profilesCollectionView_->reloadData();
                screen->editCellFinished();
            });
    };
    if (!card) {
        removeItem(nullptr);
        return;
    }

    View::performWithoutAnimation([&] {
        // Without animation, the read side is shown fully and the edit side hidden, so the
        // dissolve starts from the card's normal face.
        card->readView()->layer()->setOpacity(1);
        card->editView()->layer()->setOpacity(0);
    });
    auto emitter = DeleteCellEmitterLayer::make();
    const QRectF bounds = card->bounds();
    // The emitter is centred on the card and covers it: a 300 by 200 card gives position (150,
    // 100) and size 300 by 200.
    emitter->setEmitterPosition(QPointF(bounds.width() / 2, bounds.height() / 2));
    emitter->setEmitterSize(bounds.size());
    card->contentView()->layer()->addSublayer(emitter);
    // The background is kept so the completion can put the card back as it was before removeItem
    // hides it.
    const QColor background = card->backgroundColor();
    View::animate(
        deletionDuration, 0, AnimationCurve::EaseOut,
        [&] {
            card->readView()->setAlpha(0);
            card->setBackgroundColor(Qt::transparent);
        },
        [card, emitter, background, removeItem](bool) {
            emitter->removeFromSuperlayer();
            card->readView()->setAlpha(1);
            card->setBackgroundColor(background);
            removeItem(card);
        });
}

// Adding a profile

void SettingsViewController::addNewUserButtonTapped()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing any earlier observer first keeps a repeated tap from registering two handlers,
    // which would run finishAddingNewUser twice for one new profile.
    center.removeObserver(this, kNotificationDoneAddingNewUser);
    std::weak_ptr<SettingsViewController> weak = self();
    // The handler holds only a weak pointer, so the registration does not keep Settings alive.
    center.addObserver(this, kNotificationDoneAddingNewUser, nullptr, [weak](const platform::Notification& notification) {
        if (auto screen = weak.lock())
            screen->finishAddingNewUser(notification);
    });
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionAddProfile, QString());
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    if (auto wizard = Storyboard::instantiate(storyboard, kRegisterNameScene))
        present(wizard, true);
}

void SettingsViewController::finishAddingNewUser(const platform::Notification&)
{
    // Removed first, so a further done notification does nothing.
    platform::NotificationCenter::defaultCenter().removeObserver(this, kNotificationDoneAddingNewUser);
    refreshProfilesAfterAdding();
    // The settings screen shows at once: a picture of it covers the wizard while it goes.
    if (auto wizard = presentedViewController()) {
        // The picture is taken after refreshProfilesAfterAdding, so it already shows the new
        // profile; the wizard is then dismissed without animation.
        auto snapshot = std::make_shared<ImageView>(Image(Tools::imageFromView(view())));
        snapshot->setFrame(wizard->view()->bounds());
        snapshot->layer()->setZPosition(kSnapshotZPosition);
        wizard->view()->addSubview(snapshot);
        dismiss(false);
    }
}

void SettingsViewController::refreshProfilesAfterAdding()
{
    platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification, this);
    reloadProfiles();
    // The label is the list's size after the reload, so adding a third profile logs "3".
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategorySettings, kGAActionProfileCreated,
                                                         QString::number(userProfiles_.size()));
}

// The photo

void SettingsViewController::changeProfileImageForCellAtIndexPath(const IndexPath&)
{
    // The index path is not used: the picture goes to whichever card is in edit mode when
    // updateProfileWithImage is called.
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    auto capture = std::dynamic_pointer_cast<CaptureImageViewController>(
        Storyboard::instantiate(storyboard, kCaptureImageScene));
    // If the scene cannot be made or is not a capture screen, nothing is shown.
    if (!capture)
        return;
    // A photo change: Next hands the picture back to the edited card instead of going on to
    // the wizard's birthday step.
    capture->setIsCreatingNewUserProfile(false);
    present(capture, false);
}

void SettingsViewController::updateProfileWithImage(const QImage& image)
{
    auto card = editCell();
    // Without a card in edit mode, or with a null image, nothing changes; the image is only shown
    // on the card's edit view here, not saved.
    if (!card || image.isNull())
        return;
    // Fill mode makes the new picture cover the whole image view.
    card->editProfileImageView()->setContentMode(ContentMode::ScaleToFill);
    card->editProfileImageView()->setImage(Image(image));
}

// Keyboard

void SettingsViewController::startObservingKeyboard()
{
    // The flag keeps a second call from adding a second pair of observers; stopObservingKeyboard
    // clears it so observing can start again.
    if (observingKeyboard_)
        return;
    observingKeyboard_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<SettingsViewController> weak = self();
    center.addObserver(this, Keyboard::willShowNotification(), nullptr, [weak](const platform::Notification& note) {
        if (auto screen = weak.lock())
            screen->showKeyboardWithAnimation(note);
    });
    center.addObserver(this, Keyboard::willHideNotification(), nullptr, [weak](const platform::Notification& note) {
        if (auto screen = weak.lock())
            screen->hideKeyboardWithAnimation(note);
    });
}

void SettingsViewController::stopObservingKeyboard()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, Keyboard::willShowNotification());
    center.removeObserver(this, Keyboard::willHideNotification());
    // Cleared so a later startObservingKeyboard registers again.
    observingKeyboard_ = false;
}

void SettingsViewController::showKeyboardWithAnimation(const platform::Notification& notification)
{
    if (auto card = editCell())
        card->dismissToast();
    // A notification without frameBegin gives an empty rectangle, so the keyboard height is 0 and
    // the list is not moved.
    const QRectF begin = notification.userInfo.value(QStringLiteral("frameBegin")).toRectF();
    // The shorter side of the frame is taken as the height, so a 1024 by 352 frame gives 352
    // whichever way it is given.
    const double keyboardHeight = std::min(begin.width(), begin.height());
    lastKeyboardSize_ = QSizeF(1, keyboardHeight);
    std::weak_ptr<SettingsViewController> weak = self();
    collectionViewLayout_->invalidateLayout();
    // After the relayout, the edited card's frame is measured against the keyboard; nothing
    // happens when no card is being edited or the layout has no attributes for it.
    profilesCollectionView_->performBatchUpdates([] { }, [weak, keyboardHeight](bool) {
        auto screen = weak.lock();
        if (!screen || !screen->editCellIndexPath_)
            return;
        const auto attributes = screen->profilesCollectionView_->layoutAttributesForItemAtIndexPath(
            *screen->editCellIndexPath_);
        if (!attributes)
            return;
        // Where the edited card lies in the list's parent, as if the list were not moved up.
        const QRectF frame = screen->profilesCollectionView_->convertRectToView(attributes->frame, screen->view().get())
                                 .translated(0, -screen->collectionViewTopSpaceConstraint_->constant());
        // On iPad the card's bottom must clear the keyboard, elsewhere only its middle.
        const double line = isPad() ? frame.bottom() : frame.center().y();
        const double keyboardTop = Tools::screenSizeOrientationIndependent().height() - keyboardHeight;
        // The list moves up only as far as needed: with a 768-point screen and a 352-point
        // keyboard the top is 416, so a card line at 500 sets the constant to -84; a line above
        // 416 leaves the constant as it is.
        if (line > keyboardTop) {
            screen->collectionViewTopSpaceConstraint_->setConstant(-(line - keyboardTop));
            screen->view()->layoutIfNeeded();
        }
    });
}

void SettingsViewController::hideKeyboardWithAnimation(const platform::Notification&)
{
    if (auto card = editCell())
        card->dismissToast();
    lastKeyboardSize_ = QSizeF(0, 0);
    // Putting the constant back to 0 returns the list to its place before the relayout.
    collectionViewTopSpaceConstraint_->setConstant(0);
    profilesCollectionView_->reloadSections({1});
    std::weak_ptr<SettingsViewController> weak = self();
    collectionViewLayout_->invalidateLayout();
    profilesCollectionView_->performBatchUpdates([] { }, [weak](bool) {
        auto screen = weak.lock();
        if (!screen || !screen->editCellIndexPath_)
            return;
        // After the relayout, the edited card is centred without animation only if part of it is
        // out of view.
        if (!Tools::isCellAtIndexPathFullyVisibleInCollectionView(screen->profilesCollectionView_,
                                                                  *screen->editCellIndexPath_))
            screen->profilesCollectionView_->scrollToItemAtIndexPath(
                *screen->editCellIndexPath_, CollectionViewScrollPosition::CenteredVertically, false);
    });
    // Applies the zero constant to the layout at once.
    view()->layoutIfNeeded();
}

// Exit

void SettingsViewController::exitButtonTapped()
{
    // While a card is being edited, a tap only closes the keyboard and cancels the edit, and a
    // further tap leaves; when the edited card has no cell, the tap leaves at once.
    if (editCellIndexPath_) {
        if (auto card = editCell()) {
            view()->endEditing(true);
            card->cancelEditMode();
            return;
        }
    }
    // The birthday notifications are brought up to date with the profiles as they were left.
    BirthdayHelper::sharedInstance().updateBirthdayLocalPushNotifications();
    leave();
}

void SettingsViewController::leave()
{
    auto presenter = presentingViewController();
    // Only when Settings was opened from My page and more than one profile exists; otherwise
    // Settings simply goes away without animation.
    if (presenter && presenter->sceneId() == kMyPageScene && DataHandler::sharedDataHandler().getNumberOfUserProfiles() > 1) {
        // From My page with several profiles the child chooses again, on a picker without the intro.
        presenter->view()->setAlpha(0);
        std::weak_ptr<Screen> weakPresenter = presenter;
        const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
        presenter->dismiss(false, [weakPresenter, storyboard] {
            auto myPage = weakPresenter.lock();
            // If My page is gone by then, nothing more happens.
            if (!myPage)
                return;
            auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
                Storyboard::instantiate(storyboard, kSelectUserScene));
            if (!picker) {
                myPage->view()->setAlpha(1);
                return;
            }
            picker->setSkipLogoAnimation(true);
            myPage->present(picker, false, [weakPresenter] {
                if (auto myPage = weakPresenter.lock())
                    myPage->view()->setAlpha(1);
            });
        });
        return;
    }
    dismiss(false);
}
