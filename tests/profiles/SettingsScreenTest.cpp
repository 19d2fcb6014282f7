#include "SettingsFixture.h"

#include "helpers/Tools.h"
#include "platform/ui/control/Switch.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Keyboard.h"
#include "profiles/SelectUserViewController.h"

using platform::Device;
using platform::ScopedDevice;
using platform::ui::IndexPath;

namespace {

class SettingsScreen : public SettingsTest {
protected:
    // Only the first profile is current. The third has no birthday.
    void showThree()
    {
        ada = addProfile(QStringLiteral("Ada"), 4, 2);
        bo = addProfile(QStringLiteral("Bo"), 9, 9);
        cy = addProfile(QStringLiteral("Cy"));
        DataHandler::sharedDataHandler().setCurrentUserProfile(ada);
        show();
    }
    // Opens the card's edit face, taps its delete button and waits 0.5 s for the confirmation
    // dialog.
    void askToDelete(int row)
    {
        startEditing(row);
        tap(Settings::deleteButtonLabel(row));
        loop.advance(0.5);
    }
    // Empty when nothing, or something other than the picker, is presented from the settings
    // screen.
    std::shared_ptr<SelectUserViewController> presentedPicker() const
    {
        return std::dynamic_pointer_cast<SelectUserViewController>(settings->presentedViewController());
    }

    std::shared_ptr<UserProfile> ada, bo, cy;
};

// A screen standing in for My page: the exit tells it apart by its scene.
class MyPageStandIn : public platform::ui::Screen {
public:
    // The exit decides what to do from the host's scene, so giving this screen the "MyPage" scene
    // is enough.
    MyPageStandIn() { setScene(kMainStoryboard, QStringLiteral("MyPage")); }
};

} // namespace

TEST_F(SettingsScreen, KeepingAProfileChangesNothingAndReArmsTheCard)
{
    showThree();
    askToDelete(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle()->text(), "Er du virklig sikker på at du vil slette profilen til Bo?");
    EXPECT_EQ(alert()->positiveButton()->title(), "Slett profilen");
    EXPECT_EQ(alert()->negativeButton()->title(), "Behold profilen");
    // While the dialog is up the card's save button is disabled, and the card ignores the direct
    // edit call on the next line.
    EXPECT_FALSE(card(1)->saveButton()->isEnabled());
    card(1)->editButtonTapped();
    EXPECT_TRUE(card(1)->isEditFaceShown()) << "the card waits for the answer";

    tapView(*alert()->negativeButton());
    loop.advance(0.5);
    EXPECT_FALSE(alert());
    EXPECT_TRUE(card(1)->saveButton()->isEnabled());
    // The negative answer clears the card's delete flag, so the card can be saved or deleted
    // again.
    EXPECT_FALSE(card(1)->didClickOnDelete());
    EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 3u);
    EXPECT_TRUE(analyticsEvents().isEmpty());
}

