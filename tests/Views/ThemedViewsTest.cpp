// The themed views: colours and pictures from the current profile at every repaint, the icon
// insets of the round buttons, and leaving the notification centre when they go.

#include "Views/BackgroundImageView.h"
#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "Views/UIImageViewWithTintColor.h"
#include "ViewsTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::ui;
using viewstest::ViewsTest;

namespace {

class ThemedViewsTest : public ViewsTest {
protected:
    // Counts registrations in the default notification centre. The tests use it to prove that
    // views remove themselves when destroyed.
    static std::size_t observations() { return platform::NotificationCenter::defaultCenter().observationCount(); }

    // A birthday today for the current child, so the birthday theme overrides the chosen one.
    void birthdayToday()
    {
        // The clock is fixed before the birthday is stored, so the birthday check compares against
        // a known day rather than the real one.
        loop.setNow(QDateTime(QDate(2026, 3, 14), QTime(12, 0)));
        store().updateBirthdayWithDay(13, 2);
    }

    // A solid, opaque colour, so rendered pixels can be compared exactly, as the snapshot check
    // for the round button does.
    static Image icon(const QSizeF& size) { return Image::solidColor(QColor(200, 30, 30), size); }
};

} // namespace

TEST_F(ThemedViewsTest, ABackgroundViewPaintsMainOrSecondaryAndFollowsTheTheme)
{
    // Chosen before construction, because each view reads the current profile's colours when it is
    // made.
    chooseColors(QStringLiteral("colorset-2"));
    auto plain = std::make_shared<BackgroundView>();
    auto secondary = std::make_shared<BackgroundView>();
    secondary->setSecondaryColor();
    auto lightSensitive = std::make_shared<BackgroundView>();
    lightSensitive->setLightColorSensitive();
    EXPECT_EQ(plain->backgroundColor(), mainOf(QStringLiteral("colorset-2")));
    EXPECT_EQ(secondary->backgroundColor(), secondaryOf(QStringLiteral("colorset-2")));
    // In a dark set, the light-sensitive view keeps the main colour.
    EXPECT_EQ(lightSensitive->backgroundColor(), mainOf(QStringLiteral("colorset-2"))) << "colorset-2 is dark";

    chooseColors(QStringLiteral("colorset-4"));  // a light set
    // Choosing a set only changes the profile. Views repaint on the theme-changed notice and not
    // before.
    EXPECT_EQ(plain->backgroundColor(), mainOf(QStringLiteral("colorset-2"))) << "nothing repaints before the notice";
    postThemeChanged();
    EXPECT_EQ(plain->backgroundColor(), mainOf(QStringLiteral("colorset-4")));
    EXPECT_EQ(secondary->backgroundColor(), secondaryOf(QStringLiteral("colorset-4")));
    // In a light set, the light-sensitive view moves to the secondary colour so it stays distinct.
    EXPECT_EQ(lightSensitive->backgroundColor(), secondaryOf(QStringLiteral("colorset-4")))
        << "a light set turns a light-sensitive view to the secondary colour";

    // Unsetting repaints at once from the current theme, without waiting for a notice.
    secondary->unsetSecondaryColor();
    EXPECT_EQ(secondary->backgroundColor(), mainOf(QStringLiteral("colorset-4")));
}

TEST_F(ThemedViewsTest, ViewsThatGoAwayStopListeningAtOnce)
{
    // The bundle's picture cache listens (for memory warnings) from its first picture on.
    Image::named(QStringLiteral("theme_clouds_sun"));
    // Taken after the picture cache has started listening, so its own registration is already in
    // the baseline.
    const std::size_t before = observations();
    {
        auto background = std::make_shared<BackgroundView>(QRectF(0, 0, 10, 10));
        // A second registration call for the same view must not add a second observation.
        background->addObserver();  // as views made in code do; still one observation
        auto picture = std::make_shared<BackgroundImageView>();
        auto button = std::make_shared<ButtonWithBackground>();
        auto tinted = std::make_shared<UIImageViewWithTintColor>(icon(QSizeF(10, 10)));
        // Four views give four observations; the repeated call on the background view adds none.
        EXPECT_EQ(observations(), before + 4);
        // Posted while the views are alive, so each one takes a repaint before going away.
        postThemeChanged();
    }
    // The block has released the last shared pointer to each view, and their destructors have
    // taken every registration back out.
    EXPECT_EQ(observations(), before);
    postThemeChanged();  // reaches nothing that is gone (a crash or a sanitizer report otherwise)
}

