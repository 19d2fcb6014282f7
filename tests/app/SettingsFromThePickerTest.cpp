// The app's window against the loopback demo catalogue, driven by touches and typing: a parent
// passes the picker's gate with a two-finger swipe into the settings screen, then renames a child
// and gives her a birthday, or adds a child through the new-profile wizard (name, photo with the
// camera, birthday); the screen and, after the exit, the picker list the result.

#include "DemoCatalogueWalk.h"

#include "Views/ButtonWithBackground.h"
#include "platform/core/Random.h"
#include "platform/ui/collection/TableView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/ProfileSelectorCollectionViewCell.h"
#include "profiles/RegisterBirthdayViewController.h"
#include "profiles/RegisterNameViewController.h"
#include "profiles/SettingsCollectionViewCell.h"
#include "profiles/SettingsFooterCollectionViewCell.h"
#include "profiles/SettingsViewController.h"

#include <QBuffer>

using namespace oceantest;
using platform::ui::IndexPath;

namespace {

class SettingsFromThePicker : public DemoCatalogueWalkOnDevices {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the store exists before Bo is saved. Bo's 2 and 6
        // count from zero, so they mean the 3rd of July, and the tests read birthdays back the
        // same way.
        DemoCatalogueWalkOnDevices::SetUp();
        // Ada (current, no birthday) and Bo, born on the 3rd of July.
        DataHandler::sharedDataHandler().saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), 2, 6,
                                                                     std::nullopt, std::nullopt);
        // The camera answers with the picture below, so the wizard's photo step gets a known 640 x
        // 480 frame.
        useScriptedCamera(cameraPicture());
    }

    // A 640 x 480 camera picture, light blue all over.
    static QByteArray cameraPicture()
    {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(120, 200, 250));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // JPEG at quality 90 loses a little colour, so the wizard test allows 12 levels either
        // side of the blue 250 when it reads the stored picture back.
        image.save(&buffer, "JPEG", 90);
        return data;
    }

    // The picker, and Settings opened through its gate: the gate names a direction (right, for
    // this draw) and two fingers that way open the screen.
    std::shared_ptr<SettingsViewController> openSettingsThroughTheGate(const SelectUserViewController& picker)
    {
        {
            // The fixed draw 0 makes the gate ask for right. The block limits it to the tap alone,
            // so later random draws are not pinned.
            platform::ScopedRandomSequence draws({0});
            touches->tap(*picker.editProfilesButton());
        }
        const QSizeF screen = platform::Device::current().screenSize();
        const QPointF middle(screen.width() / 2, screen.height() / 2);
        // The drag runs 300 points from left to right through the middle of the screen, with two
        // fingers, and answers the gate's prompt.
        touches->drag(middle - QPointF(150, 0), middle + QPointF(150, 0), 0.2, 10, 2);
        // The screen is taken as soon as it is presented and is null if the gesture failed, which
        // the callers assert. settleAll then lets its slide-in finish before the test touches it.
        auto settings = std::dynamic_pointer_cast<SettingsViewController>(picker.presentedViewController());
        settleAll();
        return settings;
    }

    // Each tap is followed by half a second of loop time and a layout pass, so animations, focus
    // changes and new cells are in place before the next step reads them.
    void tapView(const platform::ui::View& view)
    {
        touches->tap(view);
        loop.advance(0.5);
        window->layoutIfNeeded();
    }

    void chooseRow(const std::shared_ptr<platform::ui::TableView>& table, int row)
    {
        ASSERT_FALSE(table->isHidden());
        // Scrolling the row to the top first puts it on screen, so cellForRow has a cell to
        // return. The assert catches a row that still has none.
        table->setContentOffset(QPointF(0, table->rectForRow(row).top()));
        window->layoutIfNeeded();
        auto cell = table->cellForRow(row);
        ASSERT_TRUE(cell);
        tapView(*cell);
    }

    static QStringList namesOn(const SelectUserViewController& picker)
    {
        QStringList names;
        // A profile without a name counts as an empty string, so the list keeps one entry per
        // profile, in the picker's order.
        for (const auto& profile : picker.userProfiles())
            names << profile->name().value_or(QString());
        return names;
    }

    std::shared_ptr<platform::ui::View> visibleLabelWithText(const QString& text) const
    {
        return window->firstViewMatching([&](const platform::ui::View& view) {
            auto label = dynamic_cast<const platform::ui::Label*>(&view);
            // Hidden labels and labels faded to alpha 0 do not count, so a label that exists but
            // cannot be seen fails the check.
            return label && label->text() == text && !label->isHidden() && label->alpha() > 0;
        });
    }
};

} // namespace