TEST_F(SettingsScreen, AnotherProfileDissolvesThenItsCardGoes)
{
    showThree();
    askToDelete(1);
    // Read after the dialog is open so that only the reschedule caused by the deletion is counted.
    const int updates = BirthdayHelper::sharedInstance().updateCount();
    tapView(*alert()->positiveButton());
    // 0.1 s after confirming, the event and the notification are already out and the card is back
    // on its read face, but the profile is still stored.
    loop.advance(0.1);

    EXPECT_EQ(analyticsEvents(), QStringList {"Settings/Edit user/edited: Delete"});
    // The notification's object here is the settings screen, not the card.
    EXPECT_EQ(editedNotifications, std::vector<const void*> {settings.get()});
    EXPECT_FALSE(settings->exitButton()->isEnabled());
    EXPECT_DOUBLE_EQ(card(1)->editView()->alpha(), 0) << "back on its read face at once";
    // One extra sublayer beyond the content view's subviews: the layer that draws the dissolve.
    EXPECT_EQ(card(1)->contentView()->layer()->sublayers().size(), card(1)->contentView()->subviews().size() + 1)
        << "the particles";
    saveSnapshot(QStringLiteral("settings-deleting"));
    loop.advance(0.5);
    // At 0.6 s the profile is still stored. The exit tap that follows is ignored because the exit
    // is disabled.
    EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 3u) << "still dissolving";
    tap(Settings::exitButtonLabel());
    EXPECT_TRUE(host->presentedViewController()) << "the exit waits for the removal";

    // After a further 0.3 s the profile is gone and birthdays have been rescheduled exactly once.
    loop.advance(0.3);
    EXPECT_EQ(DataHandler::sharedDataHandler().getNumberOfUserProfiles(), 2u);
    EXPECT_EQ(BirthdayHelper::sharedInstance().updateCount(), updates + 1) << "Bo gets no greeting";
    loop.advance(0.5);
    window->layoutIfNeeded();
    EXPECT_TRUE(settings->exitButton()->isEnabled());
    // The list closes up: the third profile moves into row 1 and the current profile stays the
    // same.
    EXPECT_EQ(settings->userProfiles(), (QList<std::shared_ptr<UserProfile>> {ada, cy}));
    EXPECT_FALSE(settings->editCellIndexPath());
    EXPECT_EQ(card(1)->nameLabel()->text(), "Cy");
    EXPECT_FALSE(card(1)->isHidden());
    EXPECT_DOUBLE_EQ(card(1)->readView()->alpha(), 1);
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), ada);
}

// In both cases the deleted profile ends up neither stored nor current, and a fresh picker is
// presented from the settings screen.
TEST_F(SettingsScreen, DeletingTheCurrentOrOnlyProfileStartsOverAtANewPicker)
{
    struct DeletionCase {
        const char* name;
        int profiles;
        int row;
        bool current;
    };
    for (const auto& entry : {DeletionCase {"current of three", 3, 0, true}, DeletionCase {"only, not current", 1, 0, false}}) {
        SCOPED_TRACE(entry.name);
        resetShared();
        // Cleared by hand because this test runs SetUp only once for both passes.
        editedNotifications.clear();
        for (int i = 0; i < entry.profiles; ++i)
            addProfile(QStringLiteral("Barn %1").arg(i + 1));
        auto& store = DataHandler::sharedDataHandler();
        const auto doomed = store.getUserProfiles().at(entry.row);
        if (entry.current)
            store.setCurrentUserProfile(doomed);
        show();
        askToDelete(entry.row);
        const int updates = BirthdayHelper::sharedInstance().updateCount();
        tapView(*alert()->positiveButton());
        loop.advance(0.1);

        EXPECT_FALSE(store.getUserProfiles().contains(doomed));
        EXPECT_NE(store.currentUserProfile(), doomed);
        // With other profiles left, none is current. The only profile gives way to the built-in
        // default user.
        if (entry.profiles > 1) {
            EXPECT_EQ(store.getNumberOfUserProfiles(), unsigned(entry.profiles - 1));
            EXPECT_FALSE(store.currentUserProfile());
        }
        else
            EXPECT_TRUE(store.isCurrentUserDefaultUser()) << "only the built-in profile is left";
        auto picker = presentedPicker();
        ASSERT_TRUE(picker);
        EXPECT_FALSE(picker->skipLogoAnimation()) << "a plain start";
        // No edited notification is posted here, unlike deleting a profile that is neither current
        // nor the only one.
        EXPECT_TRUE(editedNotifications.empty());
        EXPECT_GT(BirthdayHelper::sharedInstance().updateCount(), updates);
        settings.reset();
        host.reset();
        window.reset();
        // Lets scheduled work from this pass run before the next pass resets the store.
        loop.advance(2);
    }
}

