/*
 * Exercises the birthday step of the new-profile wizard: the day and month lists and how they
 * open, how a chosen day is corrected to fit the month, when Done appears and what it stores,
 * leaving without a birthday, and where the page indicator sits. Each test opens the step with the
 * name Ola and picks rows either by index through the table delegate call or by tapping labels by
 * their text. It then reads the stored profiles from the shared data handler.
 */
#include "NewProfileWizardFixture.h"

#include "platform/ui/image/BundleImages.h"
#include "platform/ui/view/LayoutConstraint.h"

namespace {
// The helpers open the step and choose a row by its zero-based index, then give the loop 0.6 s
// before the next step.
class BirthdayStep : public NewProfileWizardTest {
protected:
    // The birthday step over a stand-in presenter, handed a name (and the picker's origin).
    std::shared_ptr<RegisterBirthdayViewController> open()
    {
        showRoot(plainScreen());
        return presentStep<RegisterBirthdayViewController>(root, kBirthdayControllerScene,
                                                           [](RegisterBirthdayViewController& step) {
                                                               step.setUserName(QStringLiteral("Ola"));
                                                               step.setIsCreatingNewUserProfileFromSelectUser(true);
                                                           });
    }
    void chooseDay(RegisterBirthdayViewController& step, int index)
    {
        step.tableViewDidSelectRow(*step.dayTableView(), index);
        loop.advance(0.6);
    }
    void chooseMonth(RegisterBirthdayViewController& step, int index)
    {
        step.tableViewDidSelectRow(*step.monthTableView(), index);
        loop.advance(0.6);
    }
};
} // namespace

TEST_F(BirthdayStep, ListsOf31And12RowsOf45PointsOpenDownToTheScreensBottom)
{
    // Runs on a pad and a phone, so the list sizes and placement are checked on both.
    for (const char* profile : {"pad", "phone-568"}) {
        SCOPED_TRACE(profile);
        platform::ScopedDevice device(*platform::Device::fromName(profile));
        const auto step = open();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->dayTableView()->numberOfRows(), 31);
        EXPECT_EQ(step->monthTableView()->numberOfRows(), 12);
        EXPECT_EQ(step->dayTableView()->rectForRow(30).height(), 45);
        EXPECT_EQ(step->monthTableView()->cellForRow(11)->textLabel()->text(), "desember");
        EXPECT_TRUE(step->dayTableView()->isHidden());

        tap(QStringLiteral("Velg dag"));
        loop.advance(0.3);
        EXPECT_FALSE(step->dayTableView()->isHidden());
        // The open day list reaches from just under the day field down to the screen's bottom
        // edge.
        EXPECT_DOUBLE_EQ(step->dayTableView()->frame().bottom(), platform::Device::current().screenSize().height());
        EXPECT_DOUBLE_EQ(step->dayTableView()->frame().top(), step->dayView()->frame().bottom());
        saveSnapshot(QStringLiteral("birthday-day-list-%1").arg(profile));

        // A month chosen while the day list is open leaves that list open.
        tap(QStringLiteral("Velg måned"));
        loop.advance(0.3);
        tap(QStringLiteral("mars"));
        loop.advance(0.3);
        EXPECT_EQ(step->monthLabel()->text(), "mars");
        EXPECT_TRUE(step->monthTableView()->isHidden());
        EXPECT_FALSE(step->dayTableView()->isHidden());

        tap(QStringLiteral("Velg dag"));
        loop.advance(0.3);
        EXPECT_TRUE(step->dayTableView()->isHidden());
        // Once closed, the day list leaves its height constraint at 1.
        EXPECT_EQ(step->dayHeightConstraint()->constant(), 1);
    }
}