TEST_F(ThemedViewsTest, TheBackgroundPictureFollowsTheThemeAndTheBirthday)
{
    // The second argument picks the background theme as well as the colour set.
    chooseColors(QStringLiteral("colorset-3"), QStringLiteral("theme_clouds"));
    auto background = std::make_shared<BackgroundImageView>(QRectF(0, 0, 1024, 768));
    // Layout gives both picture views the full bounds checked below.
    background->layoutIfNeeded();
    EXPECT_EQ(background->lightImageView()->frame(), background->bounds());
    EXPECT_EQ(background->actualImageView()->frame(), background->bounds());
    // The extra picture is the first subview, so it is drawn under the tinted background picture.
    EXPECT_EQ(background->subviews().front(), background->lightImageView()) << "the extra picture lies below";
    EXPECT_EQ(background->lightImageView()->image(), Image::named(QStringLiteral("theme_clouds_sun")));
    // The background is shown as a template image, so only its shape is used and the view's tint,
    // the secondary colour, paints it.
    EXPECT_EQ(background->actualImageView()->image(), Image::named(QStringLiteral("theme_clouds_background")).templateImage());
    EXPECT_EQ(background->actualImageView()->tintColor(), secondaryOf(QStringLiteral("colorset-3")));

    // A row of two elements has no extra picture.
    chooseColors(QStringLiteral("colorset-6"), QStringLiteral("theme_jungle"));
    postThemeChanged();
    // With no extra picture for this theme, the light picture view is cleared rather than keeping
    // the previous theme's one.
    EXPECT_TRUE(background->lightImageView()->image().isNull());
    EXPECT_EQ(background->actualImageView()->image(), Image::named(QStringLiteral("theme_jungle_background")).templateImage());
    EXPECT_EQ(background->actualImageView()->tintColor(), secondaryOf(QStringLiteral("colorset-6")));

    // The birthday picture replaces the chosen theme and its extra picture while it lasts.
    chooseColors(QStringLiteral("colorset-6"), QStringLiteral("theme_clouds"));
    // The birthday is set after the theme, and it still wins once the notice is posted.
    birthdayToday();
    postThemeChanged();
    EXPECT_TRUE(background->lightImageView()->image().isNull());
    EXPECT_EQ(background->actualImageView()->image(),
              Image::named(QStringLiteral("theme_birthday_background")).templateImage());

    // The clock moves on past the birthday. Without choosing the theme again, the next notice
    // restores both of its pictures.
    loop.setNow(QDateTime(QDate(2026, 3, 30), QTime(12, 0)));
    postThemeChanged();
    EXPECT_EQ(background->lightImageView()->image(), Image::named(QStringLiteral("theme_clouds_sun")));
    EXPECT_EQ(background->actualImageView()->image(), Image::named(QStringLiteral("theme_clouds_background")).templateImage());
}

