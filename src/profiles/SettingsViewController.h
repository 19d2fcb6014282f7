#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/collection/TableView.h"
#include "profiles/SettingsCollectionViewCellDelegate.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>

#include <memory>
#include <optional>

class CustomButton;
class SettingsCollectionViewCell;
class UserProfile;

namespace platform {
struct Notification;
}
namespace platform::ui {
class LayoutConstraint;
class TextField;
}

// The parents' screen, scene "Settings", reached through the two-finger gate of the profile
// picker or My page. It lists every profile as a card that can be edited or deleted, then the
// footer card (privacy note, add button), then the global card (AirPlay, animations, video
// quality, version). Between the cards it owns: one card in edit mode at a time, the drop-down
// tables of day, month and age limit (SettingsSelectorTables.cpp), the delete confirmation and
// dissolve, the wizard and the photo screen, the keyboard and the exit
// (SettingsViewControllerEditing.cpp). It never uses the network; every change goes to the
// store at once. Main thread only.
class SettingsViewController : public CommonViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::FlowLayoutDelegate,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public SettingsCollectionViewCellDelegate {
public:
    using UserProfilePtr = std::shared_ptr<UserProfile>;

    SettingsViewController();
    ~SettingsViewController() override;

    // Reuse ids of the list's cells and supplementary views.
    static QString profileCellId();
    static QString footerCellId();
    static QString globalCellId();
    static QString sectionHeaderId() { return QStringLiteral("SectionHeader"); }
    static QString sectionFooterId() { return QStringLiteral("SectionFooter"); }
    // The header label's tag, and the texts.
    static constexpr int headerLabelTag = 100;
    static QString usersHeader() { return QStringLiteral("BRUKERE"); }
    static QString otherHeader() { return QStringLiteral("ANNET"); }
    static QString exitButtonLabel() { return QStringLiteral("Lukk innstillinger"); }
    // Accessibility labels of a card's parts, row counted from 0.
    static QString nameFieldLabel(int row) { return QStringLiteral("Rediger navn til profil %1").arg(row + 1); }
    static QString photoLabel(int row) { return QStringLiteral("Profilbilde til profil %1").arg(row + 1); }
    static QString editButtonLabel(int row) { return QStringLiteral("Rediger profil %1").arg(row + 1); }
    static QString saveButtonLabel(int row) { return QStringLiteral("Lagre profil %1").arg(row + 1); }
    static QString deleteButtonLabel(int row) { return QStringLiteral("Slett profil %1").arg(row + 1); }
    // Names are at most this long; a longer paste is refused whole.
    static constexpr int maximumNameLength = 15;
    // The deleted card dissolves for this long.
    static constexpr double deletionDuration = 0.75;
    static constexpr double tableRowHeight = 45;
    static constexpr double tableAnimationDuration = 0.2;

    // State, for the screen's steps and for tests.
    const QList<UserProfilePtr>& userProfiles() const { return userProfiles_; }
    const std::optional<platform::ui::IndexPath>& editCellIndexPath() const { return editCellIndexPath_; }
    QSizeF lastKeyboardSize() const { return lastKeyboardSize_; }
    const QStringList& daysArray() const { return daysArray_; }
    const QStringList& monthsArray() const { return monthsArray_; }
    const QStringList& ageLimitArray() const { return ageLimitArray_; }

    // Outlets.
    const std::shared_ptr<platform::ui::CollectionView>& profilesCollectionView() const { return profilesCollectionView_; }
    const std::shared_ptr<CustomButton>& exitButton() const { return exitButton_; }
    const std::shared_ptr<platform::ui::TableView>& daySelectorTableView() const { return day_.table; }
    const std::shared_ptr<platform::ui::TableView>& monthSelectorTableView() const { return month_.table; }
    const std::shared_ptr<platform::ui::TableView>& ageLimitSelectorTableView() const
    {
        return ageLimit_.table;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& collectionViewTopSpaceConstraint() const
    {
        return collectionViewTopSpaceConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& collectionViewLeadingConstraint() const
    {
        return collectionViewLeadingConstraint_;
    }
    // The card in edit mode when it is on display, else null.
    std::shared_ptr<SettingsCollectionViewCell> editCell() const;

    // The profile cards' requests.
    void editCellAtIndexPath(const platform::ui::IndexPath& indexPath) override;
    void editCellFinished() override;
    void updateCollectionViewLayoutForEditMode(bool entering) override;
    void changeProfileImageForCellAtIndexPath(const platform::ui::IndexPath& indexPath) override;
    void deleteProfileAtIndexPath(const platform::ui::IndexPath& indexPath, std::function<void()> onSelectOption) override;
    void editBirthDayAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) override;
    void editBirthMonthAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) override;
    void editAgeLimitAtIndexPath(const platform::ui::IndexPath& indexPath, const QRectF& showBelowRect) override;
    bool isCellAvailableForEditing() override;
    void hideSelectorTablesIfVisible() override;
    // The notice about a new age limit of `value` years.
    void showAgeLimitMessage(int value) override;

