/*
 * Tests the shared local notification service apart from scheduling: how permission requests are
 * recorded and what they grant, and how an opened notification reaches the receiver. The service
 * is reset before and after each test. Opening a notification on the main thread calls the
 * receiver at once. Opening one from another thread only posts the call, which runs when the main
 * loop drains its posted work.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/MainLoop.h"
#include "platform/services/LocalNotifications.h"

#include <QThread>

#include <thread>

using namespace platform::services;

namespace {

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { LocalNotifications::shared().resetForTests(); }
    void TearDown() override { LocalNotifications::shared().resetForTests(); }

    static LocalNotification greeting()
    {
        LocalNotification notification;
        notification.fireDate = QDateTime(QDate(2026, 3, 4), QTime(7, 0));
        notification.timeZone = QTimeZone::systemTimeZone();
        notification.body = "Gratulerer med dagen, Ada";
        notification.userInfo = {{"localpushid", "birthdayPushLocalId"}, {"userName", "Ada"}, {"day", 3}, {"month", 2}};
        return notification;
    }

    LocalNotifications& notifications = LocalNotifications::shared();
};

} // namespace

TEST_F(LocalNotificationsTest, PermissionRequestsAreRecordedAndGranted)
{
    EXPECT_FALSE(notifications.hasRequestedPermission());
    EXPECT_EQ(notifications.requestedTypes(), NotificationType::None);

    notifications.requestPermission(NotificationType::Alert | NotificationType::Badge | NotificationType::Sound);
    notifications.requestPermission(NotificationType::Alert);

    // Every request is counted. requestedTypes holds only the last request, while grantedTypes
    // keeps all three types from the first.
    EXPECT_EQ(notifications.permissionRequestCount(), 2);
    EXPECT_EQ(notifications.requestedTypes(), NotificationType::Alert);
    EXPECT_EQ(notifications.grantedTypes(), NotificationType::Alert | NotificationType::Badge | NotificationType::Sound);
}

TEST_F(LocalNotificationsTest, AnOpenedNotificationReachesTheReceiverWhole)
{
    std::vector<LocalNotification> received;
    notifications.setReceiver([&](const LocalNotification& n) { received.push_back(n); });
    notifications.openNotification(greeting());
    // No loop runs here, so the receiver was called during openNotification itself.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), greeting());
    EXPECT_EQ(received.front().userInfo.value("localpushid").toString(), "birthdayPushLocalId");
}

TEST_F(LocalNotificationsTest, WithoutAReceiverAnOpenedNotificationIsDropped)
{
    // A freshly reset service has no receiver.
    EXPECT_FALSE(notifications.hasReceiver());
    notifications.openNotification(greeting());
    int calls = 0;
    notifications.setReceiver([&](const LocalNotification&) { ++calls; });
    EXPECT_EQ(calls, 0) << "a dropped notification is not handed to a later receiver";
}

TEST_F(LocalNotificationsTest, OpeningFromAnotherThreadIsHandledOnTheMainThread)
{
    bool onMainThread = false;
    int calls = 0;
    notifications.setReceiver([&](const LocalNotification&) {
        ++calls;
        onMainThread = platform::MainLoop::isMainThread();
    });
    std::thread other([this] { notifications.openNotification(greeting()); });
    // Joining first means the posted work is already waiting before any loop exists.
    other.join();
    EXPECT_EQ(calls, 0) << "not before the main thread runs";

    TestLoop loop;
    // Running the posted work calls the receiver on this, the main thread.
    loop.drainPosted();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
}
