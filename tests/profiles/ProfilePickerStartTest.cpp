#include "ProfilePickerFixture.h"

#include "platform/reporting/CrashReporter.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

TEST_F(ProfilePickerTest, APlainStartCountsTheProfilesAndTheDefaultUserAloneGoesOnWithoutTiles)
{
    struct Case {
        int named;
        const char* label;
        int crashKey;
    };
    for (const Case& c : {Case{0, "No profile", 0}, Case{1, "One profile", 1}, Case{3, "More profiles;3", 3}}) {
        SCOPED_TRACE(c.label);
        resetShared();
        addProfiles(c.named);
        show();
        EXPECT_EQ(analyticsEvents(), QStringList{QStringLiteral("Profiles/Startup/%1").arg(c.label)});
        EXPECT_EQ(screenViews(), QStringList{"Profiles"});
        EXPECT_EQ(platform::reporting::CrashReporter::shared().keys().value("number_Of_Profiles"), QVariant(c.crashKey));
        // Fewer than two profiles: the last one became current.
        EXPECT_EQ(DataHandler::sharedDataHandler().currentUserProfile() != nullptr, c.named < 2);

        EXPECT_TRUE(picker->exitButton()->isHidden());
        // Shown: the settings button only fades in with the rising tiles.
        EXPECT_DOUBLE_EQ(picker->editProfilesButton()->layer()->presentation()->opacity(), 0);
        EXPECT_FALSE(picker->editProfilesButton()->isBackgroundVisible());

        letTilesEnter();
        // The settings button comes with the tiles.
        EXPECT_DOUBLE_EQ(picker->editProfilesButton()->alpha(), c.named == 0 ? 0 : 1);
        if (c.named == 0) {
            loop.advance(1.0);  // "Hei!" stays 1.5 s
            ASSERT_TRUE(presented());
            EXPECT_EQ(presented()->sceneId(), "Ocean");
            EXPECT_EQ(presented()->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
            EXPECT_DOUBLE_EQ(tile(0)->alpha(), 0) << "no tile is ever shown for the default user";
            EXPECT_DOUBLE_EQ(addTile()->alpha(), 0);
        } else {
            EXPECT_FALSE(presented());
            EXPECT_DOUBLE_EQ(tile(0)->alpha(), 1);
        }
    }
}

TEST_F(ProfilePickerTest, TilesRiseFromBelowBouncePhotosAndThenShowNamesAndTheAddTile)
{
    addProfiles(2);
    platform::ScopedRandomSequence draws({7});
    show();
    const QRectF placed = tile(1)->frame();
    loop.advance(introDuration);
    // The entrance started at the first layout: the tiles are visible and below the screen,
    // names and the add tile still invisible.
    EXPECT_DOUBLE_EQ(tile(1)->alpha(), 1);
    EXPECT_DOUBLE_EQ(tile(0)->profileNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(tile(1)->profileNameLabel()->alpha(), 0);
    EXPECT_DOUBLE_EQ(addTile()->alpha(), 0);
    EXPECT_DOUBLE_EQ(tile(1)->presentationFrame().y(), 768);
    loop.advance(0.45);
    EXPECT_LT(tile(1)->presentationFrame().y(), 768);
    EXPECT_EQ(tile(1)->frame(), placed);

    // The spring ends after 0.7 s; each photo hops by the drawn amount (7 % 5 = 2 points).
    loop.advance(0.3);
    auto bounce = std::dynamic_pointer_cast<platform::ui::BasicAnimation>(
        tile(1)->profileImageView()->layer()->animationForKey("position"));
    ASSERT_TRUE(bounce);
    EXPECT_EQ(bounce->keyPath(), "position.y");
    EXPECT_DOUBLE_EQ(bounce->toValue().toDouble() - bounce->fromValue().toDouble(), 2);
    EXPECT_TRUE(bounce->autoreverses());
    EXPECT_FALSE(picker->profilesEnteredView());

    loop.advance(0.3);
    EXPECT_TRUE(picker->profilesEnteredView());
    EXPECT_DOUBLE_EQ(tile(1)->profileNameLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(addTile()->alpha(), 1);

    // A reload dresses the tiles as entered.
    picker->updateProfileSettings();
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(tile(0)->alpha(), 1);
    EXPECT_DOUBLE_EQ(tile(0)->profileNameLabel()->alpha(), 1);
    EXPECT_DOUBLE_EQ(addTile()->alpha(), 1);
}

TEST_F(ProfilePickerTest, ASkipStartCentresTheCurrentTileAndKeepsTheOthersHalfVisible)
{
    addProfiles(6);
    auto& store = DataHandler::sharedDataHandler();
    store.setCurrentUserProfile(store.getUserProfiles().at(4));
    show(true);
    EXPECT_TRUE(analyticsEvents().isEmpty()) << "no start-up event on a skip start";
    EXPECT_EQ(picker->collectionViewLeadingConstraint()->constant(), 0);

    // Scrolled without animation so that the fifth tile stands in the middle.
    const auto current = tile(4);
    ASSERT_TRUE(current);
    const QRectF inWindow = current->convertRectToView(current->bounds(), nullptr);
    EXPECT_NEAR(inWindow.center().x(), 512, 1e-6);

    // The tiles wait 0.2 s before they come in.
    loop.advance(0.1);
    EXPECT_DOUBLE_EQ(current->alpha(), 0);
    loop.advance(0.15);
    EXPECT_DOUBLE_EQ(current->alpha(), 1);
    EXPECT_DOUBLE_EQ(tile(3)->alpha(), 0.5);
    letTilesEnter();
    EXPECT_DOUBLE_EQ(current->alpha(), 1);
    EXPECT_DOUBLE_EQ(tile(3)->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(tile(3)->profileNameLabel()->alpha(), 1);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(picker->exitButton()->isHidden());
    EXPECT_DOUBLE_EQ(picker->editProfilesButton()->alpha(), 1);
    saveSnapshot(QStringLiteral("skip-start-six-profiles"));

    // The root picker's exit button has nothing to leave.
    injector->tap(*picker->exitButton());
    EXPECT_EQ(window->rootScreen(), picker);
    EXPECT_TRUE(picker->isOnDisplay());
}

TEST_F(ProfilePickerTest, ASkipStartWithOnlyTheDefaultUserGoesOnAfterTheShortWait)
{
    DataHandler::sharedDataHandler().loadLastActiveUser();
    show(true);
    loop.advance(0.1);
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->alpha(), 0);
    loop.advance(0.2);
    // "Hei!" fades in and stays 1.5 s.
    EXPECT_EQ(picker->greetingLabel()->text(), "Hei!");
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->alpha(), 1);
    loop.advance(1.7);
    EXPECT_FALSE(presented());
    loop.advance(0.2);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Ocean");
}
