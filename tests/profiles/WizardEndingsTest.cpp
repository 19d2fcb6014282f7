/*
 * Tests the three ways the new-profile wizard can end after a name was entered: finishing the
 * birthday step with a date, leaving the birthday step without one, or leaving at the photo step
 * after taking a picture. finish drives the wizard from the photo step by tapping button titles
 * and advancing the test loop. It returns the step that ended the wizard, so a test can match it
 * against the object the done callback reported. One test starts from the profile picker and
 * expects a new child listed there. The other starts from the main screen on the default profile
 * and expects that profile filled in and a new picker shown.
 */
#include "NewProfileWizardFixture.h"

namespace {

// The three ways a wizard ends once a name was typed.
enum class Ending { BirthdayDone, BirthdayExit, PhotoExit };

class WizardEndings : public NewProfileWizardTest {
protected:
    // From the photo step on the top of the window: ends the wizard one of the three ways (a
    // photo is taken first when leaving at the photo step); gives the step that ended it.
    const void* finish(Ending ending)
    {
        if (ending == Ending::PhotoExit) {
            const auto photo = topAs<CaptureImageViewController>();
            takePicture(photo);
            tap(QStringLiteral("Avslutt"));
            return photo.get();
        }
        tap(QStringLiteral("Fortsett uten bilde"));
        // Waits 1.5 seconds for the birthday step to reach the top of the window before reading
        // it.
        loop.advance(1.5);
        const auto birthday = topAs<RegisterBirthdayViewController>();
        EXPECT_TRUE(birthday);
        if (ending == Ending::BirthdayExit) {
            tap(QStringLiteral("Fortsett uten bursdag"));
            return birthday.get();
        }
        tap(QStringLiteral("Velg dag"));
        loop.advance(0.3);
        // Day and month are picked by visible title: day 5 and mai, which the tests expect stored
        // as 4 and 4, one below the shown values.
        tap(QStringLiteral("5"));
        loop.advance(0.3);
        tap(QStringLiteral("Velg måned"));
        loop.advance(0.3);
        tap(QStringLiteral("mai"));
        loop.advance(0.6);
        tap(QStringLiteral("Ferdig"));
        return birthday.get();
    }
};

// Loop order for both tests; the trace prints each ending's enum value, 0 to 2.
const Ending kEndings[] = {Ending::BirthdayDone, Ending::BirthdayExit, Ending::PhotoExit};

} // namespace

TEST_F(WizardEndings, StartedFromThePickerEachEndingPostsOnceAndThePickerListsTheNewChild)
{
    for (Ending ending : kEndings) {
        SCOPED_TRACE(int(ending));
        // Each pass clears the shared store, the documents folder and the recorded done objects,
        // so the counts below start at zero.
        DataHandler::resetSharedForTests();
        platform::Files::removeFolder(platform::Files::documentsPath());
        doneObjects.clear();
        // The spaces around the name are expected to be trimmed, giving "Nora".
        const auto photo = photoStepFromPicker(QStringLiteral(" Nora "));
        ASSERT_TRUE(photo);
        const void* ender = finish(ending);
        // The done callback must fire exactly once, with the step that ended the wizard.
        ASSERT_EQ(doneObjects.size(), 1u);
        EXPECT_EQ(doneObjects[0], ender);
        loop.advance(1.0);
        EXPECT_FALSE(picker->presentedViewController()) << "the picker closed the wizard";
        ASSERT_EQ(picker->userProfiles().size(), 2);
        const auto child = picker->userProfiles().at(1);
        EXPECT_EQ(child->name(), "Nora");
        EXPECT_EQ(child->dayBirthday(), ending == Ending::BirthdayDone ? 4 : -1);
        EXPECT_EQ(child->monthBirthday(), ending == Ending::BirthdayDone ? 4 : -1);
        EXPECT_FALSE(child->image()) << "no photo: continued without, or left at the photo step";
        // A wizard started from the picker logs no profile-created event for any ending.
        EXPECT_TRUE(analyticsEvents().filter("Profile created").isEmpty());
    }
}

TEST_F(WizardEndings, StartedFromTheMainScreenForTheDefaultProfileItFillsThatProfileAndShowsANewPicker)
{
    for (Ending ending : kEndings) {
        SCOPED_TRACE(int(ending));
        // Resets the store and reloads the last active user, so each pass begins on the default
        // profile.
        resetShared();
        DataHandler::sharedDataHandler().loadLastActiveUser();
        ASSERT_TRUE(DataHandler::sharedDataHandler().isCurrentUserDefaultUser());
        doneObjects.clear();
        showRoot(plainScreen());
        presentStep<RegisterNameViewController>(root, kRegisterNameScene);
        type(QStringLiteral("Emil"));
        tap(QStringLiteral("Neste"));
        loop.advance(1.0);
        finish(ending);

        auto& store = DataHandler::sharedDataHandler();
        // The default profile is filled in place: the count stays at 1 and it stays current, and
        // the done callback is not used.
        ASSERT_EQ(store.getNumberOfUserProfiles(), 1u);
        EXPECT_EQ(store.currentUserProfile(), store.getUserProfiles().at(0));
        EXPECT_EQ(store.currentUserProfile()->name(), "Emil");
        EXPECT_FALSE(store.isCurrentUserDefaultUser());
        EXPECT_TRUE(doneObjects.empty());
        const auto newPicker = topAs<SelectUserViewController>();
        ASSERT_TRUE(newPicker);
        EXPECT_FALSE(newPicker->isBeingPresented()) << "shown without animation";
        EXPECT_TRUE(newPicker->skipLogoAnimation());
        EXPECT_TRUE(newPicker->initiateWithFirstUserCreated());
        const QStringList created = analyticsEvents().filter("Profile created");
        // Only the endings that get past the photo step log the event; leaving at the photo step
        // logs none.
        if (ending == Ending::PhotoExit)
            EXPECT_TRUE(created.isEmpty());
        else
            EXPECT_EQ(created, QStringList {"Settings/Profile created/1"});
    }
}
