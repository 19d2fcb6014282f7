// The screen base's loader on the test clock: place, size, turning, stopping, and a screen that
// goes away while it turns or fades.

#include "CommonViewControllerTestSupport.h"

#include "platform/ui/window/Renderer.h"

#include <QDir>

#include <cmath>

#include "model/QtPrinters.h"  // readable Qt values in failure messages

using platform::Device;

namespace {

// The head's turn as shown now, in degrees within (-180, 180].
double shownTurnDegrees(const platform::ui::View& head)
{
    // Reads the presentation layer, so the angle is the one on screen at the test clock's current
    // time. For a pure rotation, m11 is cos and m12 is sin; for example, 135° gives m11 ≈ -0.707
    // and m12 ≈ 0.707, and atan2 returns 135.
    const QTransform t = head.layer()->presentation()->transform();
    return std::atan2(t.m12(), t.m11()) * 180 / M_PI;
}

// Reads the view's own transform, the value an animation ends on, not the value shown while it
// runs.
double modelTurnDegrees(const platform::ui::View& head)
{
    const QTransform t = head.transform();
    return std::atan2(t.m12(), t.m11()) * 180 / M_PI;
}

// Runs every test on the pad, where the loader's side is 130.
class LoaderTest : public ScreenBaseTest {
protected:
    platform::ScopedDevice device {Device::pad()};
};

} // namespace

// Each device gets a fresh screen, so the size is worked out under that device.
TEST(LoaderSize, ThePadsAndThePhonesSquare)
{
    struct Case {
        const char* device;
        double side;
    };
    for (const Case& c : {Case{"pad", 130}, Case{"phone-736", 93}, Case{"phone-667", 80}, Case{"phone-568", 80},
                          Case{"phone-480", 80}}) {
        SCOPED_TRACE(c.device);
        platform::ScopedDevice device(*Device::fromName(c.device));
        auto screen = std::make_shared<RecordingScreen>();
        // Loads the screen's view before the loader's sizes are read.
        screen->view();
        EXPECT_EQ(screen->getLoaderSize(), QSizeF(c.side, c.side));
        EXPECT_EQ(screen->loaderView()->frame(), QRectF(0, 0, c.side, c.side));
        EXPECT_EQ(screen->loaderViewHead()->frame(), QRectF(0, 0, c.side, c.side));
    }
}

TEST_F(LoaderTest, StartedItLiesCentredAboveTheScreenAndTurnsOnceASecond)
{
    auto screen = showRoot();
    const auto loader = screen->loaderView();
    const auto head = screen->loaderViewHead();
    // The order matters: the head is the last subview, so it is drawn over the eyes.
    ASSERT_EQ(loader->subviews().size(), 2u) << "eyes, then the head over them";
    EXPECT_EQ(loader->subviews().back(), head);
    EXPECT_EQ(loader->subviews().front()->center(), QPointF(65, 65)) << "the eyes sit in the middle";

    screen->startActivityIndicator();
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(loader->superview(), screen->view().get());
    EXPECT_EQ(screen->view()->subviews().back(), loader);
    // Centred in the pad's 1024 by 768 window: (1024 - 130) / 2 = 447 and (768 - 130) / 2 = 319.
    EXPECT_EQ(loader->frame(), QRectF(447, 319, 130, 130));
    EXPECT_EQ(loader->layer()->zPosition(), 500);
    EXPECT_FALSE(loader->isUserInteractionEnabled()) << "the screen below stays usable";

    screen->startActivityIndicator();  // a second start adds no second turning
    // A turn is four 0.25 s quarters of 90°. At 0.125 s a linear pace would give 45°, so an angle
    // below 45° shows that the first quarter eases in.
    loop.advance(0.125);
    EXPECT_GT(shownTurnDegrees(*head), 0);
    EXPECT_LT(shownTurnDegrees(*head), 45) << "the first quarter speeds up";
    loop.advance(0.25);  // 0.375 s: half-way through the second, even quarter
    EXPECT_NEAR(shownTurnDegrees(*head), 135, 0.5);
    loop.advance(0.25);  // 0.625 s
    // 0.625 s is half-way through the third quarter: 180 + 45 = 225°, which atan2 reports as -135,
    // hence the abs.
    EXPECT_NEAR(std::abs(shownTurnDegrees(*head)), 135, 0.5) << "the third quarter runs forwards through 180";
    loop.advance(0.5);  // 1.125 s: one turn and a half quarter
    // 360 + 45 wraps to 45 exactly, so only the very first quarter eases in and the second turn
    // runs at a linear pace.
    EXPECT_NEAR(shownTurnDegrees(*head), 45, 0.5);
}

