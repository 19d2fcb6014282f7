/*
 * Drives the settings screen's profile cards through editing with fixture helpers that tap by
 * accessibility label and step the virtual clock by fixed amounts. The tests cover the flip to the
 * edit face on tablet and phone, saving and the analytics events and notices a save produces,
 * refused saves with their hint, stored values that fall outside the card's lists, and the name
 * length limit. Each test builds its profiles in the store before the screen is shown, because the
 * cards read the store only when the screen appears.
 */
#include "SettingsFixture.h"

#include "Views/ToastView.h"
#include "platform/ui/view/Layer.h"

using platform::Device;
using platform::ScopedDevice;
using platform::ui::IndexPath;

namespace {

// Adds two stored profiles and keeps them in fields, so tests can check what a save writes without
// reading the store again.
class SettingsCard : public SettingsTest {
protected:
    // Ada is the current child; Bo is another.
    void showTwo()
    {
        // Stored day 4 and month 2 are list indices: the card shows them as "5" and "mars". That
        // is why the later checks expect one higher than the stored day.
        ada = addProfile(QStringLiteral("Ada"), 4, 2, photo(Qt::darkCyan));
        bo = addProfile(QStringLiteral("Bo"));
        // Set before show() so the screen starts with this profile as the current one. The save
        // test depends on this to tell the current child from the other.
        DataHandler::sharedDataHandler().setCurrentUserProfile(ada);
        show();
    }
    // Focuses the card's name field, clears it and inserts the text the way typing would, so the
    // field's length check runs on it.
    void typeName(int row, const QString& name)
    {
        auto field = card(row)->editNameTextField();
        tapView(*field);
        field->setText(QString());
        field->insertText(name);
    }
    // Reads the height the list's layout gives the item, not the cell's frame, so it also works
    // for a cell that has not been laid out.
    double itemHeight(int row) const
    {
        return settings->profilesCollectionView()->layoutAttributesForItemAtIndexPath(IndexPath(0, row))->size().height();
    }

    std::shared_ptr<UserProfile> ada, bo;
};

} // namespace

