/*
 * Tests the desktop notifier against a fake notification service on a private bus. The notifier is
 * a shared singleton, so SetUp points it at the test bus and TearDown points it back with an empty
 * address. Each test is skipped when no private bus can be started. An action runs only when its
 * own notification is activated while it is still pending.
 */
#include <gtest/gtest.h>

#include "FakeNotificationService.h"
#include "TestLoop.h"

#include "platform/services/DesktopNotifications.h"

using platform::services::DesktopNotifications;

namespace {

// The notifier talks to a private bus; a fake notification service may own the name there.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private bus: " << bus.failure().toStdString();
        notifier.useBus(bus.address());
    }
    void TearDown() override { notifier.useBus(QString()); }

    TestLoop loop;
    PrivateSessionBus bus;
    DesktopNotifications& notifier = DesktopNotifications::shared();
};

} // namespace

TEST_F(DesktopNotificationsTest, OnlyTheUsersActivationOfItsOwnNotificationRunsItsAction)
{
    FakeNotificationService service(bus.address());
    ASSERT_TRUE(service.isRegistered());
    QStringList activated;
    notifier.show("Pobbo", "Gratulerer med dagen, Ada", [&] { activated << "Ada"; });
    notifier.show("Pobbo", "Gratulerer med dagen, Bo", [&] { activated << "Bo"; });
    // show returns before the service holds the notifications, so the test waits until both are
    // pending.
    ASSERT_TRUE(loop.runUntil([&] { return notifier.pendingCount() == 2; }));

    const auto shown = service.shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].summary, "Pobbo");
    EXPECT_EQ(shown[0].body, "Gratulerer med dagen, Ada");
    EXPECT_TRUE(shown[0].actions.contains("default")) << "a click opens it";

    // Another action, or closing, opens nothing.
    service.activate(shown[0].id, "other");
    service.close(shown[0].id);
    // Closing the first notification drops it from the pending ones, so activating it afterwards
    // finds nothing to run.
    ASSERT_TRUE(loop.runUntil([&] { return notifier.pendingCount() == 1; }));
    service.activate(shown[0].id);
    service.activate(shown[1].id);
    ASSERT_TRUE(loop.runUntil([&] { return !activated.isEmpty(); }));
    // Runs the loop another 0.2 seconds so that a late call for Ada would still show up.
    loop.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(activated, QStringList{"Bo"});
    EXPECT_EQ(notifier.pendingCount(), 0);
}

TEST_F(DesktopNotificationsTest, WithoutAServiceTheNotificationIsDropped)
{
    bool activated = false;
    notifier.show("Pobbo", "Gratulerer med dagen, Ada", [&] { activated = true; });
    // With no service registered on the bus, nothing is shown or kept pending, even after half a
    // second.
    loop.runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(activated);
    EXPECT_EQ(notifier.pendingCount(), 0);
}