// The stop comes mid-quarter at 1.125 s. The running quarter finishes at 1.25 s (450°), and one
// last quarter follows.
TEST_F(LoaderTest, AStopEndsWithOneSlowerQuarterTurnWhileTheLoaderFadesOut)
{
    auto screen = showRoot();
    const auto loader = screen->loaderView();
    const auto head = screen->loaderViewHead();
    screen->startActivityIndicator();
    loop.advance(1.125);

    screen->stopActivityIndicator();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->animating());
    // The model alpha drops to 0 at once, while the presentation opacity is still above 0 during
    // the fade.
    EXPECT_EQ(loader->alpha(), 0) << "fading out";
    loop.advance(0.125);  // 1.25 s: the quarter under way ends, the last one starts
    EXPECT_GT(loader->layer()->presentation()->opacity(), 0);
    EXPECT_EQ(loader->superview(), screen->view().get());
    loop.advance(0.0625);  // a quarter of the last quarter turn, slowing down: past the linear pace
    // 0.0625 s is a quarter of the last quarter's time. A linear pace would give 90 + 22.5°, so
    // anything beyond that shows the ease-out.
    EXPECT_GT(shownTurnDegrees(*head), 90 + 22.5 + 1);
    loop.advance(0.0626);  // 0.25 s after the stop
    // The loader leaves the screen when the fade ends and gets alpha 1 back, even though the
    // head's last quarter may still be turning.
    EXPECT_EQ(loader->superview(), nullptr);
    EXPECT_EQ(loader->alpha(), 1);
    loop.advance(1);
    // Six quarters make 540°, which atan2 reports as ±180, hence the abs.
    EXPECT_NEAR(std::abs(modelTurnDegrees(*head)), 180, 0.01) << "at rest after six quarter turns";
    EXPECT_FALSE(head->layer()->hasRunningAnimations());
}

TEST_F(LoaderTest, AGivenFrameIsKeptAndTheTintReachesBothPictures)
{
    auto screen = showRoot();
    screen->setLoaderFrame(QRectF(10, 20, 60, 60));
    EXPECT_TRUE(screen->isLoaderHasCustomFrame());
    screen->startActivityIndicator();
    // The custom frame replaces the centred 130 by 130 frame.
    EXPECT_EQ(screen->loaderView()->frame(), QRectF(10, 20, 60, 60));

    screen->setLoadertintColor(Qt::red);
    for (const auto& picture : screen->loaderView()->subviews())
        EXPECT_EQ(picture->tintColor(), QColor(Qt::red));
}

TEST_F(LoaderTest, AScreenThatGoesAwayTakesItsLoaderOutAtOnce)
{
    // Covers removal both mid-turn and mid-fade; in each case the loader is gone at once, not when
    // its animation would end.
    for (const bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "fading" : "turning");
        auto screen = showRoot();
        const auto loader = screen->loaderView();
        screen->startActivityIndicator();
        loop.advance(0.3);
        if (fading)
            screen->stopActivityIndicator();
        // Kept so the test can check later that nothing puts the loader back into the former view.
        const auto formerView = screen->view();
        window->setRootScreen(nullptr);
        // The weak pointer proves that no animation or callback still holds the screen.
        std::weak_ptr<RecordingScreen> gone = screen;
        screen.reset();
        ASSERT_TRUE(gone.expired());
        EXPECT_EQ(loader->superview(), nullptr);
        EXPECT_EQ(loader->alpha(), 1);
        EXPECT_FALSE(loader->layer()->hasRunningAnimations());
        loop.advance(2);
        EXPECT_EQ(loader->superview(), nullptr);
        EXPECT_EQ(std::count(formerView->subviews().begin(), formerView->subviews().end(), loader), 0);
    }
}

TEST_F(LoaderTest, SnapshotOfTheTurningLoader)
{
    auto screen = showRoot();
    screen->startActivityIndicator();
    // 0.4 s lies in the second, linear quarter.
    loop.advance(0.4);
    // mkpath creates the folder relative to the working directory when it is absent.
    QDir().mkpath(QStringLiteral("screens"));
    EXPECT_TRUE(platform::ui::Renderer::writePng(platform::ui::Renderer::renderWindow(*window, 1),
                                                 QStringLiteral("screens/loader-pad.png")));
}
