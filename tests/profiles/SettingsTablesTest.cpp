/*
 * Tests for the day, month and age-limit selector tables that the settings screen opens under a
 * profile card's fields while the card is being edited. Each test puts one profile's card into
 * edit mode, then taps fields or calls the settings controller's edit and select methods directly.
 * After each step it advances the test loop by 0.3 seconds and lays out the window before reading
 * frames and visibility. The checks cover where a table opens and how tall it is, how a chosen row
 * reaches the card's labels and the saved profile, and which tables close each other on phones and
 * tablets.
 */
#include "SettingsFixture.h"

using platform::Device;
using platform::ScopedDevice;
using platform::ui::IndexPath;

namespace {

class SettingsTables : public SettingsTest {
protected:
    // Adds the profile kept in bo, shows the screen and starts editing card 0; every test here
    // calls it first.
    void showEditing()
    {
        bo = addProfile(QStringLiteral("Bo"));
        show();
        startEditing(0);
    }
    // Gives the field's bounds in the settings view's coordinates, the space the table frames are
    // compared in, so a field nested inside a card can be matched against a table's frame.
    QRectF fieldRect(const std::shared_ptr<platform::ui::View>& field) const
    {
        return field->convertRectToView(field->bounds(), settings->view().get());
    }

    // The profile behind card 0; tests read its saved birthday and age limit after save(0).
    std::shared_ptr<UserProfile> bo;
};

} // namespace

TEST_F(SettingsTables, ATableOpensUnderItsFieldCutToTheRoomBelowIt)
{
    showEditing();
    // Expected heights assume a screen 768 points tall.
    const double screenHeight = 768;
    struct TableCase {
        std::shared_ptr<platform::ui::TableView> table;
        std::shared_ptr<platform::ui::View> field;
        int rows;
    };
    // Day and month counts include a leading unset row: 31 days plus one, and 12 months plus one.
    const TableCase cases[] = {
        {settings->daySelectorTableView(), card(0)->dayView(), 32},
        {settings->monthSelectorTableView(), card(0)->monthView(), 13},
        {settings->ageLimitSelectorTableView(), card(0)->editContView(), 3},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.rows);
        EXPECT_TRUE(entry.table->isHidden());
        tapView(*entry.field);
        loop.advance(0.3);
        window->layoutIfNeeded();
        const QRectF rect = fieldRect(entry.field);
        // The table's top sits 2 points above the field's bottom edge, so the two overlap
        // slightly.
        const double top = rect.bottom() - 2;
        EXPECT_FALSE(entry.table->isHidden());
        // Height is the smaller of the room below and 45 points per row: the 32-row day table asks
        // for 1440 points and is cut to the room left, while the 3-row age table gets 135.
        EXPECT_EQ(entry.table->frame(),
                  QRectF(rect.left(), top, rect.width(), std::min(screenHeight - top, entry.rows * 45.0)));
        EXPECT_EQ(entry.table->numberOfRows(), entry.rows);
        EXPECT_DOUBLE_EQ(entry.table->rectForRow(1).height(), 45);
        // A second tap on the field closes it without a choice.
        tapView(*entry.field);
        loop.advance(0.3);
        EXPECT_TRUE(entry.table->isHidden());
    }
    saveSnapshot(QStringLiteral("settings-day-table"));

    // A field at or below the screen's bottom edge gets a sliver, never less.
    settings->editBirthMonthAtIndexPath(IndexPath(0, 0), QRectF(100, 760, 120, 38));
    loop.advance(0.3);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(settings->monthSelectorTableView()->frame().height(), 1);
}