TEST_P(SettingsFromThePicker, AParentPassesTheGateRenamesAChildAndThePickerListsTheNewName)
{
    auto picker = showPicker();
    ASSERT_TRUE(picker);
    auto settings = openSettingsThroughTheGate(*picker);
    ASSERT_TRUE(settings) << "settings slid in";
    // The two profiles are Ada, from the walk's fixture, and Bo, from SetUp.
    ASSERT_EQ(settings->userProfiles().size(), 2);

    // Ada becomes Tiril, born on the 13th of May.
    tapView(*window->viewWithAccessibilityLabel(SettingsViewController::editButtonLabel(0)));
    // The edit button flips the first card, and a second of loop time lets that flip end before
    // the name field is tapped.
    loop.advance(1);
    auto card = std::dynamic_pointer_cast<SettingsCollectionViewCell>(
        settings->profilesCollectionView()->cellForItemAtIndexPath(IndexPath(0, 0)));
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isEditFaceShown());
    tapView(*card->editNameTextField());
    auto field = card->editNameTextField();
    ASSERT_TRUE(field->isFirstResponder());
    // The field is cleared one backspace at a time, as a user would, before the new name is typed.
    while (!field->text().isEmpty())
        field->deleteBackward();
    field->insertText(QStringLiteral("Tiril"));
    field->pressReturn();
    loop.advance(0.5);
    tapView(*card->dayView());
    // Day row 13 and month row 5 are the 13th of May. The store keeps them from zero as 12 and 4,
    // and the card shows "13. mai".
    chooseRow(settings->daySelectorTableView(), 13);
    tapView(*card->monthView());
    chooseRow(settings->monthSelectorTableView(), 5);
    // While the card edits, the other card and the footer card are dimmed and inert.
    for (const auto& cell : settings->profilesCollectionView()->visibleCells()) {
        const auto path = settings->profilesCollectionView()->indexPathForCell(*cell);
        // Section 2 holds the global card and (0, 0) is the card being edited. Every other visible
        // cell, here Bo's card and the footer card, must be half transparent and ignore touches.
        if (!path || path->section == 2 || *path == IndexPath(0, 0))
            continue;
        EXPECT_DOUBLE_EQ(cell->alpha(), 0.5) << path->section << "," << path->item;
        EXPECT_FALSE(cell->isUserInteractionEnabled());
    }
    saveScreen("app-settings-editing");
    tapView(*card->saveButton());
    loop.advance(1);
    settleAll();

    // Index 0 in the store is Ada, whatever name she has now.
    const auto ada = DataHandler::sharedDataHandler().getUserProfiles().at(0);
    EXPECT_EQ(ada->name(), "Tiril");
    EXPECT_EQ(ada->dayBirthday(), 12);
    EXPECT_EQ(ada->monthBirthday(), 4);
    EXPECT_FALSE(card->isEditFaceShown());
    EXPECT_EQ(card->birthdayLabel()->text(), "13. mai");
    saveScreen("app-settings-cards");

    // The rest of the screen: the footer card, "ANNET" above the global card, the version below.
    const auto list = settings->profilesCollectionView();
    // Section 1 is the footer card and section 2 the global card. Each is scrolled to without
    // animation and settled, so it is on screen before its label is looked for.
    list->scrollToItemAtIndexPath(IndexPath(1, 0), platform::ui::CollectionViewScrollPosition::Top, false);
    settleAll();
    EXPECT_TRUE(visibleLabelWithText(QStringLiteral("ANNET")));
    saveScreen("app-settings-footer");
    list->scrollToItemAtIndexPath(IndexPath(2, 0), platform::ui::CollectionViewScrollPosition::Bottom, false);
    settleAll();
    EXPECT_TRUE(visibleLabelWithText(QStringLiteral("Versjon: 1.0")));
    saveScreen("app-settings-global");

    // Leaving shows the picker with the new name.
    tapView(*settings->exitButton());
    settleAll();
    // Leaving settings leaves the picker with nothing presented, and both its profile list and its
    // first tile must read Tiril.
    EXPECT_FALSE(picker->presentedViewController());
    EXPECT_EQ(namesOn(*picker), (QStringList {"Tiril", "Bo"}));
    auto tile = std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(
        picker->userProfilesCollectionView()->cellForItemAtIndexPath(IndexPath(0, 0)));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->profileNameLabel()->text(), "Tiril");
    saveScreen("app-settings-back-on-the-picker");
}

