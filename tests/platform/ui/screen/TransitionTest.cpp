/*
 * Tests custom presentation. A screen presents or dismisses another and asks the presented
 * screen's transitioning delegate for an animator. The animator gets a TransitionContext, and its
 * call to completeTransition decides whether the change takes effect. GrowingImageTransition is
 * both the delegate and the animator. It can be set to finish normally, never finish, or call the
 * change off at once. The tests check the order of appearance callbacks, the window's subviews and
 * the screens' links after completion, cancellation and timeout. Without a delegate, the default
 * slide is checked.
 */
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "TestLoop.h"

#include "platform/ui/screen/PresentationController.h"
#include "platform/ui/screen/TransitionAnimator.h"
#include "platform/ui/screen/TransitionContext.h"

using namespace platform::ui;

namespace {

// A transition in the manner of the app's own: an image in the presenter's view grows while
// the presented screen waits underneath, and shrinks back on dismissal.
class GrowingImageTransition : public TransitioningDelegate,
                               public TransitionAnimator,
                               public std::enable_shared_from_this<GrowingImageTransition> {
public:
    // With WithAnimation, the animator completes when its animation finishes. With Never,
    // completeTransition is not called, so the presentation controller's grace timeout must step
    // in. With CalledOff, it completes with false before anything is animated.
    enum class Ending { WithAnimation, Never, CalledOff };

    std::shared_ptr<View> image = std::make_shared<View>(QRectF(10, 10, 100, 60));
    // Set by whichever delegate call chose this animator and read by animateTransition to pick the
    // direction; animationEnded resets it.
    bool presenting = false;
    Ending ending = Ending::WithAnimation;
    QStringList calls;
    // Holds the last context handed in, so the tests can inspect it after the transition.
    std::shared_ptr<TransitionContext> context;

    std::shared_ptr<TransitionAnimator> animationControllerForPresentedController(const std::shared_ptr<Screen>&,
                                                                                  const std::shared_ptr<Screen>&,
                                                                                  const std::shared_ptr<Screen>&) override
    {
        presenting = true;
        // Returns itself, so the object must be owned by a shared_ptr, as the fixture's is;
        // otherwise shared_from_this throws.
        return shared_from_this();
    }
    std::shared_ptr<TransitionAnimator> animationControllerForDismissedController(const std::shared_ptr<Screen>&) override
    {
        presenting = false;
        return shared_from_this();
    }
    double transitionDuration(const TransitionContext&) override { return 0.25; }
    void animationEnded(bool completed) override
    {
        // Records ended:1 or ended:0, so the tests can match the whole call sequence.
        calls << QStringLiteral("ended:%1").arg(completed);
        presenting = false;
    }

    void animateTransition(const std::shared_ptr<TransitionContext>& transition) override
    {
        context = transition;
        calls << (presenting ? "animate:present" : "animate:dismiss");
        auto container = transition->containerView();
        if (ending == Ending::CalledOff) {
            transition->completeTransition(false);
            return;
        }
        auto image = this->image;
        if (presenting) {
            // When presenting, the presented view goes below the presenter's, so it waits
            // underneath while the image grows in the presenter's view.
            container->insertSubviewBelow(transition->toView(), transition->fromView().get());
            // Tag 555 lets the tests find the image through viewWithTag in the presenter's tree.
            image->setTag(555);
            transition->fromView()->addSubview(image);
            View::animate(0.25, 0, AnimationCurve::EaseOut, [image] { image->setTransform(QTransform::fromScale(2, 2)); },
                          [this, transition, image](bool finished) {
                              // An interrupted growth takes the image out again, leaving the
                              // presenter as it was.
                              if (!finished)
                                  image->removeFromSuperview();
                              if (ending != Ending::Never)
                                  transition->completeTransition(finished);
                          });
        } else {
            // When dismissing, the presenter's view goes back above the presented one while the
            // image shrinks back to the identity transform.
            container->insertSubviewAbove(transition->toView(), transition->fromView().get());
            View::animate(0.25, 0, AnimationCurve::EaseOut, [image] { image->setTransform(QTransform()); },
                          [transition, image](bool finished) {
                              // The image is removed whether or not the shrink finished.
                              image->removeFromSuperview();
                              transition->completeTransition(finished);
                          });
        }
    }
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QSizeF(1024, 768));
        root = std::make_shared<AppearanceLoggingScreen>("A", log);
        window->setRootScreen(root);
        presented = std::make_shared<AppearanceLoggingScreen>("B", log);
        presented->setTransitioningDelegate(transition);
        // Cleared last, so the callbacks caused by setting the root screen are kept out of the
        // tests' expected logs.
        log.clear();
    }

    TestLoop loop;
    QStringList log;
    std::shared_ptr<Window> window;
    std::shared_ptr<AppearanceLoggingScreen> root;
    std::shared_ptr<AppearanceLoggingScreen> presented;
    // Made at construction, before SetUp gives it to B as its delegate.
    std::shared_ptr<GrowingImageTransition> transition = std::make_shared<GrowingImageTransition>();
};

} // namespace

