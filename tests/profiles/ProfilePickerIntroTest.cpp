// The picker's shown moments on the virtual clock: the logo intro of a plain start, "Hei!" for
// the built-in default user, the greetings after a selection with the plate in the child's
// colour, and the birthday start with its decoration, confetti and video.

#include "ProfilePickerFixture.h"

#include "Views/BirthdayEmitterLayer.h"
#include "helpers/Tools.h"
#include "platform/core/Calendar.h"
#include "platform/services/SystemSound.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

namespace {

// Adds three helpers to the shared picker fixture: reading the recorded sound requests, telling
// whether a view still hangs under the picker's root view, and storing a child whose birthday is a
// given number of days back.
class ProfilePickerIntro : public ProfilePickerTest {
protected:
    // Returns the shared SystemSound's recorded request list by reference. The tests call it again
    // after each clock advance, so its size shows how many sounds have been asked for so far: none
    // at 0.76 s, one at 1.06 s and still one at 3.41 s.
    static const QList<platform::services::SystemSound::Request>& sounds()
    {
        return platform::services::SystemSound::shared().requests();
    }
    // Walks the superview chain from the view itself up to the top. It returns true as soon as one
    // link is the picker's root view. A hidden or fully transparent view still counts as inside;
    // only a view taken out of the hierarchy gives false, which is how the blink's end is
    // detected.
    bool inPicker(const std::shared_ptr<platform::ui::View>& view) const
    {
        for (auto* up = view.get(); up; up = up->superview())
            if (up == picker->view().get())
                return true;
        return false;
    }
    // A child whose birthday lies `daysAgo` days before today, made current.
    void addBirthdayChild(const QString& name, int daysAgo)
    {
        // Counts back from the start of today, so 3 days before the 10th of a month gives the 7th.
        const QDate birthday = platform::Calendar::current().startOfToday().date().addDays(-daysAgo);
        // Day and month are handed over zero-based: the 7th of June is passed as 6 and 5. The
        // photo is plain red, and the two trailing options are left empty.
        DataHandler::sharedDataHandler().saveNewUserProfileWithImage(photo(Qt::red), name, birthday.day() - 1,
                                                                     birthday.month() - 1, std::nullopt, std::nullopt);
    }
};

} // namespace