TEST_F(ThemedViewsTest, TheIconsProportionsGiveTheButtonsInsets)
{
    struct Case {
        QSizeF icon;
        QMarginsF insets;  // left, top, right, bottom
    };
    // The expected insets, worked through: a 40 × 40 icon gets 15 on every side; 60 × 30 gets 5
    // sideways and 10 vertically; 30 × 60 gets 20 sideways and 10 vertically; 41 × 40, with a
    // ratio of 1.025, gets 15 / 1.025 ≈ 14.63 sideways; an empty size gets all zeros.
    const Case cases[] = {
        {QSizeF(40, 40), QMarginsF(15, 15, 15, 15)},
        {QSizeF(60, 30), QMarginsF(5, 10, 5, 10)},
        {QSizeF(30, 60), QMarginsF(20, 10, 20, 10)},
        {QSizeF(41, 40), QMarginsF(15 / 1.025, 15, 15 / 1.025, 15)},  // nearly square counts as square
        {QSizeF(0, 0), QMarginsF()},                                  // no icon: no insets, never infinite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.icon.width() << " x " << c.icon.height());
        // An empty size means the button is built with a null Image, with no icon at all.
        const Image image = c.icon.isEmpty() ? Image() : icon(c.icon);
        // Designated initializers leave every other setup field at its default.
        auto button = std::make_shared<ButtonWithBackground>(ButtonWithBackground::Setup {.icon = image});
        const QMarginsF insets = button->contentEdgeInsets();
        EXPECT_DOUBLE_EQ(insets.left(), c.insets.left());
        EXPECT_DOUBLE_EQ(insets.top(), c.insets.top());
        EXPECT_DOUBLE_EQ(insets.right(), c.insets.right());
        EXPECT_DOUBLE_EQ(insets.bottom(), c.insets.bottom());

        // Tinting the icon keeps its proportions, so the insets stay.
        button->setImageViewWithTintColor(Qt::green);
        EXPECT_DOUBLE_EQ(button->contentEdgeInsets().left(), c.insets.left());
    }
}

TEST_F(ThemedViewsTest, RoundButtonsPaintTheDiscAndIconFromTheThemeUntilGivenAFixedTint)
{
    chooseColors(QStringLiteral("colorset-2"));
    // Only this button gets a 60 × 60 frame, because it is the one rendered later.
    auto plain = std::make_shared<ButtonWithBackground>(ButtonWithBackground::Setup {.icon = icon(QSizeF(40, 40))},
                                                        QRectF(0, 0, 60, 60));
    auto colored = std::make_shared<ButtonWithBackground>(
        ButtonWithBackground::Setup {.icon = icon(QSizeF(40, 40)), .shouldColorImage = true});
    auto darker = std::make_shared<ButtonWithBackground>(
        ButtonWithBackground::Setup {.icon = icon(QSizeF(40, 40)), .shouldDisplayDarkerColor = true});
    auto fixed = std::make_shared<ButtonWithBackground>(ButtonWithBackground::Setup {.icon = icon(QSizeF(40, 40))});
    fixed->setNewTintColor(Qt::white);

    const QColor secondary2 = secondaryOf(QStringLiteral("colorset-2"));
    // The disc is a template tinted in the secondary colour, and the highlighted state uses the
    // very same image.
    EXPECT_TRUE(plain->backgroundImage().isTemplate());
    EXPECT_EQ(plain->backgroundImage(ControlState::Highlighted), plain->backgroundImage());
    EXPECT_EQ(plain->tintColor(), secondary2);
    EXPECT_FALSE(plain->currentImage().isTemplate()) << "the icon stays as it is";
    // When the image is coloured, the disc takes the main colour and the icon, turned into a
    // template, takes the secondary colour through its image view.
    EXPECT_EQ(colored->tintColor(), mainOf(QStringLiteral("colorset-2")));
    EXPECT_TRUE(colored->currentImage().isTemplate());
    EXPECT_EQ(colored->imageView()->tintColor(), secondary2);
    // The darker variant passes the secondary colour through getDarkerColor.
    EXPECT_EQ(darker->tintColor(), Tools::getDarkerColor(secondary2));

    // Each set is chosen and then announced. The themed buttons follow it, while the fixed one
    // keeps white and a visible disc.
    for (const char* set : {"colorset-3", "colorset-9"}) {
        chooseColors(QString::fromLatin1(set));
        postThemeChanged();
        EXPECT_EQ(plain->tintColor(), secondaryOf(QString::fromLatin1(set)));
        EXPECT_EQ(colored->imageView()->tintColor(), secondaryOf(QString::fromLatin1(set)));
        EXPECT_EQ(fixed->tintColor(), QColor(Qt::white)) << "a fixed tint survives every theme change";
        EXPECT_TRUE(fixed->isBackgroundVisible());
    }

    // No disc, same icon; the disc keeps its absence through theme changes.
    plain->setBackgroundVisible(false);
    postThemeChanged();
    // A hidden disc shows up as a tint with zero alpha, and that survives the notice.
    EXPECT_EQ(plain->tintColor().alpha(), 0);
    EXPECT_FALSE(plain->currentImage().isNull());
    // Added to the window before the snapshot is taken.
    window->addSubview(plain);
    const QImage shown = Renderer::snapshot(*plain, 1.0);
    // The middle of the 60-point button shows the icon's exact colour. A point 3 in from the left
    // edge, where the disc would be, is transparent.
    EXPECT_EQ(shown.pixelColor(30, 30), QColor(200, 30, 30)) << "the icon shows";
    EXPECT_EQ(shown.pixelColor(3, 30).alpha(), 0) << "the disc does not";

    plain->setBigBackground();
    // The big background replaces the disc image with a 175-point square.
    EXPECT_EQ(plain->backgroundImage().size(), QSizeF(175, 175));
}