TEST_F(SettingsTables, ChoicesGoToTheEditedCardAndImpossibleDatesAreCorrected)
{
    showEditing();
    const auto days = settings->daySelectorTableView();
    const auto months = settings->monthSelectorTableView();
    // Each choice taps the field, waits for the table, then picks a row, so the table starts
    // closed every time.
    const auto chooseDay = [&](int row) { tapView(*card(0)->dayView()); loop.advance(0.3); chooseRow(days, row); };
    const auto chooseMonth = [&](int row) { tapView(*card(0)->monthView()); loop.advance(0.3); chooseRow(months, row); };

    chooseDay(31);  // the 31st, month unset: no correction
    // Day tags are zero-based: row 31 is the 31st and gets tag 30; row 0 is the unset row and
    // gives tag -1.
    EXPECT_EQ(card(0)->dayLabel()->tag(), 30);
    EXPECT_EQ(card(0)->dayLabel()->text(), "31");
    EXPECT_TRUE(days->isHidden());
    chooseMonth(4);  // april: the 31st becomes the 30th
    EXPECT_EQ(card(0)->monthLabel()->text(), "april");
    EXPECT_EQ(card(0)->dayLabel()->text(), "30");
    // A month choice checks the chosen day against it: the 30th in februar becomes the 29th, tag
    // 28.
    chooseMonth(2);  // februar: the 30th becomes the 29th
    EXPECT_EQ(card(0)->dayLabel()->tag(), 28);
    // The check also runs when the day is picked after the month, so either order of choice keeps
    // the date possible.
    chooseDay(31);  // the 31st of februar, corrected after the day was chosen
    EXPECT_EQ(card(0)->dayLabel()->text(), "29");
    chooseDay(29);  // the 29th stays
    EXPECT_EQ(card(0)->dayLabel()->text(), "29");
    chooseMonth(0);  // "---" unsets the month
    EXPECT_EQ(card(0)->monthLabel()->tag(), -1);
    EXPECT_EQ(card(0)->monthLabel()->text(), "Måned");
    chooseDay(0);
    EXPECT_EQ(card(0)->dayLabel()->tag(), -1);

    // The age limit takes the row itself; choosing it shows no notice yet.
    tapView(*card(0)->editContView());
    loop.advance(0.3);
    chooseRow(settings->ageLimitSelectorTableView(), 2);
    EXPECT_EQ(card(0)->editAgelimitLabel()->tag(), 9);
    EXPECT_EQ(card(0)->editAgelimitLabel()->text(), "Skjul programmer 9 år +");
    EXPECT_FALSE(alert());

    // Both parts unset save as -1; the read face shows "---".
    save(0);
    EXPECT_EQ(bo->dayBirthday(), -1);
    EXPECT_EQ(bo->monthBirthday(), -1);
    EXPECT_EQ(bo->blockedProgramsAge(), 9);
    EXPECT_EQ(card(0)->birthdayLabel()->text(), "---");
    ASSERT_TRUE(alert());
    EXPECT_TRUE(alert()->alertTitle()->text().startsWith("9-årsgrense er nå slått på\n"));

    // Without a card in edit mode a row does nothing.
    settings->tableViewDidSelectRow(*days, 5);
    EXPECT_EQ(bo->dayBirthday(), -1);
}

TEST_F(SettingsTables, OnPhonesTheAgeTableAndTheDateTablesCloseEachOther)
{
    // Runs once as a phone and once as a tablet; only on the phone do the age table and the date
    // tables close each other.
    for (const char* profile : {"phone-667", "pad"}) {
        SCOPED_TRACE(profile);
        ScopedDevice scoped(*Device::fromName(profile));
        // Clears shared state so this device's pass starts from a new screen.
        resetShared();
        showEditing();
        const bool phone = !Device::current().isPad();
        tapView(*card(0)->dayView());
        tapView(*card(0)->monthView());
        loop.advance(0.3);
        EXPECT_FALSE(settings->daySelectorTableView()->isHidden()) << "day and month may be open together";
        EXPECT_FALSE(settings->monthSelectorTableView()->isHidden());
        tapView(*card(0)->editContView());
        loop.advance(0.3);
        EXPECT_FALSE(settings->ageLimitSelectorTableView()->isHidden());
        EXPECT_EQ(settings->daySelectorTableView()->isHidden(), phone);
        EXPECT_EQ(settings->monthSelectorTableView()->isHidden(), phone);
        // Opens the day table through the controller with the field's rect; on a phone this closes
        // the age table.
        settings->editBirthDayAtIndexPath(IndexPath(0, 0), fieldRect(card(0)->dayView()));
        loop.advance(0.3);
        EXPECT_EQ(settings->ageLimitSelectorTableView()->isHidden(), phone);
        // Saving hides every table.
        save(0);
        EXPECT_TRUE(settings->daySelectorTableView()->isHidden());
        EXPECT_TRUE(settings->ageLimitSelectorTableView()->isHidden());
        // Drops the screen, its host and window while the ScopedDevice is still alive, so the next
        // pass builds them for its own device.
        settings.reset();
        host.reset();
        window.reset();
    }
}
