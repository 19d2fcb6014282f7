/*
 * Drives a route button placed in a window through injected taps and checks what the shared audio
 * session reports afterwards. Each test gets a fresh window, touch injector and button from the
 * fixture, and the process-wide session is reset before and after each test so a route chosen in
 * one test cannot leak into the next. The choose helper opens the picker and taps a row found by
 * its accessibility label. Tests then read the session's current route and, in one case, the
 * route-change notifications posted to the default notification center.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/control/RouteButton.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;
using platform::media::AudioSession;

namespace {

class RouteButtonTest : public ::testing::Test {
protected:
    RouteButtonTest()
    {
        // Reset before the button is built, so the button and its picker start from the session's
        // reset state rather than from anything an earlier test chose.
        AudioSession::shared().reset();
        window = std::make_shared<Window>(QSizeF(1024, 768));
        input = std::make_unique<TouchInjector>(window);
        // Any time the injector lets pass during a gesture is run on the fixture's own loop, which
        // the tests also advance.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        button = std::make_shared<RouteButton>();
        // Near the bottom-right of the 1024 x 768 window, well away from (20, 20), the point
        // tapped to dismiss the list.
        button->setCenter(QPointF(900, 700));
        window->addSubview(button);
    }
    ~RouteButtonTest() override { AudioSession::shared().reset(); }

    // Opens the list and taps the row with that label; false when the list has no such row.
    bool choose(const QString& label)
    {
        // The tap opens the picker, which is then searched for in the whole window by its fixed
        // identifier rather than under the button.
        input->tap(*button);
        auto picker = window->viewWithAccessibilityIdentifier(RouteButton::pickerIdentifier());
        if (!picker)
            return false;
        auto row = picker->viewWithAccessibilityLabel(label);
        if (!row)
            return false;
        // Tapping a row is expected to switch the route and close the picker, as the third test
        // checks.
        input->tap(*row);
        return true;
    }

    // Declared first, so it is built before window and input and destroyed after them; the clock
    // callback reaches it through this.
    TestLoop loop;
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchInjector> input;
    std::shared_ptr<RouteButton> button;
};

} // namespace

TEST_F(RouteButtonTest, ShowsTheRoutePictureAndGlowsWhenPressed)
{
    EXPECT_FALSE(button->currentImage().isNull());
    EXPECT_TRUE(button->showsTouchWhenHighlighted());
    EXPECT_EQ(button->accessibilityLabel(), RouteButton::buttonLabel());
}

TEST_F(RouteButtonTest, ListsTheDeviceAloneUntilAnExternalOutputIsKnown)
{
    input->tap(*button);
    auto picker = window->viewWithAccessibilityIdentifier(RouteButton::pickerIdentifier());
    ASSERT_TRUE(picker);
    // With no external output made available, the list holds no row named Stue.
    EXPECT_FALSE(picker->viewWithAccessibilityLabel("Stue"));
    // A tap beside the list closes it and changes nothing.
    input->tap(QPointF(20, 20));
    EXPECT_FALSE(window->viewWithAccessibilityIdentifier(RouteButton::pickerIdentifier()));
    // Dismissing leaves the session on the device's own route.
    EXPECT_FALSE(AudioSession::shared().currentRoute().isExternal());
}

TEST_F(RouteButtonTest, ChoosingAnOutputSwitchesTheRouteAndTellsItsListeners)
{
    // Making Stue available first is what puts a row of that name in the picker.
    AudioSession::shared().setExternalOutputAvailable("Stue");
    QStringList reasons;
    // Collects the reasonName from each route-change notification's user info, in the order they
    // arrive.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(platform::media::audioSessionRouteChangeNotification), nullptr,
        [&](const platform::Notification& notice) { reasons << notice.userInfo.value("reasonName").toString(); });

    ASSERT_TRUE(choose("Stue"));
    EXPECT_TRUE(AudioSession::shared().currentRoute().isExternal());
    EXPECT_EQ(AudioSession::shared().currentRoute().outputs.first().name, "Stue");
    EXPECT_FALSE(window->viewWithAccessibilityIdentifier(RouteButton::pickerIdentifier()));

    // Back to the device itself, listed by its model's name.
    ASSERT_TRUE(choose(platform::Device::current().modelName()));
    EXPECT_FALSE(AudioSession::shared().currentRoute().isExternal());
    // Two switches give two notifications, and both report the reason Override, going out to Stue
    // and coming back alike.
    EXPECT_EQ(reasons, QStringList({"Override", "Override"}));
    // Removed before the test returns, because the observer's lambda holds reasons by reference
    // and that local dies with the test.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