TEST_F(ThemedViewsTest, APressedButtonShowsItsOverlayUntilTheTouchEndsAnyWay)
{
    auto button = std::make_shared<ButtonWithBackground>(ButtonWithBackground::Setup {.icon = icon(QSizeF(30, 30))},
                                                         QRectF(100, 100, 60, 60));
    window->addSubview(button);
    window->layoutIfNeeded();
    // The overlay spans the button and takes no touches, so presses still reach the button
    // underneath.
    auto overlay = button->overlay();
    EXPECT_EQ(overlay->frame(), button->bounds());
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    EXPECT_EQ(overlay->alpha(), 0.3);
    EXPECT_EQ(overlay->tintColor(), QColor(Qt::black));
    // Above the disc, below the icon.
    const auto& layers = button->subviews();
    // Gives a view's index among the subviews, or the count if the view is absent, which would
    // break the ordering checks.
    const auto at = [&](const std::shared_ptr<View>& view) { return std::find(layers.begin(), layers.end(), view) - layers.begin(); };
    EXPECT_LT(at(button->backgroundImageView()), at(overlay));
    EXPECT_LT(at(overlay), at(button->imageView()));

    // The middle of the button's frame, which runs from 100 to 160 on each axis.
    const QPointF centre(130, 130);
    input->down(1, centre);
    EXPECT_FALSE(overlay->isHidden());
    input->up(1);
    EXPECT_TRUE(overlay->isHidden()) << "up inside";

    input->down(1, centre);
    // The touch leaves the button before lifting, and the overlay must still go away.
    input->move(1, QPointF(400, 380));
    input->up(1);
    EXPECT_TRUE(overlay->isHidden()) << "up outside";

    input->down(1, centre);
    // A cancelled touch clears the overlay just as a lifted one does.
    input->cancel(1);
    EXPECT_TRUE(overlay->isHidden()) << "cancelled";
}

TEST_F(ThemedViewsTest, ATintedImageViewDrawsAnyPictureInTheSecondaryColour)
{
    chooseColors(QStringLiteral("colorset-2"));
    // A plain picture given at construction is turned into a template.
    auto made = std::make_shared<UIImageViewWithTintColor>(icon(QSizeF(8, 8)));
    EXPECT_TRUE(made->image().isTemplate());
    EXPECT_EQ(made->tintColor(), secondaryOf(QStringLiteral("colorset-2")));
    // The red icon is drawn entirely in the tint, so its centre pixel is the secondary colour.
    EXPECT_EQ(Renderer::snapshot(*made, 1.0).pixelColor(4, 4), secondaryOf(QStringLiteral("colorset-2")));

    auto empty = std::make_shared<UIImageViewWithTintColor>(QRectF(0, 0, 8, 8));
    // A null image stays null; only a real picture becomes a template.
    empty->setImage(Image());
    EXPECT_TRUE(empty->image().isNull());
    empty->setImage(icon(QSizeF(8, 8)));
    EXPECT_TRUE(empty->image().isTemplate());

    chooseColors(QStringLiteral("colorset-7"));
    // Both views, however they were made, follow the notice to the new set.
    postThemeChanged();
    EXPECT_EQ(made->tintColor(), secondaryOf(QStringLiteral("colorset-7")));
    EXPECT_EQ(empty->tintColor(), secondaryOf(QStringLiteral("colorset-7")));
}
