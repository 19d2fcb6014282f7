/*
 * Tests the interface rotation that runs when a window turns, and the device orientation sensor's
 * change notification. TurningScreen logs each will/did callback together with
 * InterfaceRotation::current() at that moment, which shows when the global orientation switches
 * between the two phases. The sensor test counts posts on the default center and resets both
 * globals afterwards.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/DeviceOrientation.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/window/InterfaceRotation.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

// Logs the turns it hears of, with the orientation the interface shows at that moment.
class TurningScreen : public Screen {
public:
    // The log is held by reference, so it must outlive every screen that writes to it.
    TurningScreen(QString name, QStringList& log) : name_(std::move(name)), log_(log) { }
    void willRotateToInterfaceOrientation(InterfaceOrientation to, double) override
    {
        // current() is read at callback time, so the "now" part shows the orientation before or
        // after the switch.
        log_ << QStringLiteral("%1:will %2 (now %3)").arg(name_).arg(int(to)).arg(int(InterfaceRotation::current()));
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override
    {
        log_ << QStringLiteral("%1:did from %2 (now %3)").arg(name_).arg(int(from)).arg(int(InterfaceRotation::current()));
    }

private:
    QString name_;
    QStringList& log_;
};

} // namespace

TEST(InterfaceRotation, TheScreensOnDisplayHearOfATurnBetweenTheLandscapeSidesBottomUp)
{
    TestLoop loop;
    QStringList log;
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    auto root = std::make_shared<TurningScreen>(QStringLiteral("root"), log);
    auto top = std::make_shared<TurningScreen>(QStringLiteral("top"), log);
    window->setRootScreen(root);
    root->present(top, false);
    // The interface starts out LandscapeRight, which is written as 3 in the log, while
    // LandscapeLeft is written as 4.
    ASSERT_EQ(InterfaceRotation::current(), InterfaceOrientation::LandscapeRight);

    InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeLeft);
    // Every screen on display gets its "will" before any "did", root before the presented top
    // screen. current() switches between the two phases.
    EXPECT_EQ(log, (QStringList {"root:will 4 (now 3)", "top:will 4 (now 3)", "root:did from 3 (now 4)",
                                 "top:did from 3 (now 4)"}));
    log.clear();
    // Turning again to the side already shown, or to portrait, calls no screen.
    InterfaceRotation::rotate(*window, InterfaceOrientation::LandscapeLeft);
    InterfaceRotation::rotate(*window, InterfaceOrientation::Portrait);
    EXPECT_TRUE(log.isEmpty()) << "the same side, or portrait, turns nothing";
    // The orientation is global, so it is reset for the tests that follow.
    InterfaceRotation::resetForTesting();
}

TEST(DeviceOrientationSensor, UnknownUntilSetAndEachChangePostsOnce)
{
    using platform::DeviceOrientation;
    using platform::DeviceOrientationSensor;
    TestLoop loop;
    int posts = 0;
    // Only the address of this local matters: it is the observer token that is removed later.
    int observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, DeviceOrientationSensor::didChangeNotification(), nullptr,
        [&posts](const platform::Notification&) { ++posts; });
    EXPECT_EQ(DeviceOrientationSensor::orientation(), DeviceOrientation::Unknown);
    DeviceOrientationSensor::setOrientation(DeviceOrientation::Portrait);
    // Setting the same orientation a second time posts nothing, so the count stays at 1.
    DeviceOrientationSensor::setOrientation(DeviceOrientation::Portrait);
    EXPECT_EQ(posts, 1);
    // Forcing an orientation through the key does nothing here.
    DeviceOrientationSensor::setValueForKey(int(DeviceOrientation::LandscapeLeft), QStringLiteral("orientation"));
    EXPECT_EQ(DeviceOrientationSensor::orientation(), DeviceOrientation::Portrait);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    // The sensor's orientation is global, so it goes back to its starting state.
    DeviceOrientationSensor::resetForTesting();
}