    // The photo screen hands back the picture for the card in edit mode; it is stored only when
    // that card is saved.
    void updateProfileWithImage(const QImage& image);
    // Actions.
    void addNewUserButtonTapped();
    void exitButtonTapped();
    // Observer of "notificationDoneAddingNewUser" while the wizard runs.
    void finishAddingNewUser(const platform::Notification& notification);
    // Keyboard observers while the screen is on display.
    void showKeyboardWithAnimation(const platform::Notification& notification);
    void hideKeyboardWithAnimation(const platform::Notification& notification);

    // The name fields' rules: typing stops at 15 characters, a longer paste is refused.
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int start, int length,
                                         const QString& replacement);
    bool textFieldShouldReturn(platform::ui::TextField& field);
    void nameTextFieldDidEndOnExit();

    // Tables.
    void hideDayTableView(bool animated);
    void hideMonthTableView(bool animated);
    void hideAgeLimitTableView(bool animated);

    // Collection view.
    int numberOfSectionsInCollectionView(platform::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        platform::ui::CollectionView& collectionView, const QString& kind,
        const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    QSizeF referenceSizeForHeaderInSection(platform::ui::CollectionView& collectionView,
                                           platform::ui::FlowLayout& layout, int section) override;
    QSizeF referenceSizeForFooterInSection(platform::ui::CollectionView& collectionView,
                                           platform::ui::FlowLayout& layout, int section) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;

    // Tables.
    int tableViewNumberOfRows(platform::ui::TableView& tableView) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRow(platform::ui::TableView& tableView,
                                                                     int row) override;
    double tableViewHeightForRow(platform::ui::TableView& tableView, int row) override;
    void tableViewDidSelectRow(platform::ui::TableView& tableView, int row) override;

    // Life cycle.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    struct SelectorTable {
        std::shared_ptr<platform::ui::TableView> table;
        std::shared_ptr<platform::ui::LayoutConstraint> leading, top, width, height;
    };

    void configureProfileCell(SettingsCollectionViewCell& card, const platform::ui::IndexPath& indexPath);
    // Every profile card but the edited one, and the footer card, dimmed and inert (or back).
    void dimCellsOtherThanEdited();
    void undimCells();
    void reloadProfiles();
    void refreshProfilesAfterAdding();
    void startObservingKeyboard();
    void stopObservingKeyboard();
    void placeTables();
    SelectorTable* selectorFor(const platform::ui::TableView& tableView);
    const QStringList& rowsFor(const platform::ui::TableView& tableView) const;
    void openTable(SelectorTable& selector, const QRectF& belowRect);
    void hideTable(SelectorTable& selector, bool animated);
    // Dissolves the card of a profile that is not the current one, then removes it.
    void dissolveAndDeleteProfileAtIndexPath(const platform::ui::IndexPath& indexPath);
    // Deletes the current or only profile and starts over at a new profile picker.
    void deleteProfileAndStartOver(const UserProfilePtr& profile);
    void leave();
    std::shared_ptr<SettingsViewController> self() { return sharedAs<SettingsViewController>(); }

    QList<UserProfilePtr> userProfiles_;
    QStringList daysArray_;
    QStringList monthsArray_;
    QStringList ageLimitArray_;
    std::optional<platform::ui::IndexPath> editCellIndexPath_;
    QSizeF lastKeyboardSize_;
    bool observingKeyboard_ = false;

    std::shared_ptr<platform::ui::CollectionView> profilesCollectionView_;
    std::shared_ptr<platform::ui::FlowLayout> collectionViewLayout_;
    std::shared_ptr<CustomButton> exitButton_;
    std::shared_ptr<platform::ui::LayoutConstraint> collectionViewTopSpaceConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> collectionViewLeadingConstraint_;
    SelectorTable day_;
    SelectorTable month_;
    SelectorTable ageLimit_;
};