// Each device case gives the flip duration in seconds and the height of the edited card once it
// has grown.
TEST_F(SettingsCard, EditingFlipsTheCardDimsTheOthersAndOnPhonesGrowsItCentred)
{
    struct DeviceCase {
        const char* profile;
        double flip, editedHeight;
    };
    for (const auto& device : {DeviceCase {"pad", 0.5, 110}, DeviceCase {"phone-667", 0.25, 260}}) {
        SCOPED_TRACE(device.profile);
        ScopedDevice scoped(*Device::fromName(device.profile));
        // Each pass builds its own store and window under the scoped device, because the layout
        // and cell types depend on the device.
        resetShared();
        showTwo();

        tap(Settings::editButtonLabel(0));
        EXPECT_EQ(settings->editCellIndexPath(), IndexPath(0, 0));
        // Advances the clock by 30% of the flip for a snapshot taken in the middle of the turn.
        // Pad: 0.15 s. Phone: 0.075 s.
        loop.advance(device.flip * 0.3);
        saveSnapshot(QStringLiteral("settings-flip-%1").arg(device.profile));
        // Stops 0.05 s short of the flip's end, where the card must still be turning. Pad: 0.15 +
        // 0.30 = 0.45 s of a 0.5 s flip. The next 0.1 s passes the end: 0.55 s.
        loop.advance(device.flip * 0.7 - 0.05);
        EXPECT_NE(card(0)->transform(), QTransform()) << "still turning";
        loop.advance(0.1);
        window->layoutIfNeeded();
        EXPECT_EQ(card(0)->transform(), QTransform());
        EXPECT_TRUE(card(0)->isEditFaceShown());
        EXPECT_DOUBLE_EQ(card(0)->editView()->layer()->opacity(), 1);
        // The extra second lets the phone's growth animation finish after the flip.
        loop.advance(1);
        window->layoutIfNeeded();

        EXPECT_DOUBLE_EQ(itemHeight(0), device.editedHeight);
        // Only the edited card grows. The other card keeps its normal height: 175 on the phone,
        // where the edited card is 260, and 110 on the tablet.
        EXPECT_DOUBLE_EQ(itemHeight(1), device.editedHeight == 260 ? 175 : 110);
        EXPECT_DOUBLE_EQ(card(1)->alpha(), 0.5);
        EXPECT_FALSE(card(1)->isUserInteractionEnabled());
        EXPECT_DOUBLE_EQ(card(0)->alpha(), 1);
        EXPECT_FALSE(settings->profilesCollectionView()->isScrollEnabled());
        EXPECT_FALSE(settings->isCellAvailableForEditing());
        // The footer card is inert too; the global card is left alone.
        auto list = settings->profilesCollectionView();
        // The footer cell can be off screen and then there is nothing to check. The global section
        // is not touched.
        if (auto footerCard = list->cellForItemAtIndexPath(IndexPath(1, 0))) {
            EXPECT_DOUBLE_EQ(footerCard->alpha(), 0.5);
            EXPECT_FALSE(footerCard->isUserInteractionEnabled());
        }
        if (!Device::current().isPad()) {
            // Centred in the list as far as the list scrolls.
            const QRectF frame = card(0)->frame().translated(-list->contentOffset());
            // The list's vertical middle minus half the card's height. On a phone 667 tall with a
            // list of the same height: 333.5 − 130 = 203.5.
            const double centred = list->bounds().height() / 2 - frame.height() / 2;
            // A card near the top cannot be scrolled below its own content position, so the
            // expected top is the lower of the two values.
            EXPECT_NEAR(frame.top(), std::min(card(0)->frame().top(), centred), 1);
        }
        EXPECT_EQ(card(0)->editNameTextField()->text(), "Ada");
        // The edit face starts from the stored values, turned back into the day and month shown.
        EXPECT_EQ(card(0)->dayLabel()->text(), "5");
        EXPECT_EQ(card(0)->monthLabel()->text(), "mars");
        saveSnapshot(QStringLiteral("settings-edit-%1").arg(device.profile));

        // A second card cannot start while one is edited.
        card(1)->editButtonTapped();
        EXPECT_EQ(settings->editCellIndexPath(), IndexPath(0, 0));

        // The exit first cancels the edit: nothing is written and everything is back.
        typeName(0, QStringLiteral("Adele"));
        // The first exit tap only cancels the edit. The typed name is dropped and the screen stays
        // up.
        tap(Settings::exitButtonLabel());
        loop.advance(1);
        window->layoutIfNeeded();
        EXPECT_TRUE(settings->isOnDisplay());
        EXPECT_FALSE(settings->editCellIndexPath());
        EXPECT_FALSE(card(0)->isEditFaceShown());
        EXPECT_EQ(ada->name(), "Ada");
        EXPECT_DOUBLE_EQ(card(1)->alpha(), 1);
        EXPECT_TRUE(card(1)->isUserInteractionEnabled());
        // After the cancel, the first card is back at the normal height of the device.
        EXPECT_DOUBLE_EQ(itemHeight(0), device.editedHeight == 260 ? 175 : 110);
        EXPECT_TRUE(settings->profilesCollectionView()->isScrollEnabled());

        // A second tap leaves, rescheduling the birthday greetings.
        const int updates = BirthdayHelper::sharedInstance().updateCount();
        tap(Settings::exitButtonLabel());
        loop.advance(0.1);
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_EQ(BirthdayHelper::sharedInstance().updateCount(), updates + 1);
        // Released in this order so the next device case starts without a window left over.
        // TearDown handles the last pass.
        settings.reset();
        host.reset();
        window.reset();
    }
}

