// The image view's cross-dissolve on the test clock, seen in rendered pixels, and the motion
// effects views keep.

#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"

#include <QCoreApplication>

using namespace platform::ui;

namespace {

class CrossDissolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The black background shows through wherever no picture covers the window during a
        // dissolve.
        window = std::make_shared<Window>(QSizeF(40, 40));
        window->setBackgroundColor(Qt::black);
        view = std::make_shared<ImageView>(QRectF(0, 0, 40, 40));
        window->addSubview(view);
    }
    // Animations are a process-wide switch, and one test turns them off, so they are turned back
    // on after each test.
    void TearDown() override { View::setAnimationsEnabled(true); }

    // The colour in the middle of the rendered window.
    QColor middle() { return Renderer::renderWindow(*window, 1.0).pixelColor(20, 20); }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<ImageView> view;
    // Opaque solid colours, so a halfway blend of the two reads as about 128 red and 128 blue.
    const Image red = Image::solidColor(Qt::red, QSizeF(10, 10));
    const Image blue = Image::solidColor(Qt::blue, QSizeF(10, 10));
};

} // namespace

TEST_F(CrossDissolveTest, TheNewPictureComesInOverTheDurationAndTheCompletionRunsOnce)
{
    view->setImage(red);
    int completions = 0;
    bool finished = false;
    // A 0.6 s dissolve on the fixture's loop clock; the completion receives whether the dissolve
    // ran to its end.
    view->crossDissolveToImage(blue, 0.6, [&](bool done) { ++completions; finished = done; });

    EXPECT_EQ(view->image(), blue) << "the model value changes at once";
    EXPECT_TRUE(view->isCrossDissolving());
    EXPECT_EQ(view->crossDissolveFromImage(), red);
    EXPECT_EQ(middle(), QColor(Qt::red)) << "nothing of the new picture yet";

    // At 0.3 of the 0.6 s duration the eased progress is 0.5, since an ease-in-out curve passes
    // its midpoint at half time.
    loop.advance(0.3);
    EXPECT_NEAR(view->crossDissolveProgress(), 0.5, 0.01) << "halfway, eased in and out";
    const QColor half = middle();
    EXPECT_NEAR(half.red(), 128, 3);
    EXPECT_NEAR(half.blue(), 128, 3) << "an opaque picture covers the old one: no dip to the background";

    // 0.3 + 0.31 = 0.61 s, just past the 0.6 s duration.
    loop.advance(0.31);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(view->isCrossDissolving());
    EXPECT_TRUE(view->crossDissolveFromImage().isNull());
    EXPECT_EQ(view->crossDissolveProgress(), 1);
    EXPECT_EQ(middle(), QColor(Qt::blue));
    // Another second passes without calling the completion again.
    loop.advance(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(CrossDissolveTest, FromNothingThePictureFadesInAndToNothingTheOldOneFadesOut)
{
    // From no picture the new one fades in over the black background, so halfway the blue channel
    // is about 128.
    view->crossDissolveToImage(blue, 1.0);
    loop.advance(0.5);
    EXPECT_NEAR(middle().blue(), 128, 3);
    loop.advance(0.6);
    EXPECT_EQ(middle(), QColor(Qt::blue));

    // Dissolving to a null picture fades the old one out, ending on the window's black.
    view->crossDissolveToImage(Image(), 1.0);
    loop.advance(0.5);
    EXPECT_NEAR(middle().blue(), 128, 3);
    loop.advance(0.6);
    EXPECT_EQ(middle(), QColor(Qt::black));
}

TEST_F(CrossDissolveTest, ASecondDissolveOrSetImageCutsTheRunningOneShort)
{
    view->setImage(red);
    std::vector<bool> first;
    view->crossDissolveToImage(blue, 1.0, [&](bool done) { first.push_back(done); });
    loop.advance(0.5);
    std::vector<bool> second;
    // Starting a second dissolve halfway through ends the first with false; that call is posted,
    // not made inline, hence drainPosted.
    view->crossDissolveToImage(red, 1.0, [&](bool done) { second.push_back(done); });
    loop.drainPosted();
    EXPECT_EQ(first, std::vector<bool>{false}) << "told on the next turn";
    EXPECT_TRUE(view->isCrossDissolving()) << "the new dissolve runs on";
    // The new dissolve starts its progress again from zero.
    EXPECT_LT(view->crossDissolveProgress(), 0.01);

    // A plain setImage during a dissolve ends it, reports false, and shows the new picture at
    // once.
    view->setImage(blue);
    loop.drainPosted();
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_FALSE(view->isCrossDissolving());
    EXPECT_EQ(middle(), QColor(Qt::blue));
    // More time passes without firing either completion a second time.
    loop.advance(2);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(CrossDissolveTest, WithoutTimeOrAnimationsThePictureChangesAtOnce)
{
    // A zero duration with animations on and a nonzero duration with animations off must both swap
    // the picture at once.
    for (const bool animationsOn : {true, false}) {
        SCOPED_TRACE(animationsOn);
        View::setAnimationsEnabled(animationsOn);
        view->setImage(red);
        int completions = 0;
        // A done of false adds 100, so a final count of 1 proves exactly one call, made with true.
        view->crossDissolveToImage(blue, animationsOn ? 0 : 0.6, [&](bool done) { completions += done ? 1 : 100; });
        EXPECT_FALSE(view->isCrossDissolving());
        EXPECT_EQ(middle(), QColor(Qt::blue));
        EXPECT_EQ(completions, 0) << "told on the next turn, not inside the call";
        loop.drainPosted();
        EXPECT_EQ(completions, 1);
    }
}

TEST(MotionEffectTest, AViewKeepsItsEffectsWhichMoveNothingWithoutTilt)
{
    // A frame at (10, 20) sized 100 x 50 puts the centre at (60, 45).
    auto view = std::make_shared<View>(QRectF(10, 20, 100, 50));
    auto horizontal = InterpolatingMotionEffect::make("center.x", MotionEffectType::TiltAlongHorizontalAxis, -25, 25);
    auto vertical = InterpolatingMotionEffect::make("center.y", MotionEffectType::TiltAlongVerticalAxis, -10, 10);
    view->addMotionEffect(horizontal);
    view->addMotionEffect(vertical);
    // Adding the same effect again and adding null both leave the list unchanged.
    view->addMotionEffect(horizontal);
    view->addMotionEffect(nullptr);

    ASSERT_EQ(view->motionEffects().size(), 2u) << "no duplicates, no nulls";
    const auto& first = *view->motionEffects()[0];
    EXPECT_EQ(first.keyPath(), QStringLiteral("center.x"));
    EXPECT_EQ(first.type(), MotionEffectType::TiltAlongHorizontalAxis);
    EXPECT_EQ(first.minimumRelativeValue(), -25);
    EXPECT_EQ(first.maximumRelativeValue(), 25);
    EXPECT_EQ(view->motionEffects()[1]->type(), MotionEffectType::TiltAlongVerticalAxis);
    EXPECT_EQ(view->center(), QPointF(60, 45)) << "no tilt here";

    struct Case {
        double offset, value;
    };
    // The offset maps linearly onto -10..10 and is clamped: 0.5 gives -10 + 0.75 x 20 = 5, 3 gives
    // the maximum 10, and -3 the minimum -10.
    for (const Case c : {Case{-1, -10}, Case{0, 0}, Case{0.5, 5}, Case{1, 10}, Case{3, 10}, Case{-3, -10}})
        EXPECT_DOUBLE_EQ(vertical->relativeValueForViewerOffset(c.offset), c.value) << c.offset;

    // Removing by the same pointer leaves only the vertical effect.
    view->removeMotionEffect(horizontal);
    ASSERT_EQ(view->motionEffects().size(), 1u);
    EXPECT_EQ(view->motionEffects()[0], vertical);
}
