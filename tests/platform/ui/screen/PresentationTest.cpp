/*
 * Tests modal presentation between screens in a 1024 x 768 window: which appearance calls go out
 * and in what order, which views stay in the window, how a stack of presented screens is
 * dismissed, and how requests made mid-transition or a second presentation are handled. Screens
 * built by make share the fixture's log, so each test compares one ordered list of calls from all
 * screens. SetUp clears the log after installing the root "A", so the root's own appearance is not
 * counted. Animated transitions finish only when the test loop advances, which tests do in 0.5 s
 * steps.
 */
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "TestLoop.h"

#include "platform/ui/screen/Screen.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QSizeF(1024, 768));
        root = make("A");
        window->setRootScreen(root);
        // Clears what the root's installation logged, so each test starts from an empty log.
        log.clear();
    }

    std::shared_ptr<AppearanceLoggingScreen> make(const QString& name)
    {
        return std::make_shared<AppearanceLoggingScreen>(name, log);
    }

    TestLoop loop;
    QStringList log;
    std::shared_ptr<Window> window;
    std::shared_ptr<AppearanceLoggingScreen> root;
};

struct StyleCase {
    const char* name;
    ModalPresentationStyle style;
    // True when the presenter's view stays in the window under the presented screen, so it gets no
    // disappear or appear calls.
    bool presenterStays;
};

// Only "over current context" keeps the presenter's view in the window.
const StyleCase kStyles[] = {
    {"full screen", ModalPresentationStyle::FullScreen, false},
    {"current context", ModalPresentationStyle::CurrentContext, false},
    {"over current context", ModalPresentationStyle::OverCurrentContext, true},
};

} // namespace

TEST_F(PresentationTest, EachStyleGivesThePresenterItsAppearanceCallsAndDismissingTheLowerScreenDismissesAll)
{
    for (const StyleCase& c : kStyles) {
        SCOPED_TRACE(c.name);
        auto b = make("B");
        b->setModalPresentationStyle(c.style);
        int presented = 0;
        // The completion runs only once the animation has finished, after the 0.5 s step.
        root->present(b, true, [&] { ++presented; });
        EXPECT_EQ(root->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), root);
        EXPECT_TRUE(b->isBeingPresented());
        EXPECT_EQ(presented, 0) << "the completion waits for the animation";
        loop.advance(0.5);
        EXPECT_EQ(presented, 1);
        EXPECT_FALSE(b->isBeingPresented());
        // Over the current context, A stays visible and gets no calls; otherwise its disappear
        // calls interleave with B's appear calls.
        const QStringList presentCalls = c.presenterStays
            ? QStringList {"B:willAppear", "B:didAppear"}
            : QStringList {"A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"};
        EXPECT_EQ(log, presentCalls);
        EXPECT_EQ(hasSubview(*window, root->view().get()), c.presenterStays);
        EXPECT_TRUE(hasSubview(*window, b->view().get()));
        EXPECT_EQ(b->view()->frame(), QRectF(0, 0, 1024, 768));

        // A third screen over the second, in the same style; then the root dismisses both.
        auto c3 = make("C");
        c3->setModalPresentationStyle(c.style);
        // Presented without animation, so C is up at once and the log cleared next holds only the
        // dismissal.
        b->present(c3, false);
        log.clear();
        int dismissed = 0;
        // Dismissing from the root closes both B and C. Only C, the visible top, reports
        // disappearing; B is reported too when A stayed on screen, and A reappears otherwise.
        root->dismiss(true, [&] { ++dismissed; });
        EXPECT_TRUE(c3->isBeingDismissed());
        EXPECT_TRUE(b->isBeingDismissed());
        loop.advance(0.5);
        EXPECT_EQ(dismissed, 1);
        const QStringList dismissCalls = c.presenterStays
            ? QStringList {"C:willDisappear", "B:willDisappear", "C:didDisappear", "B:didDisappear"}
            : QStringList {"C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"};
        EXPECT_EQ(log, dismissCalls);
        EXPECT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(b->presentingViewController(), nullptr);
        EXPECT_EQ(b->presentedViewController(), nullptr);
        EXPECT_EQ(c3->presentingViewController(), nullptr);
        // Exactly one subview, the root's view, must remain after each style's round.
        ASSERT_EQ(window->subviews().size(), 1u) << "no view of a dismissed screen stays behind";
        EXPECT_EQ(window->subviews().front(), root->view());
        log.clear();
    }
}

