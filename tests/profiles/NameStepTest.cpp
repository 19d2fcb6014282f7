/*
 * Tests the new-profile wizard's name step: its 15-unit length limit, when Next shows, which photo
 * step it opens and with which flags, leaving without storing anything, and its layout on each
 * device. Most tests reach the step from a picker holding one child through openFromPicker. They
 * then type through the fixture's type helper, which inserts one character at a time into
 * whichever field has the keyboard. The presenter test instead shows a picker, a settings screen
 * or a plain screen as the root and presents the step over it. Steps are read through topAs, which
 * casts the topmost presented screen and yields null when it is of another type.
 */
#include "NewProfileWizardFixture.h"

#include "platform/ui/text/Keyboard.h"

using platform::ui::TextField;

namespace {
class NameStep : public NewProfileWizardTest {
protected:
    // The name step over a picker of one child, its field holding the keyboard.
    std::shared_ptr<RegisterNameViewController> openFromPicker()
    {
        // One child is stored so the picker shows its tiles, including the one that adds a new
        // user.
        addProfiles(1);
        show();
        letTilesEnter();
        tap(QStringLiteral("Legg til ny bruker"));
        // One second lets the step's presentation finish, so that it is the top screen.
        loop.advance(1.0);
        return topAs<RegisterNameViewController>();
    }
};
} // namespace

TEST_F(NameStep, TypingStopsAtFifteenUnitsWhileAReplacedSelectionMayPassIt)
{
    const auto step = openFromPicker();
    ASSERT_TRUE(step);
    EXPECT_EQ(window->firstResponder(), step->nameTextInputField()) << "the keyboard opens by itself";
    const auto& field = step->nameTextInputField();

    // Fifteen characters fill the field exactly.
    type(QStringLiteral("Abcdefghijklmno"));
    type(QStringLiteral("p"));
    EXPECT_EQ(field->text(), "Abcdefghijklmno") << "a 16th character is refused";
    field->deleteBackward();
    type(QStringLiteral("x"));
    EXPECT_EQ(field->text(), "Abcdefghijklmnx");

    // A character outside the basic plane counts two units.
    field->deleteBackward();
    // After the deletion the text is 14 units; the emoji is a surrogate pair of two units, which
    // would make 16, so it is refused.
    field->insertText(QStringLiteral("😀"));
    EXPECT_EQ(field->text(), "Abcdefghijklmn");

    // Replacing the first 3 units with 14 gives 14 − 3 + 14 = 25, which the test expects to pass
    // for a replacement.
    EXPECT_TRUE(field->replaceText(0, 3, QStringLiteral("Maria Kristine")));
    EXPECT_EQ(field->text().size(), 25) << "pasted over a selection";
}

TEST_F(NameStep, NextShowsOnlyForATextNotBlankAfterTrimmingSpacesAndTabs)
{
    const auto step = openFromPicker();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->nextButton()->isHidden());
    const struct {
        const char* text;
        bool shown;
    } cases[] = {{"", false}, {"   ", false}, {"\t \t", false}, {"\u00a0", false}, {" Ola ", true}, {"\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& field = *step->nameTextInputField();
        // Empties the field through deleteBackward, so each case starts empty.
        while (!field.text().isEmpty())
            field.deleteBackward();
        type(QString::fromUtf8(c.text));
        EXPECT_EQ(!step->nextButton()->isHidden(), c.shown);
    }
    // Next with a blank name does nothing.
    while (!step->nameTextInputField()->text().isEmpty())
        step->nameTextInputField()->deleteBackward();
    type(QStringLiteral(" \t"));
    // Called directly, because the hidden button cannot be tapped.
    step->nextButtonTapped();
    loop.advance(1.0);
    // The name step is still the top screen, so nothing was presented.
    EXPECT_EQ(top(), step);
}

TEST_F(NameStep, NextOpensThePhotoStepWithTheTrimmedNameAndTheOriginOfThePresentersClass)
{
    const struct {
        const char* presenter;
        bool fromSettings, fromSelectUser;
    } cases[] = {{"picker", false, true}, {"settings", true, false}, {"main screen", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presenter);
        const QString presenter = QString::fromLatin1(c.presenter);
        if (presenter == "picker")
            showRoot(std::make_shared<SelectUserViewController>());
        else if (presenter == "settings")
            showRoot(std::make_shared<SettingsViewController>());
        else
            showRoot(plainScreen());
        const auto step = presentStep<RegisterNameViewController>(root, kRegisterNameScene);
        ASSERT_TRUE(step);
        // The leading space and the trailing tab are expected to be trimmed away.
        type(QStringLiteral(" Kari Nordmann\t"));
        tap(QStringLiteral("Neste"));
        loop.advance(1.0);
        const auto photo = topAs<CaptureImageViewController>();
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->userName(), "Kari Nordmann");
        EXPECT_TRUE(photo->isCreatingNewUserProfile());
        EXPECT_EQ(photo->isCreatingNewUserProfileFromSettings(), c.fromSettings);
        EXPECT_EQ(photo->isCreatingNewUserProfileFromSelectUser(), c.fromSelectUser);
        EXPECT_FALSE(platform::ui::Keyboard::isShown()) << "the keyboard closed with the step";
    }
}

TEST_F(NameStep, ExitAfterTypingStoresAndPostsNothingAndThePickerStaysAsItWas)
{
    const auto step = openFromPicker();
    ASSERT_TRUE(step);
    type(QStringLiteral("Per"));
    tap(QStringLiteral("Avslutt"));
    loop.advance(1.0);
    EXPECT_FALSE(picker->presentedViewController());
    // Still only the one child stored before the step opened.
    EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 1u);
    // No "done adding" post was made.
    EXPECT_TRUE(doneObjects.empty());
    EXPECT_EQ(picker->userProfiles().size(), 1);
    EXPECT_FALSE(platform::ui::Keyboard::isShown());
}

TEST_F(NameStep, TheFieldAndNextStandApartInsideTheScreenOnEveryDevice)
{
    for (const char* profile : {"pad", "phone-480", "phone-568", "phone-667", "phone-736"}) {
        SCOPED_TRACE(profile);
        platform::ScopedDevice device(*platform::Device::fromName(profile));
        const auto step = openFromPicker();
        ASSERT_TRUE(step);
        // A long name makes Next show and fills the field.
        type(QStringLiteral("Kristoffersen"));
        ASSERT_FALSE(step->nextButton()->isHidden());
        // Converts into window coordinates, so views with different parents can be compared.
        const auto inWindow = [&](const auto& view) { return view->convertRectToView(view->bounds(), window.get()); };
        const QRectF field = inWindow(step->nameTextInputField());
        const QRectF next = inWindow(step->nextButton());
        const QRectF screen(QPointF(0, 0), window->bounds().size());
        EXPECT_TRUE(screen.contains(field));
        EXPECT_TRUE(screen.contains(next));
        EXPECT_FALSE(field.intersects(next)) << "a tap on Next reaches Next, not the field";
        EXPECT_FALSE(field.intersects(inWindow(step->greetingLabel())));
        // Dropped before the next device, so openFromPicker builds a new picker.
        picker.reset();
        resetShared();
    }
}