TEST_F(ProfilePickerIntro, APlainStartBlinksTheLogoAndTheHeadLeapsAwayAsTheTilesRise)
{
    addProfiles(2);
    show();
    // The head's frame is taken before any clock advance so that the squash at 2.96 s can be
    // measured against it.
    const auto head = picker->logoHeadImageView();
    const QRectF headAtRest = head->frame();
    // The model alpha is already 1 while the presentation layer's opacity is still near 0. This
    // means the flip-in is an animation on the layer, not a change of the view's alpha. The
    // transform check only needs the model transform or the presented one to be non-identity.
    EXPECT_DOUBLE_EQ(head->alpha(), 1) << "the flip-in brings the head to full alpha";
    EXPECT_LT(head->layer()->presentation()->opacity(), 0.01);
    EXPECT_FALSE(head->transform().isIdentity() && head->layer()->presentation()->transform().isIdentity());

    loop.advance(0.76);
    EXPECT_DOUBLE_EQ(picker->logoTextImageView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(picker->logoHeadStarImageView()->alpha(), 1);
    EXPECT_DOUBLE_EQ(picker->logoHeadEyeImageView()->alpha(), 1);
    // Pixel data is compared to the bundle image: before the blink the head is drawn without eyes.
    EXPECT_TRUE(head->image().pixels() == platform::ui::BundleImages::named("IntroLogoHeadWithoutEyes").pixels());
    EXPECT_TRUE(sounds().isEmpty());

    loop.advance(0.3);  // 1.06 s
    ASSERT_EQ(sounds().size(), 1);
    EXPECT_EQ(sounds()[0].name, "Blink");
    EXPECT_EQ(sounds()[0].type, "wav");

    loop.advance(0.4);  // 1.46 s: mid-blink, the star shuts and the eyes look up (20 points on a pad)
    EXPECT_LT(picker->logoHeadStarImageView()->layer()->presentation()->transform().m22(), 0.5);
    // This reads the model transform, not the presented one. The lift is 20 on the pad default and
    // 10 on phone-667, as the default-user test checks.
    EXPECT_DOUBLE_EQ(picker->logoHeadEyeImageView()->transform().dy(), -20);
    EXPECT_TRUE(inPicker(picker->logoHeadStarImageView()));

    loop.advance(0.2);  // 1.66 s: the blink is over, star and eyes are gone
    EXPECT_FALSE(inPicker(picker->logoHeadStarImageView()));
    EXPECT_FALSE(inPicker(picker->logoHeadEyeImageView()));
    // Once the star and eyes are removed, the head swaps to the image with eyes.
    EXPECT_TRUE(head->image().pixels() == platform::ui::BundleImages::named("IntroLogoHead").pixels());

    loop.advance(1.3);  // 2.96 s: the lettering has gone, the head squashes
    EXPECT_DOUBLE_EQ(picker->logoTextImageView()->alpha(), 0);
    // An exact 10% widening: a 200-point head would be 220 at the squash.
    EXPECT_DOUBLE_EQ(head->frame().width(), 1.1 * headAtRest.width());
    EXPECT_DOUBLE_EQ(tile(0)->alpha(), 0) << "the tiles wait for the squash";

    loop.advance(0.15);  // 3.11 s: the tiles come in while the head leaps
    EXPECT_DOUBLE_EQ(tile(0)->alpha(), 1);
    EXPECT_DOUBLE_EQ(picker->logoContainerView()->alpha(), 1);
    loop.advance(0.3);  // 3.41 s
    EXPECT_DOUBLE_EQ(picker->logoContainerView()->alpha(), 0);
    EXPECT_LT(head->frame().bottom(), 0) << "off the top of the screen";
    // The leap and the tiles' arrival add no sound to the single blink.
    EXPECT_EQ(sounds().size(), 1);
}

TEST_F(ProfilePickerIntro, TheBlinksStarShinesThenShutsToALineWhereItStandsAndOpensAgain)
{
    addProfiles(1);
    show();
    // Where the star is drawn: the window painted with the star alone of the logo's parts.
    const auto starDrawn = [&] {
        // All other logo parts are hidden, so whatever differs from the background in the render
        // is the star. They are shown again straight after, so the animation itself is not
        // changed.
        const std::shared_ptr<platform::ui::View> others[] = {picker->logoHeadImageView(), picker->logoHeadEyeImageView(),
                                                              picker->logoTextImageView()};
        for (const auto& part : others)
            part->setHidden(true);
        // Rendered at scale 1, so one pixel of the picture is one point of the window.
        const QImage picture = platform::ui::Renderer::renderWindow(*window, 1);
        for (const auto& part : others)
            part->setHidden(false);
        // The top-left pixel is taken as the background colour.
        const QColor background = picture.pixelColor(0, 0);
        QRect drawn;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                // The summed RGB distance from the background must exceed 60. A pixel off by 30
                // red, 20 green and 15 blue (65) counts; one off by 20 in each channel (60) does
                // not. Counted pixels are united into one bounding rectangle.
                if (std::abs(colour.red() - background.red()) + std::abs(colour.green() - background.green())
                        + std::abs(colour.blue() - background.blue()) > 60)
                    drawn |= QRect(x, y, 1, 1);
            }
        return drawn;
    };

    loop.advance(0.8);
    const QRect open = starDrawn();
    // This is an assert, because every later check compares against this rectangle.
    ASSERT_GT(open.height(), 30) << "a star as the blink begins";
    loop.advance(0.5);  // 1.3 s
    EXPECT_EQ(starDrawn(), open) << "still open just before it shuts";
    loop.advance(0.15);  // 1.45 s
    const QRect shutting = starDrawn();
    // With a 45-pixel open star, shutting must already be under 15 pixels tall.
    EXPECT_LT(shutting.height(), open.height() / 3) << "shutting";
    // The centre stays within 3 pixels and the width within 4, so the star flattens about its own
    // middle line and does not slide or shrink sideways.
    EXPECT_NEAR(shutting.center().y(), open.center().y(), 3) << "across the star's middle, where it shone";
    EXPECT_NEAR(shutting.width(), open.width(), 4);
    loop.advance(0.07);  // 1.52 s
    const QRect shut = starDrawn();
    EXPECT_LE(shut.height(), 2) << "shut to a line";
    loop.advance(0.08);  // 1.6 s
    const QRect opening = starDrawn();
    EXPECT_GT(opening.height(), shut.height()) << "opening again";
    // The reopening shape must lie inside the fully open bounding box.
    EXPECT_TRUE(open.contains(opening)) << "where it shone";
}