TEST_F(PresentationTest, WithoutAnimationEverythingHappensAtOnce)
{
    auto b = make("B");
    bool presented = false;
    root->present(b, false, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(log, (QStringList {"A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"}));

    log.clear();
    // B presents nothing, so its dismiss closes B itself through its presenter, A.
    b->dismiss(false);  // a screen that presents nothing asks its presenter
    EXPECT_EQ(log, (QStringList {"B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    log.clear();
    // With nothing presented, the dismissal does nothing and its completion must not run.
    root->dismiss(false, [&] { ADD_FAILURE() << "nothing to dismiss, no completion"; });
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PresentationTest, ASecondPresentationIsRefusedAndRequestsDuringATransitionWait)
{
    auto b = make("B");
    auto other = make("X");
    EXPECT_TRUE(root->present(b, true));
    // Asked mid-transition: the dismissal waits for the presentation to end, then runs.
    bool dismissed = false;
    // Asked mid-transition, so B is still presented until the loop advances; the dismissal then
    // runs without animation.
    root->dismiss(false, [&] { dismissed = true; });
    EXPECT_EQ(root->presentedViewController(), b);
    loop.advance(0.5);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    EXPECT_TRUE(root->present(b, false));
    log.clear();
    // The root already presents B, so presenting another is refused, with no calls and no view
    // loaded for the other screen.
    EXPECT_FALSE(root->present(other, false));
    EXPECT_EQ(root->presentedViewController(), b) << "a screen presents one screen at a time";
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(other->isViewLoaded());
    auto third = make("Y");
    // B already has a presenter, so a different screen cannot present it.
    EXPECT_FALSE(third->present(b, false));
    EXPECT_EQ(b->presentingViewController(), root) << "a presented screen is not presented twice";
}

TEST_F(PresentationTest, AFormerRootDismissingItsScreensDoesNotComeBack)
{
    auto b = make("B");
    root->present(b, false);
    auto newRoot = make("N");
    window->setRootScreen(newRoot);
    log.clear();

    // The old root is no longer in the window, so only B reports disappearing, and the old root's
    // view is not put back.
    root->dismiss(false);
    EXPECT_EQ(log, (QStringList {"B:willDisappear", "B:didDisappear"}));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), newRoot->view());
    EXPECT_EQ(root->view()->superview(), nullptr);
}

TEST_F(PresentationTest, CurrentContextTakesThePlaceOfThePresentersView)
{
    auto host = std::make_shared<View>(QRectF(0, 0, 1024, 768));
    window->addSubview(host);
    auto inner = make("I");
    auto innerView = inner->view();
    // The inner screen's view sits at (100, 50, 400, 300) inside host rather than filling the
    // window.
    innerView->setFrame(QRectF(100, 50, 400, 300));
    host->addSubview(innerView);

    auto b = make("B");
    b->setModalPresentationStyle(ModalPresentationStyle::CurrentContext);
    // Current context puts B's view where inner's view was, with the same superview and frame, and
    // takes inner's view out.
    inner->present(b, false);
    EXPECT_EQ(b->view()->superview(), host.get());
    EXPECT_EQ(b->view()->frame(), QRectF(100, 50, 400, 300));
    EXPECT_EQ(innerView->superview(), nullptr);

    // Dismissing puts inner's view back into host and removes B's.
    inner->dismiss(false);
    EXPECT_EQ(innerView->superview(), host.get());
    EXPECT_EQ(b->view()->superview(), nullptr);
}

namespace {

// Lays a picture out across its width and, on appearing, reads that width (as a screen that
// asks for pictures of its views' size does).
class WidthReadingScreen : public AppearanceLoggingScreen {
public:
    using AppearanceLoggingScreen::AppearanceLoggingScreen;
    std::shared_ptr<View> picture = std::make_shared<View>();

    void viewDidLoad() override { view()->addSubview(picture); }
    void viewDidLayoutSubviews() override
    {
        // Sets the picture to the root view's current width, so it is only right once layout has
        // run.
        picture->setFrame(QRectF(0, 0, view()->bounds().width(), 100));
        log() << name() + ":laidOut";
    }
    void viewDidAppear(bool animated) override
    {
        AppearanceLoggingScreen::viewDidAppear(animated);
        // Logs the width seen on appearing; 1024 means layout ran before didAppear.
        log() << name() + ":sees " + QString::number(picture->bounds().width());
    }
};

} // namespace

TEST_F(PresentationTest, AScreenIsLaidOutBeforeItAppearsAnimatedOrNot)
{
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto b = std::make_shared<WidthReadingScreen>("B", log);
        log.clear();
        root->present(b, animated);
        loop.advance(0.5);
        const QStringList appearing = log.filter("B:");
        ASSERT_FALSE(appearing.isEmpty());
        // didAppear must be followed at once by the width 1024, for both animated and immediate
        // presentation.
        EXPECT_EQ(appearing.mid(appearing.indexOf("B:didAppear")), (QStringList {"B:didAppear", "B:sees 1024"}));
        EXPECT_TRUE(appearing.contains("B:laidOut"));
        root->dismiss(false);
    }

    // A presenter coming back that must be laid out again is, before it appears.
    auto lower = std::make_shared<WidthReadingScreen>("L", log);
    window->setRootScreen(lower);
    loop.advance(0.1);
    lower->present(make("B"), false);
    // Marks the lower screen's view for layout again while it is covered.
    lower->view()->setNeedsLayout();
    log.clear();
    lower->dismiss(false);
    // The dismissal lays the uncovered screen out between willAppear and didAppear, so it sees the
    // full 1024 width.
    EXPECT_EQ(log.filter("L:"), (QStringList {"L:willAppear", "L:laidOut", "L:didAppear", "L:sees 1024"}));
}

TEST(Screen, LandscapeOnly)
{
    // A default Screen accepts only the two landscape orientations.
    Screen screen;
    EXPECT_TRUE(screen.shouldAutorotate());
    EXPECT_EQ(int(screen.supportedInterfaceOrientations()), 24);
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight));
}