TEST_F(TransitionTest, TheAnimatorRunsOnTheClockAndEndsWithCompleteTransition)
{
    bool done = false;
    root->present(presented, true, [&] { done = true; });
    ASSERT_TRUE(transition->context);
    const auto& context = *transition->context;
    EXPECT_TRUE(context.isPresenting());
    EXPECT_TRUE(context.isAnimated());
    // The container is the window itself, and both frames are the full 1024 × 768 window.
    EXPECT_EQ(context.containerView(), window);
    EXPECT_EQ(context.fromScreen(), root);
    EXPECT_EQ(context.toScreen(), presented);
    EXPECT_EQ(context.toView(), presented->view());
    EXPECT_EQ(context.finalFrameForScreen(*presented), QRectF(0, 0, 1024, 768));
    EXPECT_EQ(context.initialFrameForScreen(*root), QRectF(0, 0, 1024, 768));

    // At 0.2 s of the 0.25 s animation the presentation is not done; at 0.3 s it is.
    loop.advance(0.2);
    EXPECT_FALSE(done) << "still growing";
    EXPECT_FALSE(context.isComplete());
    loop.advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(context.isComplete());
    EXPECT_FALSE(context.transitionWasCancelled());
    EXPECT_EQ(transition->calls, (QStringList {"animate:present", "ended:1"}));
    // The will-callbacks fire as the transition starts and the did-callbacks after
    // completeTransition, for both screens.
    EXPECT_EQ(log, (QStringList {"A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(root->view()->viewWithTag(555), transition->image) << "the grown image waits for the way back";
    // After presenting, only B's view is left in the window.
    EXPECT_EQ(window->subviews().size(), 1u);

    log.clear();
    root->dismiss(true);
    EXPECT_FALSE(transition->context->isPresenting());
    EXPECT_EQ(transition->context->fromScreen(), presented);
    // In a dismissal the dismissed screen has no final frame, so the rect is empty.
    EXPECT_EQ(transition->context->finalFrameForScreen(*presented), QRectF());
    loop.advance(0.3);
    EXPECT_EQ(log, (QStringList {"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    EXPECT_EQ(root->view()->viewWithTag(555), nullptr);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), root->view());
}

TEST_F(TransitionTest, AnInterruptedPresentationLeavesNoStrayView)
{
    bool done = false;
    root->present(presented, true, [&] { done = true; });
    loop.advance(0.1);
    // Removing the animations ends the growth with finished false, which the animator passes on as
    // completeTransition(false).
    transition->image->layer()->removeAllAnimations();  // something cuts the growth short
    loop.advance(1);

    EXPECT_FALSE(done) << "a called-off presentation runs no completion";
    EXPECT_TRUE(transition->context->transitionWasCancelled());
    EXPECT_EQ(transition->calls, (QStringList {"animate:present", "ended:0"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    EXPECT_EQ(presented->view()->superview(), nullptr);
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), root->view());
    EXPECT_EQ(root->view()->viewWithTag(555), nullptr);
    // A cancelled presentation reverses the will-callbacks and then gives only the did-callbacks
    // of the reversed direction.
    EXPECT_EQ(log, (QStringList {"A:willDisappear", "B:willAppear", "B:willDisappear", "A:willAppear",
                                 "B:didDisappear", "A:didAppear"}));

    // The presenter is free to present again.
    transition->ending = GrowingImageTransition::Ending::WithAnimation;
    // Not animated, so the change takes effect at once, without running the loop.
    root->present(presented, false);
    EXPECT_EQ(root->presentedViewController(), presented);
}

TEST_F(TransitionTest, AnAnimatorThatNeverCompletesIsCalledOff)
{
    transition->ending = GrowingImageTransition::Ending::Never;
    root->present(presented, true);
    // Stops 0.1 s short of the animation length plus completionGrace. The next 0.2 s passes that
    // point, and the controller calls the transition off.
    loop.advance(0.25 + PresentationController::completionGrace - 0.1);
    EXPECT_FALSE(transition->context->isComplete());
    loop.advance(0.2);
    EXPECT_TRUE(transition->context->transitionWasCancelled());
    EXPECT_EQ(presented->view()->superview(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(TransitionTest, ACalledOffDismissalKeepsThePresentedScreen)
{
    root->present(presented, true);
    loop.advance(0.3);
    // Set only after the presentation has finished, so only the dismissal is called off.
    transition->ending = GrowingImageTransition::Ending::CalledOff;
    log.clear();
    bool dismissed = false;
    root->dismiss(true, [&] { dismissed = true; });
    loop.advance(0.5);

    // A called-off dismissal runs no completion.
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(root->presentedViewController(), presented);
    // The reversed dismissal ends with B's didAppear and A's didDisappear, and it leaves B's view
    // as the window's only subview.
    EXPECT_EQ(log, (QStringList {"B:willDisappear", "A:willAppear", "B:willAppear", "A:willDisappear", "B:didAppear",
                                 "A:didDisappear"}));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), presented->view());

    transition->ending = GrowingImageTransition::Ending::WithAnimation;
    root->dismiss(true);
    loop.advance(0.3);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews().front(), root->view());
}

TEST_F(TransitionTest, WithoutADelegateTheScreenSlidesUpAndDown)
{
    presented->setTransitioningDelegate({});
    root->present(presented, true);
    // Halfway through the slide, B's presentation frame has a y strictly between 0 and the window
    // height of 768.
    loop.advance(CoverVerticalAnimator::duration / 2);
    const double halfway = presented->view()->presentationFrame().y();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 768);
    loop.advance(CoverVerticalAnimator::duration);
    EXPECT_EQ(presented->view()->frame(), QRectF(0, 0, 1024, 768));
    // After the slide, the presenter's view is taken out of the window.
    EXPECT_EQ(root->view()->superview(), nullptr);

    root->dismiss(true);
    loop.advance(CoverVerticalAnimator::duration / 2);
    EXPECT_EQ(root->view()->superview(), window.get()) << "the presenter is back underneath while the screen slides";
    loop.advance(CoverVerticalAnimator::duration);
    EXPECT_EQ(window->subviews().size(), 1u);
}