TEST_P(SettingsFromThePicker, TheAddButtonRunsTheWholeWizardAndTheNewChildIsListedAndStored)
{
    auto picker = showPicker();
    ASSERT_TRUE(picker);
    auto settings = openSettingsThroughTheGate(*picker);
    ASSERT_TRUE(settings);
    // The footer card in section 1 may lie below the screen. The scroll and the layout pass make
    // its cell exist.
    settings->profilesCollectionView()->scrollToItemAtIndexPath(IndexPath(1, 0),
                                                                platform::ui::CollectionViewScrollPosition::None, false);
    window->layoutIfNeeded();
    auto footer = std::dynamic_pointer_cast<SettingsFooterCollectionViewCell>(
        settings->profilesCollectionView()->cellForItemAtIndexPath(IndexPath(1, 0)));
    ASSERT_TRUE(footer);
    tapView(*footer->addUserButton());
    settleAll();

    // The name.
    const auto name = std::dynamic_pointer_cast<RegisterNameViewController>(topScreen());
    ASSERT_TRUE(name) << "the wizard's name step";
    // The name step raises the keyboard by itself, so the first responder is the field to type
    // into.
    const auto nameField = std::dynamic_pointer_cast<platform::ui::TextField>(window->firstResponder());
    ASSERT_TRUE(nameField) << "the keyboard is up";
    nameField->insertText(QStringLiteral("Nora"));
    loop.advance(1);
    tapView(*name->nextButton());
    settleAll();

    // The photo, with the camera.
    const auto photo = std::dynamic_pointer_cast<CaptureImageViewController>(topScreen());
    ASSERT_TRUE(photo) << "the wizard's photo step";
    EXPECT_TRUE(photo->isCreatingNewUserProfile());
    tapView(*photo->captureImageButton());
    // The camera's picture reaches the photo step through posted events. The loop drains them
    // until the step holds an image, and the assert fails if none comes.
    ASSERT_TRUE(loop.runUntil([&] {
        loop.drainPosted();
        return !photo->userImage().isNull();
    }));
    loop.advance(1.5);
    saveScreen("app-settings-wizard-photo");
    tapView(*photo->nextButton());
    settleAll();

    // The birthday: the 2nd of March.
    const auto birthday = std::dynamic_pointer_cast<RegisterBirthdayViewController>(topScreen());
    ASSERT_TRUE(birthday) << "the wizard's birthday step";
    tapView(*birthday->dayView());
    tapView(*birthday->view()->viewWithAccessibilityLabel(QStringLiteral("2")));
    tapView(*birthday->monthView());
    tapView(*birthday->view()->viewWithAccessibilityLabel(QStringLiteral("mars")));
    EXPECT_EQ(birthday->dayLabel()->text(), "2");
    EXPECT_EQ(birthday->monthLabel()->text(), "mars");
    tapView(*birthday->doneButton());
    settleAll();

    // Back on the settings screen, which lists and stores the new child.
    EXPECT_EQ(topScreen(), settings) << "the wizard is gone";
    // The profiles are now Ada, Bo and Nora. The new one is appended, so it is index 2 both in the
    // store and on the screen.
    ASSERT_EQ(settings->userProfiles().size(), 3);
    const auto nora = DataHandler::sharedDataHandler().getUserProfiles().at(2);
    EXPECT_EQ(nora->name(), "Nora");
    // The 2nd of March is stored from zero as 1 and 2.
    EXPECT_EQ(nora->dayBirthday(), 1);
    EXPECT_EQ(nora->monthBirthday(), 2);
    ASSERT_TRUE(nora->image());
    const QImage stored = QImage::fromData(*nora->image());
    // The 640 x 480 picture is cut to a 480 x 480 square, and its centre pixel stays blue near
    // 250, within the JPEG loss.
    EXPECT_EQ(stored.size(), QSize(480, 480)) << "the square of the camera picture";
    EXPECT_NEAR(stored.pixelColor(240, 240).blue(), 250, 12);
    EXPECT_EQ(settings->userProfiles().at(2), nora);
    // On failure, the message lists every recorded event.
    EXPECT_TRUE(events().contains("Settings|Profile created|3")) << events().join(", ").toStdString();
    // Nora's card is item 2 of section 0. It is scrolled into view before its labels are read.
    settings->profilesCollectionView()->scrollToItemAtIndexPath(IndexPath(0, 2),
                                                                platform::ui::CollectionViewScrollPosition::None, false);
    settleAll();
    auto card = std::dynamic_pointer_cast<SettingsCollectionViewCell>(
        settings->profilesCollectionView()->cellForItemAtIndexPath(IndexPath(0, 2)));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameLabel()->text(), "Nora");
    EXPECT_EQ(card->birthdayLabel()->text(), "2. mars");
    saveScreen("app-settings-after-the-wizard");

    tapView(*settings->exitButton());
    settleAll();
    // After the exit, the picker lists the three names in the store's order.
    EXPECT_EQ(namesOn(*picker), (QStringList {"Ada", "Bo", "Nora"}));
}

// Every test runs once for each device that walkDevices yields.
INSTANTIATE_TEST_SUITE_P(Devices, SettingsFromThePicker, walkDevices());
