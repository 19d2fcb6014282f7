// My page's profile corner: the photo and its placeholder, the long press that opens the photo
// screen (and every way it ends early), the buttons that follow the number of profiles, the
// profile switch and the colour button's segue.

#include "MyPageTestSupport.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "Views/PPEmitterLayer.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/view/Layer.h"
#include "browse/OceanViewController.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/window/Window.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/ColorAndThemeSelectorViewController.h"
#include "profiles/SelectUserViewController.h"

using namespace mypagetest;
using platform::ui::Layer;

namespace {

// Encodes a 200 by 200 single-colour image as JPEG bytes; the first test stores these as the
// profile photo and then expects the photo view to hold a 200 by 200 image.
QByteArray jpegPhoto()
{
    QImage photo(200, 200, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    photo.save(&buffer, "JPEG");
    return jpeg;
}

class MyPageProfileCorner : public MyPageTest {
protected:
    // The press point is the centre of the photo's frame moved 60 points down. The press tests
    // expect a "Touch" event from it, so the point must still land on the photo.
    QPointF photoCentre() const { return myPage->profileImageView()->frame().center() + QPointF(0, 60); }

    std::shared_ptr<Layer> arc() const
    {
        // The arc layer is looked up by name, so a null result means no press ring is on the
        // photo. The tests use that to see that the ring has gone after a lift, a long press or a
        // cancel.
        return myPage->profileImageView()->layer()->sublayerNamed(MyPageViewController::kAnimatedArcLayerName);
    }

    // Logged events are strings of the form "page|category|action". Filtering on the category
    // keeps the other logging in the run out of the counts.
    QStringList photoEvents() const { return events().filter("|Change photo|"); }

    QString presentedScene() const
    {
        // Returns the presented screen's scene id, or an empty string when nothing is presented,
        // so tests can compare the result with "".
        const auto presented = myPage->presentedViewController();
        return presented ? presented->sceneId() : QString();
    }

    void addSecondProfile()
    {
        // The profile that was current before the save is put back afterwards, so the page still
        // shows the same profile. The edited notification is how the page learns that it now has
        // two profiles.
        auto& store = DataHandler::sharedDataHandler();
        const auto current = store.currentUserProfile();
        store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, QStringLiteral("colorset-1"),
                                          std::nullopt);
        store.setCurrentUserProfile(current);
        platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification);
    }
};

} // namespace

TEST_F(MyPageProfileCorner, WithoutAPhotoAThemedPlaceholderShowsUntilAPhotoIsSaved)
{
    openMyPage();
    const auto photo = myPage->profileImageView();
    const QSizeF size = photo->frame().size();
    // The photo is a 380-point square with a corner radius of half its side (190) and clipping on,
    // which gives a round photo.
    EXPECT_EQ(size, QSizeF(380, 380));
    EXPECT_EQ(photo->layer()->cornerRadius(), 190);
    EXPECT_TRUE(photo->clipsToBounds());
    EXPECT_TRUE(photo->layer()->sublayerNamed(MyPageViewController::kBorderLayerName)) << "the white ring";
    // Index 0 must be the themed background and index 2 the camera icon; the subview between them
    // is not checked.
    ASSERT_EQ(photo->subviews().size(), 3u);
    const auto background = std::dynamic_pointer_cast<BackgroundView>(photo->subviews().at(0));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->backgroundColor(), Tools::getThemeMainColor());
    const auto camera = std::dynamic_pointer_cast<platform::ui::ImageView>(photo->subviews().at(2));
    ASSERT_TRUE(camera);
    // The icon is a fifth of the photo high (380 × 0.2 = 76) and 1.234 times that wide (about
    // 93.78). It is centred at (190, 190) in the photo's own coordinates.
    EXPECT_NEAR(camera->frame().width(), 380 * 0.2 * 1.234, 1e-9);
    EXPECT_NEAR(camera->frame().height(), 380 * 0.2, 1e-9);
    EXPECT_EQ(camera->center(), QPointF(190, 190));
    EXPECT_FALSE(camera->image().isNull());
    EXPECT_EQ(myPage->particleEffect()->name(), MyPageViewController::kParticleLayerName);
    // The sparkle layer is already in place but stays hidden until a press.
    EXPECT_TRUE(myPage->particleEffect()->isHidden());
    saveSnapshot("mypage-placeholder-pad");

    // The photo screen saves a photo and says so: it replaces the placeholder, and another edit
    // stacks nothing.
    DataHandler::sharedDataHandler().currentUserProfile()->setImage(jpegPhoto());
    // Posting the notification twice checks that a second edit neither puts the placeholder back
    // nor adds subviews to the photo.
    platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification);
    platform::NotificationCenter::defaultCenter().post(kProfileEditedNotification);
    EXPECT_TRUE(photo->subviews().empty());
    EXPECT_EQ(photo->image().size(), QSizeF(200, 200));
}

