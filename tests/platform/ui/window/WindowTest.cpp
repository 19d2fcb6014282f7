/*
 * Exercises the window, view and screen basics: a window that installs a root screen and forwards
 * its appearance callbacks, sizes itself from the current device and tracks a single first
 * responder, plus a view tree that moves subviews between parents and refuses cycles.
 * LoggingScreen appends every lifecycle call to a shared QStringList, so a test can compare the
 * exact order of loadView, viewDidLoad and the appear and disappear callbacks. The contains helper
 * checks direct subviews only, by pointer identity.
 */
#include <gtest/gtest.h>

#include "platform/core/Device.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// A screen that writes its life into a shared log, prefixed with its name.
class LoggingScreen : public Screen {
public:
    // Holds the log by reference, so the log must outlive the screen; each test here declares the
    // log before any screen.
    LoggingScreen(QString name, QStringList& log) : name_(std::move(name)), log_(log) { }

    void viewWillAppear(bool) override { log_ << name_ + ":willAppear"; }
    void viewDidAppear(bool) override { log_ << name_ + ":didAppear"; }
    void viewWillDisappear(bool) override { log_ << name_ + ":willDisappear"; }
    void viewDidDisappear(bool) override { log_ << name_ + ":didDisappear"; }

protected:
    // Labelling the root view with the screen's name lets a test find that view by label, as
    // BuildsItsViewOnceOnFirstUse does.
    void loadView() override
    {
        log_ << name_ + ":loadView";
        auto root = std::make_shared<View>();
        root->setAccessibilityLabel(name_);
        setView(root);
    }
    void viewDidLoad() override { log_ << name_ + ":viewDidLoad"; }

private:
    QString name_;
    QStringList& log_;
};

// Compares shared pointers among the direct subviews only, so a grandchild, or a different view
// with equal contents, does not count.
bool contains(const View& parent, const std::shared_ptr<View>& child)
{
    const auto& subviews = parent.subviews();
    return std::find(subviews.begin(), subviews.end(), child) != subviews.end();
}

} // namespace

TEST(Window, ReplacingTheRootScreenCallsTheAppearanceCallsAndDropsTheOldScreen)
{
    QStringList log;
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    auto first = std::make_shared<LoggingScreen>("A", log);
    std::weak_ptr<Screen> firstAlive = first;

    // The first root screen has no predecessor, so the log holds only A's load and appear calls.
    window->setRootScreen(first);
    EXPECT_EQ(log, (QStringList{"A:loadView", "A:viewDidLoad", "A:willAppear", "A:didAppear"}));
    auto firstView = first->view();
    EXPECT_TRUE(contains(*window, firstView));
    // The root screen's view fills the whole window: origin 0,0 and the window's 1024 by 768 size.
    EXPECT_EQ(firstView->frame(), QRectF(0, 0, 1024, 768));
    // Dropping the test's reference leaves the window as the only possible owner, which the
    // expired check after the swap relies on.
    first.reset();

    log.clear();
    auto second = std::make_shared<LoggingScreen>("B", log);
    window->setRootScreen(second);
    // B is loaded before the swap; then both will-calls come first, outgoing before incoming,
    // followed by both did-calls in the same order.
    EXPECT_EQ(log, (QStringList{"B:loadView", "B:viewDidLoad", "A:willDisappear", "B:willAppear",
                                "A:didDisappear", "B:didAppear"}));
    EXPECT_EQ(window->rootScreen(), second);
    EXPECT_TRUE(firstAlive.expired()) << "the window keeps no reference to the replaced screen";
    EXPECT_FALSE(contains(*window, firstView));
    EXPECT_EQ(firstView->superview(), nullptr);
    EXPECT_TRUE(contains(*window, second->view()));

    log.clear();
    // Setting the current root screen again produces no lifecycle calls at all.
    window->setRootScreen(second);
    EXPECT_TRUE(log.isEmpty()) << "showing the screen already shown changes nothing";
}

TEST(Window, TakesTheDeviceScreenSize)
{
    platform::ScopedDevice phone(*platform::Device::fromName("phone-568"));
    // A window built without a size takes the current device's screen size, here 568 wide by 320
    // high.
    EXPECT_EQ(Window().frame(), QRectF(0, 0, 568, 320));
}

TEST(Window, TracksTheFirstResponderOfAHiddenTextField)
{
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    auto field = std::make_shared<TextField>();
    EXPECT_FALSE(field->becomeFirstResponder()) << "not in a window yet";

    // Hiding the field does not stop it from becoming first responder once it is inside a window.
    field->setHidden(true);
    window->addSubview(field);
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), field);

    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), nullptr);
    field->removeFromSuperview();
    EXPECT_FALSE(contains(*window, field));

    auto plain = std::make_shared<View>();
    window->addSubview(plain);
    // Being inside a window is not enough; a plain View refuses to become first responder.
    EXPECT_FALSE(plain->becomeFirstResponder()) << "a plain view takes no input";
}

TEST(Window, RemovingABranchWithTheFirstResponderClearsIt)
{
    auto window = std::make_shared<Window>(QSizeF(480, 320));
    auto panel = std::make_shared<View>();
    auto field = std::make_shared<TextField>();
    panel->addSubview(field);
    window->addSubview(panel);
    ASSERT_TRUE(field->becomeFirstResponder());

    auto other = std::make_shared<TextField>();
    window->addSubview(other);
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder()) << "only one first responder at a time";
    // The field can take first responder back from the other field.
    ASSERT_TRUE(field->becomeFirstResponder());

    // Removing the panel, the field's ancestor, clears the window's first responder and the
    // field's window, even though the field itself stays in the panel.
    panel->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(field->window(), nullptr);
}

TEST(View, SubviewsMoveBetweenSuperviewsAndLoopsAreRefused)
{
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto child = std::make_shared<View>();
    a->addSubview(child);
    // Adding to b moves child out of a, so a view has at most one superview.
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(child->superview(), b.get());

    // child is already under b, so putting b under child would form a loop; the call is refused
    // and b keeps no superview.
    child->addSubview(b);
    EXPECT_EQ(b->superview(), nullptr) << "a view cannot hold its own ancestor";
    // Adding a view to itself is refused too, so b still holds just child.
    b->addSubview(b);
    EXPECT_EQ(b->subviews().size(), 1u);

    std::weak_ptr<View> childAlive = child;
    child.reset();
    // After child.reset the superview's list holds the last reference, so removeFromSuperview
    // destroys the view.
    b->subviews().front()->removeFromSuperview();
    EXPECT_TRUE(childAlive.expired()) << "the superview's reference is the one dropped";
    EXPECT_TRUE(b->subviews().empty());
}

TEST(Screen, BuildsItsViewOnceOnFirstUse)
{
    QStringList log;
    LoggingScreen screen("S", log);
    EXPECT_FALSE(screen.isViewLoaded());
    auto view = screen.view();
    // A second view() call returns the same view, and the log shows a single loadView and
    // viewDidLoad pair.
    EXPECT_EQ(screen.view(), view);
    EXPECT_EQ(log, (QStringList{"S:loadView", "S:viewDidLoad"}));
    EXPECT_EQ(view->viewWithAccessibilityLabel("S"), view);
}