// With nothing stored, the quality buttons show automatic as chosen. Each tap stores the button's
// number and queues an event.
TEST_F(SettingsScreen, TheGlobalCardStoresItsSwitchesAndTheVideoQuality)
{
    addProfile(QStringLiteral("Ada"));
    show();
    auto global = globalCard();
    ASSERT_TRUE(global);
    EXPECT_EQ(global->versionLabel()->text(), "Versjon: 1.0");
    EXPECT_FALSE(global->airplaySwitch()->isOn());
    EXPECT_TRUE(global->animationSwitch()->isOn());
    // Nothing stored: automatic is the chosen quality.
    const auto& buttons = global->buttons();
    EXPECT_EQ(buttons[0]->accessibilityLabel(), "Automatisk-videokvalitet valgt");
    EXPECT_EQ(buttons[0]->accessibilityValue(), "");
    EXPECT_EQ(buttons[1]->accessibilityLabel(), "Lavest-videokvalitet ikke valgt");
    EXPECT_EQ(buttons[1]->accessibilityValue(), "trykk for å velge");

    tap(QStringLiteral("Lavest-videokvalitet ikke valgt"));
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("defaultVideoQuality")), 1);
    EXPECT_EQ(buttons[1]->accessibilityLabel(), "Lavest-videokvalitet valgt");
    EXPECT_EQ(buttons[0]->accessibilityLabel(), "Automatisk-videokvalitet ikke valgt");
    EXPECT_EQ(buttons[1]->currentImage(), platform::ui::BundleImages::named("radiobutton_active"));
    EXPECT_EQ(buttons[2]->currentImage(), platform::ui::BundleImages::named("radiobutton_deactive"));
    // Tapping the chosen quality again stores it and reports it again; the event list shows "Low"
    // twice.
    tap(QStringLiteral("Lavest-videokvalitet valgt"));  // again: stored and reported again
    tap(QStringLiteral("Høyest-videokvalitet ikke valgt"));
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("defaultVideoQuality")), 2);

    // Each switch is stored before it is reported.
    std::vector<bool> storedWhenReported;
    // Added to the airplay switch only. It records whether the store already holds the new value
    // when the switch reports its change.
    global->airplaySwitch()->addTarget(platform::ui::ControlEvent::ValueChanged, [&](platform::ui::Control&) {
        storedWhenReported.push_back(DataHandler::sharedDataHandler().isAirplaySupported());
    });
    tapView(*global->airplaySwitch());
    tapView(*global->animationSwitch());
    // One entry shows the target ran once and found the new value already stored.
    EXPECT_EQ(storedWhenReported, std::vector<bool> {true});
    EXPECT_TRUE(DataHandler::sharedDataHandler().isAirplaySupported());
    EXPECT_FALSE(DataHandler::sharedDataHandler().isAnimationSupported());
    EXPECT_EQ(analyticsEvents(), (QStringList {"Settings/Choose quality/Low", "Settings/Choose quality/Low",
                                               "Settings/Choose quality/High", "Settings/Airplay support/On",
                                               "Settings/Animation support/Off"}));

    // The next settings screen shows what is stored.
    settings->exitButtonTapped();
    loop.advance(0.5);
    settings.reset();
    show(host);
    global = globalCard();
    EXPECT_TRUE(global->airplaySwitch()->isOn());
    EXPECT_FALSE(global->animationSwitch()->isOn());
    EXPECT_EQ(global->buttons()[2]->accessibilityLabel(), "Høyest-videokvalitet valgt");
}

