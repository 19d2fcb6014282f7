/*
 * Checks what a tap on a tile sets off: the current child, reset and counted defaults, analytics
 * labels, locked input, the move to the middle and the hand-over to the main screen. It also
 * covers pickers that select on their own, after a birthday notification or from the wizard's skip
 * start, and the add tile's wizard. The wizard tests compare the notification observer count
 * before and after, so a finished or closed wizard must leave no listener behind. SetUp seeds
 * three counters with distinct values so each test can see which ones a selection resets,
 * increments or leaves alone.
 */
#include "ProfilePickerFixture.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

namespace {

class ProfilePickerSelection : public ProfilePickerTest {
protected:
    // The value comes first and the key second. The counts 4, 5 and 2 differ so that a reset to 0
    // and a step from 2 to 3 are both visible.
    void SetUp() override
    {
        ProfilePickerTest::SetUp();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setInteger(4, kNumberOfPhotoChanges);
        defaults.setInteger(5, kNumberOfThemeChanges);
        defaults.setInteger(2, kNumberOfProfileChanges);
    }

    // Keeps only the selection events. Their suffix is the profile-change count: "0" after a plain
    // start and "3" after a skip start, which raised the seeded 2.
    static QStringList selections()
    {
        return analyticsEvents().filter(QStringLiteral("Profiles/Select profile/"));
    }
    static qlonglong defaultsValue(const QString& key) { return platform::UserDefaults::standard().integerForKey(key); }
};

} // namespace

TEST_F(ProfilePickerSelection, ATapOnAPhotoMakesItsChildCurrentAndMovesTheTileToTheMiddle)
{
    addProfiles(3);
    show();
    letTilesEnter();

    // The name label is not a tap target: no flag is set and no child becomes current.
    tap(QStringLiteral("Barn 2"));  // the name does nothing
    EXPECT_FALSE(picker->didSelectProfileOrSetting());
    EXPECT_FALSE(DataHandler::sharedDataHandler().currentUserProfile());

    tap(QStringLiteral("Profil 3"));
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), picker->userProfiles().at(2));
    // The photo and theme counters are reset by the selection, while the profile counter keeps its
    // seeded 2.
    EXPECT_EQ(defaultsValue(kNumberOfPhotoChanges), 0);
    EXPECT_EQ(defaultsValue(kNumberOfThemeChanges), 0);
    EXPECT_EQ(defaultsValue(kNumberOfProfileChanges), 2) << "a plain start leaves the counter alone";
    EXPECT_EQ(selections(), QStringList{"Profiles/Select profile/0"});
    // The row stops taking touches and both buttons hide, so nothing else can be started while the
    // selection plays.
    EXPECT_FALSE(picker->userProfilesCollectionView()->isUserInteractionEnabled());
    EXPECT_TRUE(picker->editProfilesButton()->isHidden());
    EXPECT_TRUE(picker->exitButton()->isHidden());
    // Only the chosen photo stays.
    EXPECT_DOUBLE_EQ(tile(2)->alpha(), 1);
    EXPECT_DOUBLE_EQ(tile(2)->profileNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(tile(0)->alpha(), 0);
    EXPECT_DOUBLE_EQ(tile(1)->alpha(), 0);
    EXPECT_DOUBLE_EQ(addTile()->alpha(), 0);

    // Nothing else is taken while the selection runs.
    tap(QStringLiteral("Legg til ny bruker"));
    // The handlers are also called directly, getting past the disabled row. Even so, the current
    // child stays the third and no add-profile event is logged.
    picker->tappedOnProfileAtIndexPath(platform::ui::IndexPath(0, 0));
    picker->tappedOnAddProfile();
    picker->editProfilesButtonTapped();
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), picker->userProfiles().at(2));
    EXPECT_EQ(analyticsEvents().filter("Add profile"), QStringList());

    loop.advance(0.5);
    const auto chosen = tile(2);
    loop.advance(0.3);
    // The tile ends in the middle of the screen, and after the greeting the main screen comes up.
    EXPECT_NEAR(chosen->convertRectToView(chosen->bounds(), nullptr).center().x(), 512, 1e-6);
    EXPECT_NEAR(chosen->convertRectToView(chosen->bounds(), nullptr).center().y(), 384, 1e-6);
    EXPECT_FALSE(presented());
    // The remaining time makes the total selectionToHandOver from the tap.
    loop.advance(selectionToHandOver - 0.8);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Ocean");
    EXPECT_EQ(selections().size(), 1);
}

TEST_F(ProfilePickerSelection, ASkipStartCountsTheProfileChangeAndLabelsTheSelectionWithIt)
{
    addProfiles(2);
    show(true);
    letTilesEnter();
    tap(QStringLiteral("Profil 1"));
    // A skip start raises the seeded 2 to 3, and the same value labels the selection event.
    EXPECT_EQ(defaultsValue(kNumberOfProfileChanges), 3);
    EXPECT_EQ(selections(), QStringList{"Profiles/Select profile/3"});
    EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile(), picker->userProfiles().at(0));
}

TEST_F(ProfilePickerSelection, APickerAfterABirthdayNotificationSelectsTheCurrentChildOnceAfterTheEntrance)
{
    addProfiles(3);
    auto& store = DataHandler::sharedDataHandler();
    store.setCurrentUserProfile(store.getUserProfiles().at(2));
    // The birthday flag and a current third child are set before the picker is built.
    Picker::setShouldLoadBirthdayUserProfile();
    show();
    loop.advance(introDuration + 0.75);
    // Even 0.75 s past the intro, nothing is selected until the tiles have fully entered.
    EXPECT_TRUE(selections().isEmpty()) << "not before the names are in";
    letTilesEnter();
    EXPECT_EQ(selections(), QStringList{"Profiles/Select profile/0"});
    // The flag is cleared by the selection, so a later picker would not pick the child again.
    EXPECT_FALSE(Picker::shouldLoadBirthdayUserProfile());
    EXPECT_EQ(store.currentUserProfile(), picker->userProfiles().at(2));
    loop.advance(selectionToHandOver);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Ocean");
}