TEST_F(BirthdayStep, EachChoiceWithBothPartsSetIsCorrectedToARealDate)
{
    const struct {
        int first;  // ≥ 100: a month (100 + index), else a day index
        int second;
        const char* dayText;
        int dayIndex;
    } cases[] = {
        {30, 103, "30", 29},   // 31st, then April
        {101, 29, "29", 28},   // February, then the 30th
        {101, 30, "29", 28},   // February, then the 31st
        {28, 101, "29", 28},   // the 29th of February stays
        {30, 104, "31", 30},   // the 31st of May stays
        {30, 110, "30", 29},   // November
    };
    // Choices are made in the listed order, which covers both a day that a later month corrects
    // and a month that shortens a day chosen after it; the 29th of February is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayText);
        const auto step = open();
        ASSERT_TRUE(step);
        for (int choice : {c.first, c.second}) {
            if (choice >= 100)
                chooseMonth(*step, choice - 100);
            else
                chooseDay(*step, choice);
        }
        // The label shows the day number and its tag the zero-based index, so the 31st followed by
        // April becomes "30" with tag 29.
        EXPECT_EQ(step->dayLabel()->text(), c.dayText);
        EXPECT_EQ(step->dayLabel()->tag(), c.dayIndex);
    }
}

TEST_F(BirthdayStep, DoneShowsOnlyWithBothPartsAndStoresThem)
{
    const auto step = open();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->doneButton()->alpha(), 0);
    // Index 30 is the 31st and month index 3 is April, so the stored day 29 is the index of the
    // corrected 30th; both parts are stored as indexes.
    chooseDay(*step, 30);
    EXPECT_EQ(step->doneButton()->alpha(), 0);
    chooseMonth(*step, 3);
    EXPECT_EQ(step->doneButton()->alpha(), 1);
    saveSnapshot(QStringLiteral("birthday-chosen-pad"));

    // Done saves one profile under the name the step was handed.
    tap(QStringLiteral("Ferdig"));
    const auto profiles = DataHandler::sharedDataHandler().getUserProfiles();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->name(), "Ola");
    EXPECT_EQ(profiles[0]->dayBirthday(), 29);
    EXPECT_EQ(profiles[0]->monthBirthday(), 3);
}

TEST_F(BirthdayStep, LeavingWithoutABirthdayStoresNoneEvenWhenThePartsWereChosen)
{
    for (const char* leave : {"Avslutt", "Fortsett uten bursdag"}) {
        SCOPED_TRACE(leave);
        // The shared data handler and the documents folder are cleared, so each round starts with
        // no stored profile.
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
        const auto step = open();
        ASSERT_TRUE(step);
        chooseDay(*step, 4);
        // Only the "Avslutt" round also picks a month, so leaving is checked both with both parts
        // set and with only the day.
        if (QString::fromLatin1(leave) == "Avslutt")
            chooseMonth(*step, 6);
        tap(QString::fromUtf8(leave));
        const auto profiles = DataHandler::sharedDataHandler().getUserProfiles();
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_EQ(profiles[0]->dayBirthday(), -1);
        EXPECT_EQ(profiles[0]->monthBirthday(), -1);
        // Day index 4 shows as "5".
        EXPECT_EQ(step->dayLabel()->text(), "5") << "the label keeps what was chosen";
    }
}

TEST_F(BirthdayStep, ShowsTheThirdPageDotAboveTheQuestionOnEveryDevice)
{
    for (const char* profile : {"pad", "phone-480", "phone-736"}) {
        SCOPED_TRACE(profile);
        platform::ScopedDevice device(*platform::Device::fromName(profile));
        const auto step = open();
        ASSERT_TRUE(step);
        const auto& indicator = step->pageIndicatorImageView();
        ASSERT_TRUE(indicator);
        // The indicator must sit directly in the step's view, visible and nearly opaque.
        EXPECT_EQ(indicator->superview(), step->view().get());
        EXPECT_FALSE(indicator->isHidden());
        EXPECT_GT(indicator->alpha(), 0.99);
        EXPECT_EQ(indicator->image(), platform::ui::BundleImages::named(QStringLiteral("PageIndicatorStep3")));
        EXPECT_FALSE(indicator->image().isNull());
        // Compares frames in window coordinates, so views with different parents can be measured
        // against each other.
        const auto inWindow = [&](const auto& view) { return view->convertRectToView(view->bounds(), window.get()); };
        const QRectF dots = inWindow(indicator);
        EXPECT_TRUE(QRectF(QPointF(0, 0), window->bounds().size()).contains(dots));
        // The dots must lie inside the window, above the question label and clear of the exit
        // button.
        EXPECT_LT(dots.bottom(), inWindow(step->questionLabel()).top());
        EXPECT_FALSE(dots.intersects(inWindow(step->exitButton())));
        saveSnapshot(QStringLiteral("birthday-step-%1").arg(profile));
    }
}