TEST_F(ProfilePickerIntro, TheDefaultUserAloneKeepsTheHeadSaysHeiAndZoomsOnWithTheHeadsPicture)
{
    {
        // The device override only lasts for this block, which checks the phone's smaller eye
        // lift.
        platform::ScopedDevice phone(*platform::Device::fromName("phone-667"));
        show();
        loop.advance(1.46);
        EXPECT_DOUBLE_EQ(picker->logoHeadEyeImageView()->transform().dy(), -10) << "a phone's eyes look up by 10";
        // The picker and window are released and the clock runs on 10 s, so everything scheduled
        // for them has passed before the shared state is reset and a second picker is shown on the
        // default device.
        picker.reset();
        window.reset();
        loop.advance(10);
    }
    resetShared();
    // No profiles are added, so only the built-in default user exists.
    show();
    loop.advance(2.96);
    const QRectF head = picker->logoHeadImageView()->frame();
    loop.advance(0.5);
    // Half a second past the squash the head's frame is unchanged: the leap off screen is skipped
    // for the default user.
    EXPECT_EQ(picker->logoHeadImageView()->frame(), head) << "the head stays";
    EXPECT_DOUBLE_EQ(picker->logoContainerView()->alpha(), 1);
    EXPECT_EQ(picker->greetingLabel()->text(), "Hei!");
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->alpha(), 1);
    EXPECT_FALSE(picker->personalBackground()) << "no plate for the default user";
    // The bound includes size, so the loop covers every profile tile plus the add tile at index
    // size. All of them stay at alpha 0.
    for (int row = 0; row <= int(picker->userProfiles().size()); ++row)
        EXPECT_DOUBLE_EQ(picker->userProfilesCollectionView()->cellForItemAtIndexPath({0, row})->alpha(), 0);

    loop.advance(1.4);  // 3.35 + 1.5 s after the greeting began to fade in
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Ocean");
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->alpha(), 0);
    // The default user has no photo: its tile shows the head, and so does the flying copy.
    ASSERT_TRUE(picker->selectedImageViewToDuplicate());
    // Pixel data equal to the bundle head image shows that the copy that flies to the main screen
    // was taken from the head image.
    EXPECT_TRUE(picker->selectedImageViewToDuplicate()->image().pixels()
                == platform::ui::BundleImages::named("IntroLogoHead").pixels());
    EXPECT_DOUBLE_EQ(picker->logoHeadImageView()->alpha(), 0);
    saveSnapshot(QStringLiteral("hei-default-user"));
}

TEST_F(ProfilePickerIntro, ASelectionGreetsByNameOnAPlateInTheChildsColourThenZooms)
{
    addProfiles(2);
    auto& store = DataHandler::sharedDataHandler();
    show();
    letTilesEnter();
    tap(QStringLiteral("Profil 2"));
    // The colour set is changed after the tap but before the plate exists at 0.71 s. So the plate
    // and the root view are expected in whatever main colour Tools reports at check time.
    store.updateColor(QStringLiteral("colorset-2"));
    EXPECT_EQ(picker->greetingLabel()->text(), "Hei, Barn 2!");
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->alpha(), 0);

    loop.advance(0.71);  // the tile is in the middle: the plate starts below the screen
    ASSERT_TRUE(picker->personalBackground());
    const auto plate = picker->personalBackground();
    // The plate covers the whole 1024×768 pad screen in model coordinates, while its presented
    // frame is still moved down.
    EXPECT_EQ(plate->frame(), QRectF(0, 0, 1024, 768));
    EXPECT_EQ(plate->backgroundColor(), Tools::getThemeMainColor());
    // The plate sits at z -1 and the tile row at z 1, so the chosen photo stays in front of the
    // plate as it slides up.
    EXPECT_DOUBLE_EQ(plate->layer()->zPosition(), -1);
    EXPECT_DOUBLE_EQ(picker->userProfilesCollectionView()->layer()->zPosition(), 1);
    // A presented y of 768, the screen height, puts the plate's top edge exactly at the bottom of
    // the screen.
    EXPECT_DOUBLE_EQ(plate->presentationFrame().y(), 768);
    loop.advance(0.41);
    // At 1.12 s after the tap the slide is done.
    EXPECT_DOUBLE_EQ(plate->presentationFrame().y(), 0);
    EXPECT_EQ(picker->view()->backgroundColor(), Tools::getThemeMainColor());
    EXPECT_DOUBLE_EQ(picker->greetingLabel()->layer()->presentation()->opacity(), 1);
    EXPECT_DOUBLE_EQ(picker->birthdayBackgroundImageView()->alpha(), 0);
    saveSnapshot(QStringLiteral("greeting-by-name"));

    // The hand-over falls between 2.57 s and 2.67 s after the tap (1.12 + 1.45 and 1.12 + 1.55).
    loop.advance(1.45);
    EXPECT_FALSE(presented());
    loop.advance(0.1);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Ocean");
    // An ordinary child gets no birthday screen view.
    EXPECT_TRUE(screenViews().filter("Happy Birthday").isEmpty());
}

