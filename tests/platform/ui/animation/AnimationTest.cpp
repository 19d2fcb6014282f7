/*
 * Drives view and layer animations with a TestLoop whose clock moves only when a test advances it,
 * so values can be checked at exact times. The tests rest on two values per property: the model
 * value, which a setter changes at once, and the presentation value, which follows running
 * animations. Block, delayed, spring and keyframe animations, key-path layer animations, layer
 * speed, repeats and transform interpolation are each checked with expected numbers worked out
 * from that split. The fixture turns animations back on after every test, because one test
 * switches them off globally.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/animation/Animation.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Window.h"

#include <QPainterPath>

#include <cmath>

using namespace platform::ui;

namespace {

// A panel whose child's width follows a named constraint, as screens lay out their subviews.
class Panel : public View {
public:
    Panel() : View(QRectF(0, 0, 400, 100))
    {
        bar = std::make_shared<View>();
        addSubview(bar);
        width = LayoutConstraint::make("barWidth", 20);
        addConstraint(width);
    }
    // The bar's width is read from the constraint on each layout pass. So a layoutIfNeeded inside
    // an animation block is what turns a constraint change into an animated frame change.
    void layoutSubviews() override { bar->setFrame(QRectF(0, 0, width->constant(), 10)); }

    std::shared_ptr<View> bar;
    std::shared_ptr<LayoutConstraint> width;
};

// Linear interpolation for expected values; mix(20, 220, 0.5) is 120.
double mix(double from, double to, double fraction)
{
    return from + (to - from) * fraction;
}

class AnimationTest : public ::testing::Test {
protected:
    // The switch is global static state. Restoring it here keeps a test that stops part way from
    // leaving animations off for later tests.
    void TearDown() override { View::setAnimationsEnabled(true); }
    TestLoop loop;
};

} // namespace

TEST_F(AnimationTest, FrameAlphaAndConstraintMoveByTheCurveAndCompleteOnce)
{
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    auto panel = std::make_shared<Panel>();
    window->addSubview(panel);
    auto box = std::make_shared<View>(QRectF(0, 0, 100, 100));
    window->addSubview(box);
    window->layoutIfNeeded();
    ASSERT_EQ(panel->bar->frame().width(), 20);

    int completions = 0;
    bool finishedFlag = false;
    // The constant changes outside the block, but the bar's frame only moves when the
    // layoutIfNeeded inside the block runs, which is why the change is animated.
    panel->width->setConstant(220);
    View::animate(0.5, 0, AnimationCurve::EaseOut, [&] {
        box->setFrame(QRectF(200, 100, 50, 50));
        box->setAlpha(0);
        panel->layoutIfNeeded();
    }, [&](bool finished) { ++completions; finishedFlag = finished; });

    EXPECT_EQ(box->frame(), QRectF(200, 100, 50, 50)) << "the model value is set at once";
    EXPECT_EQ(box->alpha(), 0);
    // presentationFrame is what is drawn. At time zero it still holds the old frame, while frame()
    // already holds the target.
    EXPECT_EQ(box->presentationFrame(), QRectF(0, 0, 100, 100)) << "what is shown has not moved yet";

    loop.advance(0.25);
    // After 0.25 s of 0.5 s the linear progress is 0.5. The ease-out curve maps that to f, and
    // every property changed in the block shares the same f.
    const double f = TimingFunction::easeOut().valueAt(0.5);
    const QRectF midway = box->presentationFrame();
    EXPECT_NEAR(midway.x(), mix(0, 200, f), 1e-4);
    EXPECT_NEAR(midway.width(), mix(100, 50, f), 1e-4);
    EXPECT_NEAR(box->layer()->presentation()->opacity(), mix(1, 0, f), 1e-6);
    EXPECT_NEAR(panel->bar->presentationFrame().width(), mix(20, 220, f), 1e-4);
    EXPECT_EQ(completions, 0);

    loop.advance(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_EQ(box->presentationFrame(), QRectF(200, 100, 50, 50));
    EXPECT_EQ(box->layer()->presentation()->opacity(), 0);
    EXPECT_EQ(panel->bar->presentationFrame().width(), 220);
    EXPECT_FALSE(box->layer()->hasRunningAnimations());
    // Running well past the end checks that the completion is not called a second time.
    loop.advance(1);
    EXPECT_EQ(completions, 1) << "the completion runs once";
}

TEST_F(AnimationTest, TheGlobalSwitchAndZeroDurationCompleteOnTheNextTurn)
{
    // Checks both ways of skipping an animation: the switch off with a real duration, and the
    // switch on with zero duration. In each case the value reaches the presentation at once and no
    // animation is added. The completion is posted, not called inline, and must receive true,
    // since false would add 100.
    for (const bool switchedOff : {true, false}) {
        View::setAnimationsEnabled(!switchedOff);
        auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
        int completions = 0;
        View::animate(switchedOff ? 0.5 : 0.0, 0, AnimationCurve::EaseOut, [&] { view->setAlpha(0.2); },
                      [&](bool finished) { completions += finished ? 1 : 100; });
        EXPECT_FALSE(view->layer()->hasAnimations());
        EXPECT_DOUBLE_EQ(view->layer()->presentation()->opacity(), 0.2);
        EXPECT_EQ(completions, 0) << "not inside the call";
        loop.drainPosted();
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(AnimationTest, AnInterruptedAnimationCompletesUnfinishedAndTheNextStartsWhereItWas)
{
    auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
    std::vector<bool> results;
    // Linear over 1 s from centre x 5 to 105, so after 0.5 s the presentation is at 55.
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setCenter(QPointF(105, 5)); },
                  [&](bool finished) { results.push_back(finished); });
    loop.advance(0.5);
    EXPECT_NEAR(view->layer()->presentation()->position().x(), 55, 1e-5);
    // The new animation starts from the presentation value 55, not the old model value, and heads
    // to 5 over 1 s. After 0.5 s that is 55 + (5 - 55) x 0.5 = 30. The interrupted animation
    // completes with false and the second with true.
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setCenter(QPointF(5, 5)); },
                  [&](bool finished) { results.push_back(finished); });
    EXPECT_NEAR(view->layer()->presentation()->position().x(), 55, 1e-5) << "no jump";
    loop.advance(0.5);
    EXPECT_NEAR(view->layer()->presentation()->position().x(), 30, 1e-5);
    loop.advance(0.5);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, HidingInsideABlockIsImmediate)
{
    auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
    View::animate(1.0, [&] {
        view->setHidden(true);
        view->setClipsToBounds(true);
    });
    // Hiding and clipping are not animated even inside a block, so no animation is added and the
    // presentation is hidden at once.
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_TRUE(view->layer()->presentation()->isHidden());
}

TEST_F(AnimationTest, ADelayShowsTheOldValueUntilItStarts)
{
    auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
    bool done = false;
    // Zero duration after a 0.3 s delay: opacity stays 1 at 0.2 s, then takes 0.5 at 0.3 s, when
    // the completion also runs.
    View::animate(0, 0.3, AnimationCurve::Linear, [&] { view->setAlpha(0.5); }, [&](bool) { done = true; });
    loop.advance(0.2);
    EXPECT_EQ(view->layer()->presentation()->opacity(), 1);
    EXPECT_FALSE(done);
    loop.advance(0.1);
    EXPECT_EQ(view->layer()->presentation()->opacity(), 0.5);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, SpringsOvershootAndSettleOnTheModelValue)
{
    auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
    bool done = false;
    View::animateWithSpring(1.0, 0, 0.3, 0, AnimationCurve::EaseInOut, [&] { view->setCenter(QPointF(105, 5)); },
                            [&](bool finished) { done = finished; });
    // Fifty steps of 0.02 s cover exactly 1 s. The largest x seen must pass 105, and the last must
    // equal it.
    double furthest = 0;
    for (int i = 0; i < 50; ++i) {
        loop.advance(0.02);
        furthest = std::max(furthest, view->layer()->presentation()->position().x());
    }
    EXPECT_GT(furthest, 105) << "a low damping ratio overshoots";
    EXPECT_TRUE(done);
    EXPECT_EQ(view->layer()->presentation()->position().x(), 105);
}

TEST_F(AnimationTest, KeyframesHoldBetweenTheirStepsAndCompleteAtTheEnd)
{
    auto front = std::make_shared<View>(QRectF(0, 0, 10, 10));
    bool done = false;
    // Keyframe start and length are fractions of the 0.8 s block. The fade runs from 0 to 0.2 s
    // and the scale from 0.2 to 0.4 s, yet the block still lasts the full 0.8 s.
    View::animateKeyframes(0.8, 0, [&] {
        View::addKeyframe(0, 0.25, [&] { front->setAlpha(0); });
        View::addKeyframe(0.25, 0.25, [&] { front->setTransform(scaleTransform(2, 2)); });
    }, [&](bool finished) { done = finished; });

    // At 0.1 s the fade is half done (opacity 0.5) and the scale has not begun. At 0.3 s the fade
    // is over and the scale is half done, 1 + (2 - 1) x 0.5 = 1.5. At 0.4 s the scale reaches 2.
    loop.advance(0.1);
    auto shown = front->layer()->presentation();
    EXPECT_NEAR(shown->opacity(), 0.5, 1e-6);
    EXPECT_TRUE(shown->transform().isIdentity()) << "the second step has not started";
    loop.advance(0.2);
    shown = front->layer()->presentation();
    EXPECT_NEAR(shown->opacity(), 0, 1e-6);
    EXPECT_NEAR(shown->transform().m11(), 1.5, 1e-6);
    loop.advance(0.1);
    EXPECT_NEAR(front->layer()->presentation()->transform().m11(), 2, 1e-6);
    EXPECT_FALSE(done) << "the block lasts its whole duration";
    loop.advance(0.4);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, LayerAnimationsByKeyPathLeaveTheModelAndCanBeRemoved)
{
    auto layer = Layer::make();
    layer->setBounds(QRectF(0, 0, 100, 100));
    auto bounce = std::make_shared<KeyframeAnimation>("transform.scale");
    // The values are reached at key times 0, 0.4 and 1.0 of the duration. At 0.4 s the
    // presentation scale is therefore exactly 0.9, while the model transform stays identity.
    bounce->setValues({1.0, 0.9, 1.0});
    bounce->setKeyTimes({0, 0.4, 1.0});
    bounce->setDuration(1.0);
    std::vector<bool> results;
    bounce->setCompletion([&](bool finished) { results.push_back(finished); });
    layer->addAnimation(bounce, "bounce");
    EXPECT_EQ(layer->animationKeys(), QStringList{"bounce"});
    EXPECT_TRUE(layer->hasRunningAnimations());

    loop.advance(0.4);
    EXPECT_NEAR(layer->presentation()->transform().m11(), 0.9, 1e-6);
    EXPECT_TRUE(layer->transform().isIdentity()) << "the model is untouched";
    loop.advance(0.6);
    EXPECT_EQ(results, std::vector<bool>{true});
    // An animation that has finished is removed from the layer's keys.
    EXPECT_TRUE(layer->animationKeys().isEmpty());

    // Along a path, then removed half-way.
    QPainterPath arc;
    // A straight 100-unit path over 2 s puts x at 50 after 1 s. Removing the animation by key
    // snaps the presentation back to the model position, and its completion with false is posted,
    // not called inline.
    arc.moveTo(0, 0);
    arc.lineTo(100, 0);
    auto along = std::make_shared<KeyframeAnimation>("position");
    along->setPath(arc);
    along->setDuration(2.0);
    along->setCompletion([&](bool finished) { results.push_back(finished); });
    layer->addAnimation(along, "move");
    loop.advance(1.0);
    EXPECT_NEAR(layer->presentation()->position().x(), 50, 1e-6);
    layer->removeAnimation("move");
    EXPECT_EQ(layer->presentation()->position(), layer->position());
    loop.drainPosted();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(AnimationTest, ALayerSpeedShortensItsAnimations)
{
    auto card = Layer::make();
    auto face = Layer::make();
    card->addSublayer(face);
    // Speed set on the parent also scales time for its sublayer's animations: 0.5 s at speed 2
    // ends after 0.25 s.
    card->setSpeed(2);
    bool done = false;
    View::animate(0.5, [&] { face->setOpacity(0); }, [&](bool finished) { done = finished; });
    loop.advance(0.25);
    EXPECT_TRUE(done) << "half the time at twice the speed";
}

TEST_F(AnimationTest, ChangingASpeedRetimesRunningAnimationsFromThatMoment)
{
    auto card = Layer::make();
    auto face = Layer::make();
    card->addSublayer(face);
    bool done = false;
    // From opacity 1 to 0 over 1 s, so it is 0.75 after 0.25 s.
    face->addAnimation(BasicAnimation::make("opacity", 1.0, 0.0, 1.0), "fade");
    face->animationForKey("fade")->setCompletion([&](bool finished) { done = finished; });
    loop.advance(0.25);
    // Speed 0 holds the opacity at 0.75 however far the clock runs. Speed 3 then resumes from
    // there: 0.125 s is 0.375 s of animation, so opacity is 0.75 - 0.375 = 0.375. Another 0.125 s
    // uses up the remaining 0.75 s.
    card->setSpeed(0);
    loop.advance(5);
    EXPECT_NEAR(face->presentation()->opacity(), 0.75, 1e-6) << "held where it was";
    EXPECT_FALSE(done);
    card->setSpeed(3);
    loop.advance(0.125);
    EXPECT_NEAR(face->presentation()->opacity(), 0.375, 1e-6) << "on from there, three times as fast";
    EXPECT_FALSE(done);
    loop.advance(0.125);
    EXPECT_TRUE(done) << "the rest (0.75 s) took a quarter of a second";
}

TEST_F(AnimationTest, ABasicAnimationRepeatsAndReverses)
{
    auto layer = Layer::make();
    auto pulse = BasicAnimation::make("opacity", 1.0, 0.0, 1.0);
    // Each repeat goes forward 1 s and back 1 s, so two repeats take 4 s. Opacity is 0.5 at 0.5 s
    // going down and at 1.5 s coming back, and the animation is gone by 4 s.
    pulse->setAutoreverses(true);
    pulse->setRepeatCount(2);
    layer->addAnimation(pulse, "pulse");
    loop.advance(0.5);
    EXPECT_NEAR(layer->presentation()->opacity(), 0.5, 1e-6);
    loop.advance(1.0);
    EXPECT_NEAR(layer->presentation()->opacity(), 0.5, 1e-6) << "on its way back";
    loop.advance(2.5);
    EXPECT_FALSE(layer->hasAnimations());
}

TEST(TransformInterpolation, TurnsStayTurnsAndFlipsNarrow)
{
    // Halfway from identity to a quarter turn gives an eighth turn, with cos and sin of pi/4.
    // Mixing matrix entries one by one would give 0.5 and shrink the shape instead.
    const QTransform halfway = interpolateTransform(QTransform(), rotationTransform(M_PI / 2), 0.5);
    EXPECT_NEAR(halfway.m11(), std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(halfway.m12(), std::sin(M_PI / 4), 1e-9) << "a turn, not a shrink";

    // Midway from a half turn to a full turn about y is three quarters of a turn, where m11 =
    // cos(3 pi / 2) = 0, edge-on. m22 is untouched by a turn about y and stays 1.
    const QTransform flip = interpolateTransform(rotation3DTransform(M_PI, 0, 1, 0), rotation3DTransform(2 * M_PI, 0, 1, 0), 0.5);
    EXPECT_NEAR(flip.m11(), 0, 1e-9) << "edge-on half-way round";
    EXPECT_NEAR(flip.m22(), 1, 1e-9);
}