// The edit indices work this way: age index 1 is stored as 6, and day 30 with month 11 show as
// "31. desember".
TEST_F(SettingsCard, ASaveStoresTheCardReportsItAndTellsOnlyAboutTheCurrentChild)
{
    showTwo();
    startEditing(1);
    typeName(1, QStringLiteral("Bosse"));
    // Sets the photo through the screen, as if it came back from the image picker.
    settings->updateProfileWithImage(photo(Qt::darkRed));
    card(1)->setEditBirthDay(30);
    card(1)->setEditBirthMonth(11);
    card(1)->setEditAgeLimit(1);
    save(1);

    EXPECT_EQ(bo->name(), "Bosse");
    EXPECT_EQ(bo->dayBirthday(), 30);
    EXPECT_EQ(bo->monthBirthday(), 11);
    EXPECT_EQ(bo->blockedProgramsAge(), 6);
    ASSERT_TRUE(bo->image());
    // Samples a pixel inside the stored 60×60 image to confirm it is the new photo. It compares
    // the red channel only.
    EXPECT_EQ(QImage::fromData(*bo->image()).pixelColor(30, 30).red(), QColor(Qt::darkRed).red());
    EXPECT_FALSE(card(1)->isEditFaceShown());
    EXPECT_EQ(card(1)->nameLabel()->text(), "Bosse");
    EXPECT_EQ(card(1)->birthdayLabel()->text(), "31. desember");
    EXPECT_EQ(card(1)->agelimitLabel()->text(), "Skjul programmer 6 år +");
    // The age limit choice is reported first, then one edit event that lists the changed fields
    // joined by semicolons.
    EXPECT_EQ(analyticsEvents(), (QStringList {"Settings/Choose parent control/6", "Settings/Edit user/edited: Picture;Name;Birthday"}));
    EXPECT_TRUE(editedNotifications.empty()) << "Bo is not the current child";
    // The stored hiding limit is explained, once.
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle()->text(),
              "6-årsgrense er nå slått på\nVi skjuler alle programmer som har aldersgrense 6 år eller høyere.\n\n"
              "Vær oppmerksom på at det fortsatt vil være mulig å se TV-kanalen ZUL Pobbo sin sending i appen. Her vil "
              "det som spilles av følge TVs sendeskjema, og dermed ikke ha den samme begrensningen.");
    // The notice after storing an age limit has only a positive button.
    EXPECT_FALSE(alert()->negativeButton());
    EXPECT_EQ(alert()->positiveButton()->title(), "Ok");
    tapView(*alert()->positiveButton());
    loop.advance(0.5);
    EXPECT_FALSE(alert());

    // The current child: only the age limit changes; the same photo counts as no change.
    ada->setBlockedProgramsAge(9);
    DataHandler::sharedDataHandler().updateUserProfile(ada);
    startEditing(0);
    card(0)->setEditAgeLimit(0);
    save(0);
    EXPECT_EQ(analyticsEvents().mid(2), QStringList {"Settings/Choose parent control/0"});
    // For the current child the edited notification is posted with the card itself as its object.
    EXPECT_EQ(editedNotifications, std::vector<const void*> {card(0).get()});
    EXPECT_FALSE(alert()) << "no notice for no limit";

    // A delete tap right after a save tap does nothing.
    startEditing(0);
    tap(Settings::saveButtonLabel(0));
    card(0)->deleteProfileTapped();
    loop.advance(1);
    EXPECT_FALSE(alert());
    EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 2u);
}

