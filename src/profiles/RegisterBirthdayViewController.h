/*
 * Declares the birthday step controller, which is at once a view controller and the table data
 * source and delegate for both drop-down lists. The public accessors expose every view, constraint
 * and list built in loadView and viewDidLoad. The name, photo and origin flags are meant to be set
 * before Done or exit is used, since createUser passes on whatever they hold. The row height and
 * the two animation durations are public constants used by the list and layout code.
 */
#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/TableView.h"
#include "profiles/NewProfileWizard.h"

#include <QImage>
#include <QStringList>

#include <memory>

class ButtonWithBackground;
class CustomButton;
namespace platform::ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
}

// The wizard's last step, scene "BirthdayController": the day and the month of the birthday are
// picked from two drop-down lists, each opened and closed by its box; the choice lives in the
// two labels' tags (-1: not chosen) and is corrected to a real date once both are set. Done
// (visible only with both chosen) stores the profile with the birthday; exit and the
// continue-without button store it with none (-1/-1). Either way the wizard then ends.
class RegisterBirthdayViewController : public CommonViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
public:
    RegisterBirthdayViewController();
    ~RegisterBirthdayViewController() override;

    // Handed in by the photo step.
    QString userName() const { return userName_; }
    void setUserName(const QString& name) { userName_ = name; }
    QImage userImage() const { return userImage_; }
    void setUserImage(const QImage& image) { userImage_ = image; }
    // Both flags are kept in origin_ and passed unchanged to
    // NewProfileWizard::createProfileAndEnd.
    bool isCreatingNewUserProfileFromSettings() const { return origin_.fromSettings; }
    void setIsCreatingNewUserProfileFromSettings(bool on) { origin_.fromSettings = on; }
    bool isCreatingNewUserProfileFromSelectUser() const { return origin_.fromSelectUser; }
    void setIsCreatingNewUserProfileFromSelectUser(bool on) { origin_.fromSelectUser = on; }

    // Height of every row in both lists, in the same units as the frames.
    static constexpr double rowHeight = 45;
    // Duration of each opening or closing of a list in toggleList.
    static constexpr double listAnimationSeconds = 0.2;
    // Duration of Done's fade-in and of the boxes' slide on the smallest phones.
    static constexpr double doneAnimationSeconds = 0.5;

    // Outlets.
    const std::shared_ptr<platform::ui::View>& dayView() const { return dayView_; }
    const std::shared_ptr<platform::ui::View>& monthView() const { return monthView_; }
    const std::shared_ptr<platform::ui::Label>& questionLabel() const { return questionLabel_; }
    const std::shared_ptr<platform::ui::Label>& dayLabel() const { return dayLabel_; }
    const std::shared_ptr<platform::ui::Label>& monthLabel() const { return monthLabel_; }
    const std::shared_ptr<platform::ui::Label>& noteLabel() const { return noteLabel_; }
    const std::shared_ptr<platform::ui::Label>& continueWithoutTextLabel() const { return continueWithoutTextLabel_; }
    const std::shared_ptr<platform::ui::Button>& continueWithoutButton() const { return continueWithoutButton_; }
    const std::shared_ptr<ButtonWithBackground>& doneButton() const { return doneButton_; }
    const std::shared_ptr<CustomButton>& exitButton() const { return exitButton_; }
    const std::shared_ptr<platform::ui::ImageView>& pageIndicatorImageView() const { return pageIndicatorImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<platform::ui::TableView>& dayTableView() const { return dayTableView_; }
    const std::shared_ptr<platform::ui::TableView>& monthTableView() const { return monthTableView_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& dayHeightConstraint() const { return dayHeightConstraint_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& monthHeightConstraint() const { return monthHeightConstraint_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& birthdaySelectorCenterConstraint() const
    {
        return birthdaySelectorCenterConstraint_;
    }
    // Filled in viewDidLoad; the labels' tags are row indices into these lists.
    const QStringList& dayArray() const { return dayArray_; }
    const QStringList& monthArray() const { return monthArray_; }

    // Actions.
    void selectDayAction();
    void selectMonthAction();
    void doneButtonPressed();
    void exitWithoutBirthdayAction();

    // The lists.
    int tableViewNumberOfRows(platform::ui::TableView& tableView) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRow(platform::ui::TableView& tableView, int row) override;
    double tableViewHeightForRow(platform::ui::TableView& tableView, int row) override;
    void tableViewDidSelectRow(platform::ui::TableView& tableView, int row) override;

    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Opens the list under its box down to the screen's bottom, or closes it.
    void toggleList(const std::shared_ptr<platform::ui::View>& box, const std::shared_ptr<platform::ui::TableView>& list,
                    const std::shared_ptr<platform::ui::LayoutConstraint>& height);
    // Hands the stored name, photo, origin and the two tags to
    // NewProfileWizard::createProfileAndEnd.
    void createUser();
    // Strong pointer to this controller, which every handler turns into a weak pointer before
    // capturing it.
    std::shared_ptr<RegisterBirthdayViewController> self() { return sharedAs<RegisterBirthdayViewController>(); }

    QString userName_;
    QImage userImage_;
    NewProfileOrigin origin_;
    QStringList dayArray_;
    QStringList monthArray_;
    // Set to false again in viewDidLoad and to true by the first viewDidLayoutSubviews after it.
    bool didRunFirstLayout_ = false;

    std::shared_ptr<platform::ui::View> dayView_, monthView_;
    std::shared_ptr<platform::ui::Label> questionLabel_, dayLabel_, monthLabel_, noteLabel_, continueWithoutTextLabel_;
    std::shared_ptr<platform::ui::Button> continueWithoutButton_;
    std::shared_ptr<ButtonWithBackground> doneButton_;
    std::shared_ptr<CustomButton> exitButton_;
    std::shared_ptr<platform::ui::ImageView> pageIndicatorImageView_;
    std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
    std::shared_ptr<platform::ui::TableView> dayTableView_, monthTableView_;
    // Their constants carry the lists' heights (1 while closed) and the boxes' vertical offset,
    // all read in viewWillLayoutSubviews.
    std::shared_ptr<platform::ui::LayoutConstraint> dayHeightConstraint_, monthHeightConstraint_,
        birthdaySelectorCenterConstraint_;
};