TEST_F(MyPageProfileCorner, APressLiftedBeforeOnePointFiveSecondsOpensNothing)
{
    openMyPage();
    const int before = int(events().size());
    input->down(0, photoCentre());
    // The first 0.05 s already shows the ring, its draw animation and the sparkles, whose lifetime
    // is 4.5 while the press lasts.
    loop.advance(0.05);
    ASSERT_TRUE(arc()) << "the press ring comes at touch-down";
    EXPECT_TRUE(arc()->animationForKey(MyPageViewController::kDrawCircleAnimationKey));
    EXPECT_FALSE(myPage->particleEffect()->isHidden()) << "and the sparkles";
    EXPECT_EQ(myPage->particleEffect()->lifetime(), 4.5);
    EXPECT_TRUE(myPage->particleEffect()->animationForKey(MyPageViewController::kEmitterPositionAnimationKey));
    saveSnapshot("mypage-press-pad");
    // The press lasts 0.05 + 1.35 = 1.4 s, under the 1.5 s threshold. The lift then clears the
    // ring and hides the sparkles with a lifetime of 0, and "Touch" is the only event logged.
    loop.advance(1.35);
    input->up(0);

    EXPECT_FALSE(arc());
    EXPECT_TRUE(myPage->particleEffect()->isHidden());
    EXPECT_EQ(myPage->particleEffect()->lifetime(), 0);
    EXPECT_EQ(events().mid(before), QStringList({"My page|Change photo|Touch"}));
    // One more second takes the clock to 2.4 s, past the threshold. If anything were presented
    // now, the long-press tick would have kept running after the lift.
    loop.advance(1);
    EXPECT_EQ(presentedScene(), "") << "the tick stopped with the press";
}

TEST_F(MyPageProfileCorner, HeldForOnePointFiveSecondsThePhotoScreenOpensAtOnce)
{
    openMyPage();
    input->down(0, photoCentre());
    // At 1.45 s nothing is presented yet; the next 0.1 s crosses 1.5 s.
    loop.advance(1.45);
    EXPECT_EQ(presentedScene(), "");
    loop.advance(0.1);
    EXPECT_TRUE(std::dynamic_pointer_cast<CaptureImageViewController>(myPage->presentedViewController()))
        << "the photo screen itself";
    // The screen is already on display in the same step, which shows that the presentation did not
    // animate.
    EXPECT_TRUE(myPage->presentedViewController()->isOnDisplay()) << "presented without animation";
    EXPECT_FALSE(arc());
    EXPECT_TRUE(myPage->particleEffect()->isHidden());
    EXPECT_EQ(photoEvents(), QStringList({"My page|Change photo|LongPressSuccess"}));

    // Lifting the finger afterwards logs nothing more.
    input->up(0);
    loop.advance(0.5);
    EXPECT_EQ(photoEvents(), QStringList({"My page|Change photo|LongPressSuccess"}));
}