TEST_F(ProfilePickerSelection, TheWizardsSkipPickerSelectsTheNewChildWithoutShowingNamesOrTheAddTile)
{
    addProfiles(2);
    auto& store = DataHandler::sharedDataHandler();
    store.setCurrentUserProfile(store.getUserProfiles().at(1));
    show(true, true);
    EXPECT_TRUE(picker->exitButton()->isHidden());
    EXPECT_TRUE(picker->editProfilesButton()->isHidden());
    // Within a second the current second child is selected with the skip-start label, while names
    // and the add tile stay at alpha 0.
    loop.advance(1.0);
    EXPECT_EQ(selections(), QStringList{"Profiles/Select profile/3"});
    EXPECT_EQ(store.currentUserProfile(), picker->userProfiles().at(1));
    EXPECT_DOUBLE_EQ(tile(1)->profileNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(tile(0)->profileNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(addTile()->alpha(), 0);
    EXPECT_FALSE(picker->profilesEnteredView());
    letTilesEnter();
    // Letting the tiles enter afterwards does not add a second selection.
    EXPECT_EQ(selections().size(), 1);
    loop.advance(selectionToHandOver);
    ASSERT_TRUE(presented());
}

TEST_F(ProfilePickerSelection, TheWizardsSkipPickerWithoutACurrentChildBringsTheNamesAndTheAddTileIn)
{
    addProfiles(2);
    auto& store = DataHandler::sharedDataHandler();
    store.setCurrentUserProfile(nullptr);
    // Both kinds of start are run, and the current child is cleared before each show. Without a
    // current child nothing is selected, and the tiles enter fully.
    for (const bool skipLogoAnimation : {true, false}) {
        SCOPED_TRACE(skipLogoAnimation ? "skip start" : "plain start");
        store.setCurrentUserProfile(nullptr);
        show(skipLogoAnimation, true);
        letTilesEnter();
        // Five more seconds pass any delayed selection, so an empty selection list really means
        // none.
        loop.advance(5);
        EXPECT_TRUE(picker->profilesEnteredView());
        EXPECT_DOUBLE_EQ(tile(0)->profileNameLabel()->alpha(), 1);
        EXPECT_DOUBLE_EQ(tile(1)->profileNameLabel()->alpha(), 1);
        EXPECT_DOUBLE_EQ(addTile()->alpha(), 1);
        EXPECT_TRUE(selections().isEmpty()) << "nobody is chosen for the child";
    }
}

TEST_F(ProfilePickerSelection, TheAddTileOpensTheWizardAndItsEndListsTheNewChild)
{
    addProfiles(2);
    auto& store = DataHandler::sharedDataHandler();
    store.setCurrentUserProfile(store.getUserProfiles().at(0));
    show();
    letTilesEnter();
    // The count is taken before the wizard opens, so the later comparison shows that the listener
    // added for it is removed again.
    const auto observationsBefore = platform::NotificationCenter::defaultCenter().observationCount();

    tap(QStringLiteral("Legg til ny bruker"));
    EXPECT_EQ(analyticsEvents().last(), "Profiles/Add profile/-");
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "RegisterNameViewController");
    loop.advance(1.0);
    EXPECT_FALSE(picker->didSelectProfileOrSetting()) << "cleared when the wizard covered the picker";

    addProfile(QStringLiteral("Nyfødt"));
    // The finished wizard's notification carries the presented controller as its object.
    platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser, presented().get());
    loop.advance(0.1);
    EXPECT_FALSE(presented());
    // Within 0.1 s the wizard is dismissed and the list reloaded with the newborn as the third
    // child.
    EXPECT_EQ(picker->userProfiles().size(), 3);
    // The layout pass is forced so that tile(2) exists to be read.
    window->layoutIfNeeded();
    EXPECT_EQ(tile(2)->profileNameLabel()->text(), "Nyfødt");
    EXPECT_EQ(store.currentUserProfile(), picker->userProfiles().at(0)) << "the current child stays";
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observationCount(), observationsBefore);
    // The screen view is logged twice: once at the first show and once on return from the wizard.
    EXPECT_EQ(screenViews(), (QStringList{"Profiles", "Profiles"}));

    // Taps work again.
    tap(QStringLiteral("Profil 3"));
    EXPECT_EQ(store.currentUserProfile(), picker->userProfiles().at(2));
}

TEST_F(ProfilePickerSelection, AWizardClosedWithoutFinishingLeavesNoListenerBehind)
{
    addProfiles(1);
    show();
    letTilesEnter();
    const auto observationsBefore = platform::NotificationCenter::defaultCenter().observationCount();
    tap(QStringLiteral("Legg til ny bruker"));
    loop.advance(1.0);
    ASSERT_TRUE(presented());

    // The name step's exit closes the wizard without posting.
    tap(QStringLiteral("Avslutt"));
    loop.advance(1.0);
    ASSERT_FALSE(presented());
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observationCount(), observationsBefore);

    // A later wizard's notification (started elsewhere) no longer reaches this picker.
    addProfile(QStringLiteral("Senere"));
    // Posted with no object, as if from another wizard. The list stays at one child because this
    // picker no longer listens.
    platform::NotificationCenter::defaultCenter().post(kNotificationDoneAddingNewUser);
    loop.advance(0.1);
    EXPECT_EQ(picker->userProfiles().size(), 1);
}
