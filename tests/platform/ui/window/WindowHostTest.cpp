/*
 * Drives WindowHost through Qt. It shows a window at the device size, takes snapshots at scale 1
 * and 2 and saves them as PNG, and counts display requests during an animation. It sends synthetic
 * mouse, key and wheel events to the host's QWindow: mouse presses become touches and keys type
 * into the focused field. Control-drags and touchpad scroll strokes act as two-finger swipes,
 * while plain drags and mouse wheels do not.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/WindowHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <QTemporaryDir>
#include <QWindow>

using namespace platform::ui;

namespace {

class ColouredScreen : public Screen {
protected:
    // A background unlike anything else in the tests, so snapshots can tell the screen from the
    // views painted on it.
    void viewDidLoad() override { view()->setBackgroundColor(QColor(200, 30, 30)); }
};

} // namespace

TEST(WindowHost, ShowsTheWindowAtTheDeviceSize)
{
    // The device applies only while this object lives, so later tests get the default again.
    platform::ScopedDevice phone(*platform::Device::fromName("phone-667"));
    WindowHost host(std::make_shared<Window>());
    host.show();
    TestLoop loop;
    EXPECT_TRUE(loop.runUntil([&] { return host.isVisible(); }));
    EXPECT_EQ(host.qtWindow()->size(), QSize(667, 375));
    host.hide();
    // Hiding takes effect at once, unlike showing, which needs the loop.
    EXPECT_FALSE(host.isVisible());
}

TEST(WindowHost, PaintsTheTreeSkipsHiddenViewsAndWritesAPng)
{
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    WindowHost host(window);
    auto screen = std::make_shared<ColouredScreen>();
    window->setRootScreen(screen);
    auto badge = std::make_shared<View>(QRectF(10, 10, 20, 20));
    badge->setBackgroundColor(Qt::blue);
    auto hidden = std::make_shared<View>(QRectF(50, 10, 20, 20));
    hidden->setBackgroundColor(Qt::green);
    hidden->setHidden(true);
    screen->view()->addSubview(badge);
    screen->view()->addSubview(hidden);

    // Without a scale the snapshot has one pixel per point, 400 by 300.
    QImage image = host.snapshot();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(200, 30, 30));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(55, 15), QColor(200, 30, 30)) << "hidden views are not painted";

    // At scale 2 the point (15,15) inside the badge becomes the pixel (30,30).
    const QImage sharp = host.snapshot(2.0);
    EXPECT_EQ(sharp.size(), QSize(800, 600));
    EXPECT_EQ(sharp.pixelColor(30, 30), QColor(Qt::blue));

    QTemporaryDir folder;
    const QString path = folder.filePath("window.png");
    ASSERT_TRUE(host.saveSnapshot(path));
    EXPECT_EQ(QImage(path).pixelColor(15, 15), QColor(Qt::blue));
    // No folders are created, so a path into missing folders fails to save.
    EXPECT_FALSE(host.saveSnapshot(folder.filePath("missing/folder/window.png")));
}

TEST(WindowHost, RepaintsWhileSomethingAnimates)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(100, 100));
    int requests = 0;
    window->setDisplayHandler([&] { ++requests; });
    auto view = std::make_shared<View>(QRectF(0, 0, 10, 10));
    window->addSubview(view);
    // A half-second fade keeps something moving, so the window asks to be displayed on each frame.
    View::animate(0.5, [&] { view->setAlpha(0); });
    // Reset after setting up, so only requests made while time advances are counted.
    requests = 0;
    loop.advance(0.25);
    // At about 60 frames a second, a quarter second gives about 15 requests; the test asks for at
    // least 10.
    EXPECT_GE(requests, 10) << "about 60 frames a second";
    // Runs past the end of the half-second fade, so the counting below starts with nothing moving.
    loop.advance(0.5);
    requests = 0;
    loop.advance(0.5);
    EXPECT_EQ(requests, 0) << "no frames once nothing moves";
}

TEST(WindowHost, TheMouseIsAFingerAndKeysTypeIntoTheFocusedField)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(300, 200));
    WindowHost host(window);
    auto button = std::make_shared<Button>(QRectF(10, 10, 100, 40));
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    window->addSubview(button);
    auto field = std::make_shared<TextField>(QRectF(10, 100, 200, 40));
    window->addSubview(field);

    auto mouse = [&](QEvent::Type type, QPointF at) {
        // A release carries NoButton as the buttons still held, matching what a real release
        // reports.
        QMouseEvent event(type, at, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    // (50,30) lies inside the button's 10 to 110 by 10 to 50, so pressing highlights it and
    // releasing there taps it.
    mouse(QEvent::MouseButtonPress, QPointF(50, 30));
    EXPECT_TRUE(button->isHighlighted());
    mouse(QEvent::MouseButtonRelease, QPointF(50, 30));
    EXPECT_EQ(taps, 1);

    // The field spans y 100 to 140. A tap at (50,120) makes it first responder, so the keys below
    // go to it.
    mouse(QEvent::MouseButtonPress, QPointF(50, 120));
    mouse(QEvent::MouseButtonRelease, QPointF(50, 120));
    ASSERT_TRUE(field->isFirstResponder());
    auto key = [&](int code, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    key(Qt::Key_O, "O");
    key(Qt::Key_L, "l");
    key(Qt::Key_A, "a");
    // The backspace deletes the a, leaving Ol.
    key(Qt::Key_Backspace, "");
    EXPECT_EQ(field->text(), "Ol");
    // Return ends editing, so the field gives up first responder.
    key(Qt::Key_Return, "\r");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST(WindowHost, CtrlDragsAndTouchpadStrokesAreTwoFingerSwipesButPlainDragsAndWheelsAreNot)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    WindowHost host(window);
    SwipeDirections seen;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer& recogniser) {
        // Each recognised swipe ORs its direction in, so seen stays empty only if none was
        // recognised.
        seen |= static_cast<SwipeGestureRecognizer&>(recogniser).direction();
    });
    swipe->setDirection(SwipeDirection::Left);
    // Two touches are required, so a gesture registers only if the host turned it into two
    // fingers.
    swipe->setNumberOfTouchesRequired(2);
    window->addGestureRecognizer(swipe);

    auto mouse = [&](QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    auto drag = [&](Qt::KeyboardModifiers modifiers) {
        seen = {};
        mouse(QEvent::MouseButtonPress, QPointF(300, 150), modifiers);
        // Six moves of 20 points leftward, 20 ms apart: 120 points in 0.12 seconds.
        for (int x = 280; x >= 180; x -= 20) {
            loop.advance(0.02);
            mouse(QEvent::MouseMove, QPointF(x, 150), modifiers);
        }
        mouse(QEvent::MouseButtonRelease, QPointF(180, 150), modifiers);
        return seen != SwipeDirections();
    };
    EXPECT_FALSE(drag(Qt::NoModifier)) << "a plain drag is one finger";
    EXPECT_TRUE(drag(Qt::ControlModifier));

    // A touchpad that scrolls by pixels, reporting up to five points and no buttons. The host can
    // tell its strokes from the primary mouse's wheel.
    const QPointingDevice touchpad(QStringLiteral("test touchpad"), 4711, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                       | QInputDevice::Capability::PixelScroll,
                                   5, 0);
    const QPointingDevice* mouseDevice = QPointingDevice::primaryPointingDevice();
    auto scroll = [&](const QPointingDevice* device, QPoint pixels, Qt::ScrollPhase phase) {
        const QPointF at(200, 150);
        // The same step is passed as pixel delta and, times four, as angle delta.
        QWheelEvent event(at, at, pixels, pixels * 4, Qt::NoButton, Qt::NoModifier, phase, false,
                          Qt::MouseEventNotSynthesized, device);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    struct Case {
        const char* name;
        const QPointingDevice* device;
        QPoint step;
        bool phases;
        bool swipes;
    };
    // A negative step moves the content left, which matches the Left direction asked for. A
    // positive step, or the same step from the mouse wheel, must not swipe.
    for (const Case& c : {Case{"touchpad with phases, content moving left", &touchpad, QPoint(-20, 0), true, true},
                          Case{"touchpad without phases", &touchpad, QPoint(-20, 0), false, true},
                          Case{"touchpad, content moving right", &touchpad, QPoint(20, 0), true, false},
                          Case{"mouse wheel", mouseDevice, QPoint(-20, 0), false, false}}) {
        SCOPED_TRACE(c.name);
        seen = {};
        if (c.phases)
            scroll(c.device, QPoint(), Qt::ScrollBegin);
        for (int i = 0; i < 5; ++i) {
            loop.advance(0.016);
            scroll(c.device, c.step, c.phases ? Qt::ScrollUpdate : Qt::NoScrollPhase);
        }
        if (c.phases)
            scroll(c.device, QPoint(), Qt::ScrollEnd);
        // A stroke with no phases has no end event, so only this 0.3-second pause ends it.
        loop.advance(0.3);  // a phaseless stroke ends with the pause
        EXPECT_EQ(seen != SwipeDirections(), c.swipes);
    }
    // After the pause the fingers are up: a new stroke starts afresh.
    seen = {};
    // A single step starts a fresh stroke, which is too short to count as a swipe.
    scroll(&touchpad, QPoint(-30, 0), Qt::NoScrollPhase);
    EXPECT_TRUE(seen == SwipeDirections()) << "one step of 30 points is too short";
    // Lets this stroke end too, so no touch state outlasts the test.
    loop.advance(0.3);
}