namespace {

class LayoutLoggingScreen : public Screen {
public:
    QStringList calls;
    void viewWillLayoutSubviews() override { calls << "will"; }
    void viewDidLayoutSubviews() override { calls << "did:" + QString::number(view()->bounds().width()); }
};

} // namespace

TEST(Screen, IsToldAroundEachLayoutOfItsRootView)
{
    auto screen = std::make_shared<LayoutLoggingScreen>();
    auto view = screen->view();
    // A new frame marks the root view for layout, so the first layoutIfNeeded gives a "will" and a
    // "did" with width 300.
    view->setFrame(QRectF(0, 0, 300, 200));
    view->layoutIfNeeded();
    EXPECT_EQ(screen->calls, (QStringList {"will", "did:300"}));
    // Nothing has changed since the last layout, so no calls are made.
    view->layoutIfNeeded();
    EXPECT_EQ(screen->calls.size(), 2) << "nothing to lay out, no calls";

    // The screen is released while its root view is kept; expiry shows the view does not keep its
    // screen alive.
    std::weak_ptr<LayoutLoggingScreen> alive = screen;
    screen.reset();
    EXPECT_TRUE(alive.expired());
    view->setNeedsLayout();
    // Laying out again must not reach the destroyed screen.
    view->layoutIfNeeded();  // the root view outlives its screen without calling it
}