TEST_F(SettingsScreen, WithTheKeyboardUpTheEditedCardMeetsItsTopAndComesBackWhenItGoes)
{
    // Run on the 667 phone. The keyboard frame below is taken for the landscape screen of 667 ×
    // 375.
    ScopedDevice scoped(*Device::fromName("phone-667"));
    showThree();
    startEditing(1);
    auto field = card(1)->editNameTextField();
    tapView(*field);
    loop.advance(0.5);
    window->layoutIfNeeded();

    const QRectF keyboard = platform::ui::Keyboard::frameFor(QSizeF(667, 375));
    // The screen stores the keyboard size with width 1 and the keyboard's height.
    EXPECT_EQ(settings->lastKeyboardSize(), QSizeF(1, keyboard.height()));
    const QRectF cardFrame = card(1)->convertRectToView(card(1)->bounds(), settings->view().get());
    // The edited card's middle is at 375 minus the keyboard height, within 1 point. To get there
    // the list's top constraint goes negative.
    EXPECT_NEAR(cardFrame.center().y(), 375 - keyboard.height(), 1) << "its middle meets the keyboard's top";
    EXPECT_LT(settings->collectionViewTopSpaceConstraint()->constant(), 0);
    saveSnapshot(QStringLiteral("settings-keyboard"));

    // Return dismisses the keyboard. The stored size goes back to zero and the constraint back to
    // 0.
    field->pressReturn();
    loop.advance(0.5);
    window->layoutIfNeeded();
    EXPECT_EQ(settings->lastKeyboardSize(), QSizeF(0, 0));
    EXPECT_DOUBLE_EQ(settings->collectionViewTopSpaceConstraint()->constant(), 0);
    EXPECT_DOUBLE_EQ(settings->profilesCollectionView()->frame().top(), 0);
    // Once the list is back in place, the edited card in row 1 is fully visible.
    EXPECT_TRUE(Tools::isCellAtIndexPathFullyVisibleInCollectionView(settings->profilesCollectionView(), IndexPath(0, 1)));
}

TEST_F(SettingsScreen, TheAddButtonRunsTheWizardAndItsEndListsTheNewChild)
{
    showThree();
    // Taken before the wizard opens, to show that the screen removes any observer it added for it.
    const auto observations = platform::NotificationCenter::defaultCenter().observationCount();
    tapView(*footer()->addUserButton());
    EXPECT_EQ(analyticsEvents(), QStringList {"Settings/Add profile/-"});
    ASSERT_TRUE(settings->presentedViewController());
    EXPECT_EQ(settings->presentedViewController()->sceneId(), "RegisterNameViewController");
    loop.advance(1);

    // Acts as the end of the wizard: stores a fourth profile, then posts the done notification
    // with the presented screen as its object.
    addProfile(QStringLiteral("Dina"));
    platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser,
                                                       settings->presentedViewController().get());
    loop.advance(0.1);
    EXPECT_FALSE(settings->presentedViewController());
    EXPECT_EQ(settings->userProfiles().size(), 4);
    EXPECT_EQ(editedNotifications, std::vector<const void*> {settings.get()});
    // The event's label is the new number of profiles, 4.
    EXPECT_EQ(analyticsEvents().last(), "Settings/Profile created/4");
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observationCount(), observations);
    // Only once.
    platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser);
    EXPECT_EQ(analyticsEvents().filter("Profile created").size(), 1);
}

TEST_F(SettingsScreen, LeavingMyPageWithSeveralChildrenEndsOnANewPickerWithoutTheIntro)
{
    // With one profile the exit returns to My page. With two, a picker comes up without the logo
    // intro.
    for (int profiles : {1, 2}) {
        SCOPED_TRACE(profiles);
        resetShared();
        for (int i = 0; i < profiles; ++i)
            addProfile(QStringLiteral("Barn %1").arg(i + 1));
        show(std::make_shared<MyPageStandIn>());
        tap(Settings::exitButtonLabel());
        loop.advance(0.5);
        auto next = host->presentedViewController();
        if (profiles == 1) {
            EXPECT_FALSE(next) << "back to My page";
        } else {
            auto picker = std::dynamic_pointer_cast<SelectUserViewController>(next);
            ASSERT_TRUE(picker);
            EXPECT_TRUE(picker->skipLogoAnimation());
        }
        // In both cases the host is left fully opaque.
        EXPECT_DOUBLE_EQ(host->view()->alpha(), 1);
        settings.reset();
        host.reset();
        window.reset();
        // Lets scheduled work of this pass run before the next pass clears the shared state.
        loop.advance(2);
    }
}