// Each case names the field whose hint is expected. Day or month −1 leaves that part unset. The
// captureless lambdas convert to the plain function pointer type.
TEST_F(SettingsCard, ARefusedSaveShowsTheHintAtTheMissingFieldAndKeepsTheEdits)
{
    struct RefusalCase {
        const char* name;
        int day, month;
        QString typedName;
        std::shared_ptr<platform::ui::View> (*field)(const Card&);
    };
    const RefusalCase cases[] = {
        {"day without month", 9, -1, QStringLiteral("Bo"), [](const Card& c) { return std::shared_ptr<platform::ui::View>(c.monthView()); }},
        {"month without day", -1, 3, QStringLiteral("Bo"), [](const Card& c) { return std::shared_ptr<platform::ui::View>(c.dayView()); }},
        {"blank name", 9, 3, QStringLiteral(" \t "), [](const Card& c) { return std::shared_ptr<platform::ui::View>(c.editNameTextField()); }},
        {"empty name", -1, -1, QString(), [](const Card& c) { return std::shared_ptr<platform::ui::View>(c.editNameTextField()); }},
    };
    showTwo();
    for (const auto& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        // Each case opens the same card again: the loop's last steps cancel the previous edit.
        startEditing(1);
        typeName(1, refusal.typedName);
        card(1)->setEditBirthDay(refusal.day);
        card(1)->setEditBirthMonth(refusal.month);
        // Age index 2 stays on the edit face; the check further down reads it back as 9.
        card(1)->setEditAgeLimit(2);
        tap(Settings::saveButtonLabel(1));
        loop.advance(1);

        auto edited = card(1);
        EXPECT_TRUE(edited->isEditFaceShown());
        EXPECT_FALSE(edited->didClickOnSave());
        EXPECT_EQ(settings->editCellIndexPath(), IndexPath(0, 1));
        ASSERT_TRUE(edited->toastView());
        EXPECT_DOUBLE_EQ(edited->toastView()->alpha(), 1);
        EXPECT_EQ(edited->toastView()->label()->text(), "Oj! Du glemte denne.");
        // 0xBF2331 is the same colour as the border below: 191, 35, 49.
        EXPECT_EQ(edited->toastView()->fillColor(), 0xBF2331);
        // The hint stands centred on the field, above it (arrow down) as the field is low enough.
        const auto field = refusal.field(*edited);
        // Converted into the settings view's coordinates, which are the ones the hint frame uses.
        const QRectF fieldFrame = field->convertRectToView(field->bounds(), settings->view().get());
        const QRectF hint = edited->toastView()->frame();
        EXPECT_NEAR(hint.center().x(), fieldFrame.center().x(), 0.5);
        // The hint points down at the field only when the field's top lies below 90 in the
        // settings view. Otherwise it sits under the field and points up.
        EXPECT_EQ(edited->toastView()->isArrowDown(), fieldFrame.top() > 90);
        // The hint's edge on the arrow side touches the field's near edge, within half a point.
        EXPECT_NEAR(edited->toastView()->isArrowDown() ? hint.bottom() : hint.top(),
                    edited->toastView()->isArrowDown() ? fieldFrame.top() : fieldFrame.bottom(), 0.5);
        // Only the day and month views get the red border. The name field is not checked for one.
        if (field != edited->editNameTextField())
            EXPECT_EQ(field->layer()->borderColor(), QColor(191, 35, 49));
        // Nothing is stored and the other edits wait for the next save.
        EXPECT_EQ(bo->name(), "Bo");
        // No age is stored yet, so the optional is empty and reads as 0 here.
        EXPECT_EQ(bo->blockedProgramsAge().value_or(0), 0);
        EXPECT_EQ(edited->editAgelimitLabel()->text(), "Skjul programmer 9 år +");
        EXPECT_TRUE(analyticsEvents().isEmpty());
        if (field == edited->monthView())
            saveSnapshot(QStringLiteral("settings-refused"));

        // Any other action takes the hint away and gives the fields their look back.
        edited->editBirthDay();
        EXPECT_FALSE(edited->toastView());
        EXPECT_EQ(edited->dayView()->layer()->borderColor(), QColor(Qt::white));
        // Closes the selector the previous line opened and leaves the edit, so the next case
        // starts from the read face.
        settings->hideSelectorTablesIfVisible();
        edited->cancelEditMode();
        loop.advance(1);
    }
}

// Stored day 31 and age 7 have no entry in the card's lists. Month 4 does.
TEST_F(SettingsCard, StoredValuesOutsideTheirListsReadAsUnset)
{
    auto odd = addProfile(QStringLiteral("Odd"));
    odd->setDayBirthday(31);
    odd->setMonthBirthday(4);
    odd->setBlockedProgramsAge(7);
    DataHandler::sharedDataHandler().updateUserProfile(odd);
    show();
    // The birthday shows as unset because the day is invalid, even though the month is valid.
    EXPECT_EQ(card(0)->birthdayLabel()->text(), "---");
    EXPECT_EQ(card(0)->agelimitLabel()->text(), "Ingen begrensning");
    startEditing(0);
    // Tag −1 marks the day as unset. The month label keeps its valid index 4 as its tag.
    EXPECT_EQ(card(0)->dayLabel()->tag(), -1);
    EXPECT_EQ(card(0)->dayLabel()->text(), "Dag");
    EXPECT_EQ(card(0)->monthLabel()->tag(), 4);
    EXPECT_EQ(card(0)->editAgelimitLabel()->text(), "Ingen begrensning");
}

// The 15-character limit is checked on each insertion. An insertion that would go past it is
// dropped entirely, not cut short.
TEST_F(SettingsCard, NamesStopAtFifteenCharactersAndALongerPasteIsRefusedWhole)
{
    showTwo();
    startEditing(1);
    auto field = card(1)->editNameTextField();
    tapView(*field);
    field->setText(QString());
    // 9 letters, a hyphen and 5 letters make 15 characters, the maximum.
    field->insertText(QStringLiteral("Sebastian-Alexa"));  // 15
    field->insertText(QStringLiteral("r"));
    EXPECT_EQ(field->text(), "Sebastian-Alexa");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "Sebastian-Alex");
    // 14 + 2 = 16 would pass the limit, so neither character is kept.
    field->insertText(QStringLiteral("ab"));
    EXPECT_EQ(field->text(), "Sebastian-Alex") << "a paste that would pass 15 is refused whole";
    // Return ends editing of the field and gives up first responder.
    field->pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
}
