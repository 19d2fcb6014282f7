/*
 * Drives gesture recognizers with touches injected into a 400 x 300 window, then checks the states
 * they report and the touches their views still get. Each test attaches recognizers through
 * attach, which writes every state change by name into a list the test owns. The injector advances
 * the shared test loop as fingers move, so timed rules such as double-tap waits, long-press
 * durations and pan velocity are reached step by step. Hit testing (hidden, transparent,
 * non-interactive and clipping views) and two recognizers competing for one drag are covered too.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// A view that writes down the touches it is given.
class TouchLog : public View {
public:
    using View::View;
    // Writes the size of the touch set, so "began:1" means one finger landed.
    void touchesBegan(const TouchList& t) override { log << QStringLiteral("began:%1").arg(t.size()); }
    void touchesMoved(const TouchList&) override { log << "moved"; }
    void touchesEnded(const TouchList& t) override { log << QStringLiteral("ended:%1").arg(t.size()); }
    void touchesCancelled(const TouchList&) override { log << "cancelled"; }
    // Tests read and clear this list directly, and their checks depend on the exact order of its
    // entries.
    QStringList log;
};

class GestureTest : public ::testing::Test {
protected:
    GestureTest()
    {
        window = std::make_shared<Window>(QSizeF(400, 300));
        // The target spans x 100 to 300 and y 100 to 200 in window coordinates, so (150, 150)
        // lands inside it and (10, 10) outside.
        target = std::make_shared<TouchLog>(QRectF(100, 100, 200, 100));
        window->addSubview(target);
        input = std::make_unique<TouchInjector>(window);
        // Lets the injector's timed drags and presses advance the test loop's clock, so recognizer
        // timers run while the fingers move.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    template <typename Recognizer>
    std::shared_ptr<Recognizer> attach(QStringList& events, View& view)
    {
        // The action holds events by reference, so the list must outlive every call to this
        // action.
        auto recognizer = std::make_shared<Recognizer>([&events](GestureRecognizer& r) {
            // These names are indexed by int(r.state()), so their order has to match the order of
            // GestureState's values.
            static const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            events << names[int(r.state())];
        });
        view.addGestureRecognizer(recognizer);
        return recognizer;
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::shared_ptr<TouchLog> target;
    std::unique_ptr<TouchInjector> input;
};

} // namespace

TEST_F(GestureTest, ATapIsRecognisedAndCancelsTheViewsTouch)
{
    QStringList events;
    attach<TapGestureRecognizer>(events, *target);
    input->tap(QPointF(150, 150));
    EXPECT_EQ(events, QStringList{"ended"});
    // The view sees its touch begin, but it ends as cancelled rather than ended once the tap is
    // recognised.
    EXPECT_EQ(target->log, (QStringList{"began:1", "cancelled"}));

    events.clear();
    // A 40-point drag is not a tap, and a tap outside the target's frame never reaches its
    // recognizer.
    input->drag(QPointF(150, 150), QPointF(190, 150));
    EXPECT_TRUE(events.isEmpty()) << "a finger that moves does not tap";
    input->tap(QPointF(10, 10));
    EXPECT_TRUE(events.isEmpty()) << "outside the view";
}

TEST_F(GestureTest, ADoubleTapNeedsTwoQuickTapsAndASingleTapWaitsForItToFail)
{
    QStringList singles, doubles;
    auto single = attach<TapGestureRecognizer>(singles, *target);
    auto twice = attach<TapGestureRecognizer>(doubles, *target);
    twice->setNumberOfTapsRequired(2);
    // single may only recognise after twice has failed, so a lone tap is held back.
    single->requireToFail(twice);

    input->tap(QPointF(150, 150));
    // Two points apart and with no clock step between them, the second tap completes the double
    // tap, and single stays silent.
    input->tap(QPointF(152, 150));
    EXPECT_EQ(doubles, QStringList{"ended"});
    EXPECT_TRUE(singles.isEmpty());

    // A full second's gap lets the next tap start a new sequence. The single tap is reported only
    // after the 0.4 s step lets the double tap fail.
    loop.advance(1);
    input->tap(QPointF(150, 150));
    EXPECT_TRUE(singles.isEmpty()) << "waits for the double tap to fail";
    loop.advance(0.4);
    EXPECT_EQ(singles, QStringList{"ended"});
    EXPECT_EQ(doubles, QStringList{"ended"});
}

TEST_F(GestureTest, ALongPressBeginsAfterItsDurationAndEndsOnLifting)
{
    QStringList events;
    auto press = attach<LongPressGestureRecognizer>(events, *target);
    press->setMinimumPressDuration(0.5);
    input->down(1, QPointF(150, 150));
    // 0.4 s is short of the 0.5 s minimum; the next 0.1 s reaches it, and the press begins with no
    // new touch.
    loop.advance(0.4);
    EXPECT_TRUE(events.isEmpty());
    loop.advance(0.1);
    EXPECT_EQ(events, QStringList{"began"});
    input->move(1, QPointF(170, 150));
    input->up(1);
    // A move after beginning gives changed, and lifting gives ended.
    EXPECT_EQ(events, (QStringList{"began", "changed", "ended"}));

    events.clear();
    // Held for 0.3 s, below the minimum, then lifted.
    input->press(QPointF(150, 150), 0.3);
    EXPECT_TRUE(events.isEmpty()) << "lifted too soon";
    input->down(1, QPointF(150, 150));
    // A 30-point move before the duration passes fails the press, so even the 1 s hold afterwards
    // reports nothing.
    input->move(1, QPointF(180, 150));
    loop.advance(1);
    input->up(1);
    EXPECT_TRUE(events.isEmpty()) << "moved too far before the time";
}

TEST_F(GestureTest, ATwoFingerSwipeLeftIsRecognisedOnlyWithTwoFingersGoingLeft)
{
    QStringList events;
    auto swipe = attach<SwipeGestureRecognizer>(events, *target);
    swipe->setDirection(SwipeDirection::Left);
    swipe->setNumberOfTouchesRequired(2);

    // Only the last argument differs between the first and third drags; it sets how many fingers
    // drag, and only two fingers moving left are recognised.
    input->drag(QPointF(250, 150), QPointF(130, 150), 0.2, 6, 1);
    EXPECT_TRUE(events.isEmpty()) << "one finger";
    input->drag(QPointF(130, 150), QPointF(250, 150), 0.2, 6, 2);
    EXPECT_TRUE(events.isEmpty()) << "to the right";
    input->drag(QPointF(250, 150), QPointF(130, 150), 0.2, 6, 2);
    EXPECT_EQ(events, QStringList{"ended"});
}

TEST_F(GestureTest, APanReportsItsTranslationAndVelocity)
{
    QStringList events;
    QPointF lastTranslation;
    auto pan = attach<PanGestureRecognizer>(events, *target);
    pan->addAction([&](GestureRecognizer& r) {
        lastTranslation = static_cast<PanGestureRecognizer&>(r).translationInView(target.get());
    });
    input->down(1, QPointF(150, 150));
    // A 5-point move stays inside the slack, so the pan has not begun.
    input->move(1, QPointF(155, 150));
    EXPECT_TRUE(events.isEmpty()) << "within the few points of slack";
    // Ten steps of (10, 5), each 0.01 s apart, end at (250, 200), so the translation from
    // touch-down is (100, 50) and the speed is 10 / 0.01 = 1000 and 5 / 0.01 = 500 points a
    // second.
    for (int step = 1; step <= 10; ++step) {
        loop.advance(0.01);
        input->move(1, QPointF(150 + 10 * step, 150 + 5 * step));
    }
    EXPECT_EQ(pan->state(), GestureState::Changed);
    EXPECT_EQ(lastTranslation, QPointF(100, 50));
    const QPointF velocity = pan->velocityInView(nullptr);
    EXPECT_NEAR(velocity.x(), 1000, 1);
    EXPECT_NEAR(velocity.y(), 500, 1);
    input->up(1);
    EXPECT_EQ(events.first(), "began");
    EXPECT_EQ(events.last(), "ended");

    // Axes of a scaled view: the same finger path is half as far in it.
    target->setTransform(scaleTransform(2, 2));
    // A 60-point finger path in a view scaled by 2 is 30 points along its own axes.
    input->drag(QPointF(200, 150), QPointF(260, 150), 0.1, 5);
    EXPECT_EQ(lastTranslation, QPointF(30, 0));
}

TEST_F(GestureTest, HiddenFadedAndNonInteractiveViewsReceiveNoTouches)
{
    QStringList events;
    attach<TapGestureRecognizer>(events, *target);
    // Same frame as the target but added later, so it lies above the target and takes the tap.
    auto cover = std::make_shared<TouchLog>(QRectF(100, 100, 200, 100));
    window->addSubview(cover);
    input->tap(QPointF(150, 150));
    // The cover logs a begin and an end, and the target's recognizer hears nothing.
    EXPECT_EQ(cover->log.size(), 2) << "the cover lies on top";
    EXPECT_TRUE(events.isEmpty());

    // Each pass switches the cover off one way (hidden, alpha 0, interaction off) while restoring
    // the other two, so only one rule is in play at a time.
    for (int way = 0; way < 3; ++way) {
        cover->log.clear();
        cover->setHidden(way == 0);
        cover->setAlpha(way == 1 ? 0.0 : 1.0);
        cover->setUserInteractionEnabled(way != 2);
        events.clear();
        input->tap(QPointF(150, 150));
        EXPECT_TRUE(cover->log.isEmpty()) << way;
        EXPECT_EQ(events, QStringList{"ended"}) << "the view below gets it, " << way;
        // Keeps successive taps a second apart, as the double-tap test does between tap sequences.
        loop.advance(1);
    }

    // A clipping view cuts off its subviews' touches outside itself.
    target->log.clear();
    cover->removeFromSuperview();
    auto clip = std::make_shared<View>(QRectF(0, 0, 50, 50));
    // The child reaches past its 50 x 50 parent; (75, 75) lies inside the child but outside the
    // parent.
    auto sticking = std::make_shared<TouchLog>(QRectF(0, 0, 100, 100));
    clip->addSubview(sticking);
    window->addSubview(clip);
    input->tap(QPointF(75, 75));
    EXPECT_EQ(sticking->log.size(), 2);
    sticking->log.clear();
    // Only after clipping is turned on does the same tap miss the part of the child outside its
    // parent.
    clip->setClipsToBounds(true);
    input->tap(QPointF(75, 75));
    EXPECT_TRUE(sticking->log.isEmpty());
}

TEST_F(GestureTest, OnlyOneOfTwoRivalsTakesTheTouchesUnlessBothMay)
{
    QStringList pans, swipes;
    auto pan = attach<PanGestureRecognizer>(pans, *target);
    // The pan sits on the target, and the swipe sits on the window that holds it.
    auto swipe = attach<SwipeGestureRecognizer>(swipes, *window);
    swipe->setDirection(SwipeDirection::Right);
    // The drag starts inside the target, so the pan begins and keeps the touches from the window's
    // swipe.
    input->drag(QPointF(110, 150), QPointF(290, 150), 0.2, 10);
    EXPECT_EQ(pans.first(), "began");
    EXPECT_TRUE(swipes.isEmpty()) << "the pan holds the touches";

    pans.clear();
    // Allowing both at once lets the swipe recognise the same drag while the pan still runs.
    swipe->setShouldRecognizeSimultaneously([](GestureRecognizer&, GestureRecognizer&) { return true; });
    input->drag(QPointF(110, 150), QPointF(290, 150), 0.2, 10);
    EXPECT_FALSE(pans.isEmpty());
    EXPECT_EQ(swipes, QStringList{"ended"});
}