TEST_F(MyPageProfileCorner, APressCutShortByTheSystemOrByLeavingEndsAsALiftedFinger)
{
    struct Case {
        const char* name;
        bool leave;  // the page leaves; otherwise the system cancels the touch
    };
    const Case cases[] = {{"touch cancelled", false}, {"page leaves", true}};
    // Each case starts a fresh page, holds the press for 0.5 s and then ends it either by
    // dismissing the page or by a system cancel of touch 0. The touch injector is then cleared of
    // any touches still down.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        openMyPage();
        const qsizetype before = photoEvents().size();
        input->down(0, photoCentre());
        loop.advance(0.5);
        if (c.leave)
            myPage->dismiss(false);
        else
            input->cancel(0);
        input->cancelAll();
        // Ending early behaves like a lift: only "Touch" is logged and the long press is no longer
        // running.
        EXPECT_EQ(photoEvents().mid(before), QStringList({"My page|Change photo|Touch"}));
        EXPECT_FALSE(myPage->isLongPressRunning());
        // Two more seconds (2.5 s in all) pass the threshold, yet the photo screen must not open
        // and no further photo event may be logged.
        loop.advance(2);
        EXPECT_EQ(presentedScene(), "") << "the photo screen never opens";
        EXPECT_EQ(photoEvents().size(), before + 1);
    }
}

TEST_F(MyPageProfileCorner, TheButtonsFollowTheNumberOfProfiles)
{
    openMyPage();
    // With one profile the settings button shows without a background and the profile switch is
    // hidden.
    EXPECT_FALSE(myPage->settingButton()->isHidden());
    EXPECT_EQ(myPage->settingButton()->accessibilityLabel(), "Instillinger");
    EXPECT_FALSE(myPage->settingButton()->isBackgroundVisible());
    EXPECT_TRUE(myPage->changeProfileButtonView()->isHidden());

    // A second profile swaps them: the settings button hides and the switch shows with a
    // background and an image that is not recoloured.
    addSecondProfile();
    EXPECT_TRUE(myPage->settingButton()->isHidden());
    EXPECT_FALSE(myPage->changeProfileButtonView()->isHidden());
    EXPECT_EQ(myPage->changeProfileButtonView()->accessibilityLabel(), "Bytt bruker");
    EXPECT_TRUE(myPage->changeProfileButtonView()->isBackgroundVisible());
    EXPECT_FALSE(myPage->changeProfileButtonView()->shouldColorImage());
}

TEST_F(MyPageProfileCorner, ByttBrukerOpensAPickerThatSkipsItsIntroWithoutAnimation)
{
    openMyPage();
    addSecondProfile();
    // The profile picker must be presented at once, without animation, skip its logo animation and
    // log a "Switch profile" event with an empty action.
    input->tap(*myPage->changeProfileButtonView());
    const auto picker = std::dynamic_pointer_cast<SelectUserViewController>(myPage->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isOnDisplay()) << "presented without animation";
    EXPECT_TRUE(picker->skipLogoAnimation());
    EXPECT_EQ(events().filter("|Switch profile|"), QStringList({"My page|Switch profile|"}));
}

TEST_F(MyPageProfileCorner, TheColourButtonOpensTheChooserAndLogsTheThemeChange)
{
    openMyPage();
    loop.advance(0.5);
    input->tap(*myPage->colorButton());
    EXPECT_EQ(events().filter("|Change theme|"), QStringList({"My page|Change theme|Touch"}));
    // The chooser slides up over the page; the test lets it arrive, so no presentation is left
    // running (and holding both screens) when the window goes.
    loop.advance(1);
    const auto chooser = std::dynamic_pointer_cast<ColorAndThemeSelectorViewController>(myPage->presentedViewController());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isOnDisplay());
    // Not being presented any more means the slide-up presentation has finished.
    EXPECT_FALSE(chooser->isBeingPresented());
}

TEST_F(MyPageProfileCorner, ExitOverAnyOtherScreenMakesANewMainScreenTheWindowsRoot)
{
    openMyPage();
    loop.advance(0.5);
    input->tap(*myPage->exitButton());
    auto& application = platform::ui::Application::shared();
    // The exit button replaces the window's root with a new main screen, whatever was on screen
    // before.
    EXPECT_TRUE(std::dynamic_pointer_cast<OceanViewController>(application.window()->rootScreen()));
    // Clearing the root and resetting the shared application leaves no main screen behind for the
    // next test.
    application.window()->setRootScreen(nullptr);
    application.resetForTests();
}