TEST_F(ProfilePickerIntro, ABirthdayChildGetsTheWishTheDecorationConfettiAndTheVideo)
{
    struct Case {
        int daysAgo;
        const char* greeting;
        const char* label;
    };
    // One case covers the birthday itself and one covers three days after it. Each label is both
    // the trace name and the last part of the expected analytics event, such as "Profiles/Happy
    // Birthday/3".
    for (const Case& c : {Case{0, "Gratulerer med\n dagen, Ada!", "0"},
                          Case{3, "Gratulerer Ada!\n Du har hatt bursdag!", "3"}}) {
        SCOPED_TRACE(c.label);
        // Each pass starts from cleared shared state, so the first pass's child, events and picker
        // cannot leak into the second.
        resetShared();
        addProfiles(1);
        // The birthday child is stored after one plain profile, which is why the tap below aims at
        // the second photo.
        addBirthdayChild(QStringLiteral("Ada"), c.daysAgo);
        show(true);
        letTilesEnter();
        tap(QStringLiteral("Profil 2"));
        EXPECT_EQ(picker->greetingLabel()->text(), c.greeting);
        // This is the same 1.11 s point at which an ordinary plate has fully risen.
        loop.advance(0.7 + 0.41);
        EXPECT_EQ(screenViews().filter("Happy Birthday"), QStringList{"Happy Birthday"});
        EXPECT_EQ(analyticsEvents().filter("Happy Birthday"), QStringList{QStringLiteral("Profiles/Happy Birthday/%1").arg(c.label)});
        const auto background = picker->birthdayBackgroundImageView();
        EXPECT_DOUBLE_EQ(background->alpha(), 1);
        // A template image takes its colour from the tint, here the theme's secondary colour.
        EXPECT_TRUE(background->image().isTemplate());
        EXPECT_EQ(background->tintColor(), Tools::getThemeSecondaryColor());

        // Confetti from half a screen above, directly above the row of tiles.
        const auto confetti = picker->birthdayEmitterLayer();
        ASSERT_TRUE(confetti);
        // x = 512 is half of the 1024-point width and y = -384 is minus half of the 768-point
        // height.
        EXPECT_EQ(confetti->emitterPosition(), QPointF(512, -384));
        EXPECT_DOUBLE_EQ(confetti->zPosition(), 4);
        const auto& sublayers = picker->view()->layer()->sublayers();
        // The confetti must be the sublayer directly after the tile row's layer. The two asserts
        // guard the iterator before it is dereferenced.
        const auto row = std::find(sublayers.begin(), sublayers.end(), picker->userProfilesCollectionView()->layer());
        ASSERT_NE(row, sublayers.end());
        ASSERT_NE(row + 1, sublayers.end());
        EXPECT_EQ(*(row + 1), confetti);
        if (c.daysAgo == 0)
            saveSnapshot(QStringLiteral("birthday-greeting"));

        // The timing is the same 1.45–1.55 s window as the ordinary greeting, but the birthday
        // scene comes up instead.
        loop.advance(1.45);
        EXPECT_FALSE(presented());
        loop.advance(0.1);
        ASSERT_TRUE(presented());
        EXPECT_EQ(presented()->sceneId(), "birthday") << "the video instead of the main screen";
        EXPECT_EQ(presented()->modalPresentationStyle(), platform::ui::ModalPresentationStyle::FullScreen);
        EXPECT_FALSE(presented()->isBeingPresented()) << "without animation";
        // The picker and window are released so that the next case's show builds new ones.
        picker.reset();
        window.reset();
    }
}
