/*
 * Tests the local notification scheduler on the test loop's clock. It covers writing the schedule
 * to a property-list file and reading it back as a restart would, cancelling, refusing entries the
 * store cannot keep, recovering from a damaged file, and firing at the right moment as the device
 * zone changes. The scheduler is a shared singleton, so each test resets it before and after and
 * installs a receiver that records deliveries in order. Time moves only when a test advances the
 * loop, and due notifications are delivered as it moves.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Calendar.h"
#include "platform/core/Files.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/LocalNotifications.h"

#include "FakeNotificationService.h"

#include <QSize>

using namespace platform::services;
using platform::Files;
using platform::ScopedDeviceTimeZone;

namespace {

QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

QDateTime utc(int month, int day, int hour, int minute = 0, int second = 0)
{
    // Fixed to 2026 in UTC, so every case's instants are unambiguous whatever the device zone.
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Starts on Monday 12 January 2026, 10:00 UTC, with the device in Oslo (UTC+1 in winter).
class LocalNotificationScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        notifications.resetForTests();
        notifications.setReceiver([this](const LocalNotification& n) { delivered.push_back(n); });
    }
    void TearDown() override { notifications.resetForTests(); }

    // 07:00 on the wall clock of wherever the device is.
    static LocalNotification morningGreeting(int day, const QString& name = "Ola")
    {
        LocalNotification notification;
        // The fire date carries Oslo's zone, yet the wall-clock tests show it fires at 07:00 in
        // the zone the device is in when the time comes. For example, it fires at 07:00 UTC when
        // the device stays in London.
        notification.fireDate = QDateTime(QDate(2026, 1, day), QTime(7, 0), zone("Europe/Oslo"));
        notification.timeZone = zone("Europe/Oslo");
        notification.body = "Gratulerer med dagen, " + name;
        // "day" is stored one below the calendar day, so day 13 gives 12, and "month" is 0 for
        // these January dates.
        notification.userInfo = {{"localpushid", "birthdayPushLocalId"}, {"userName", name}, {"day", day - 1}, {"month", 0}};
        return notification;
    }

    static LocalNotification atMoment(const QDateTime& moment, const QString& body)
    {
        // With no timeZone the fire date is a fixed instant, which the restart test confirms
        // through isFloating being false after the reload.
        LocalNotification notification;
        notification.fireDate = moment;
        notification.body = body;
        return notification;
    }

    // The schedule is kept at this path, which the restart and damaged-store tests read and write
    // directly.
    static QString storePath() { return Files::libraryPath() + "/LocalNotifications.plist"; }

    void schedule(const LocalNotification& notification)
    {
        QString error;
        ASSERT_TRUE(notifications.scheduleLocalNotification(notification, &error)) << error.toStdString();
    }

    // Advances the loop clock by the gap between now and the target, in seconds. For example,
    // 10:00 to 06:00 the next day is 72000 seconds.
    void advanceTo(const QDateTime& time) { loop.advance(double(loop.now().msecsTo(time)) / 1000.0); }

    TestLoop loop;
    // Every test starts with the device in Oslo; ScopedDeviceTimeZone objects made inside a test
    // override it for their scope.
    ScopedDeviceTimeZone inOslo{zone("Europe/Oslo")};
    LocalNotifications& notifications = LocalNotifications::shared();
    std::vector<LocalNotification> delivered;
};

} // namespace

TEST_F(LocalNotificationScheduler, TheScheduleSurvivesARestartWithEveryField)
{
    LocalNotification full = morningGreeting(20);
    // The nested list mixes an int, a string, a double and a bool, so each of these value types
    // has to survive the file.
    full.userInfo.insert("nested", QVariantMap{{"list", QVariantList{1, "two", 3.5, true}}});
    full.soundName = "fanfare.caf";
    full.badgeNumber = 3;
    const LocalNotification absolute = atMoment(utc(1, 15, 12, 30), "Ny episode");
    schedule(full);
    schedule(absolute);
    ASSERT_TRUE(Files::exists(storePath()));

    // Rereads the file as a restart would, so the equality below checks every field, and the order
    // of scheduling, after the round trip.
    notifications.reloadScheduleForTests();

    const auto reloaded = notifications.scheduledLocalNotifications();
    ASSERT_EQ(reloaded, (QList<LocalNotification>{full, absolute}));
    EXPECT_EQ(reloaded[0].fireDate.timeZone(), zone("Europe/Oslo")) << "read back in its own zone";
    EXPECT_EQ(reloaded[0].fireDate.time(), QTime(7, 0));
    EXPECT_FALSE(reloaded[1].isFloating());

    // Still delivered after the restart, and a delivered one is gone from the stored schedule too.
    advanceTo(utc(1, 15, 12, 30));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], absolute);
    // Reloading again shows that the delivery also rewrote the file.
    notifications.reloadScheduleForTests();
    EXPECT_EQ(notifications.scheduledLocalNotifications(), QList<LocalNotification>{full});
}

TEST_F(LocalNotificationScheduler, CancelsOneByEqualityOrAll)
{
    const auto ola = morningGreeting(13, "Ola");
    const auto kari = morningGreeting(14, "Kari");
    const auto episode = atMoment(utc(1, 13, 8), "Ny episode");
    schedule(ola);
    schedule(kari);
    schedule(episode);
    // kari is scheduled twice, which gives four entries.
    schedule(kari);

    auto kariElsewhere = kari;
    kariElsewhere.userInfo["userName"] = "Kari N.";
    // The copy differs only in userInfo, and that is enough for it to match nothing.
    notifications.cancelLocalNotification(kariElsewhere);
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), 4) << "only an equal notification is cancelled";

    // Both copies of kari are removed, leaving ola and episode after the reload.
    notifications.cancelLocalNotification(kari);
    notifications.reloadScheduleForTests();
    EXPECT_EQ(notifications.scheduledLocalNotifications(), (QList<LocalNotification>{ola, episode}));

    notifications.cancelAllLocalNotifications();
    notifications.reloadScheduleForTests();
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty());
    // Three days carry the clock past 13 and 14 January, so any leftover entry would have fired.
    loop.advance(3 * 86400);
    EXPECT_TRUE(delivered.empty());
}

// Each case gives the device zone at scheduling and at firing, when the schedule is made, when the
// zone changes, and the exact UTC instant of delivery. The test checks that nothing arrives one
// second earlier.
struct ZoneCase {
    const char* name;
    const char* zoneAtScheduling;
    QDateTime scheduledAt;
    const char* zoneAtFiring;
    QDateTime zoneChangesAt;
    QDateTime expectedDelivery;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const ZoneCase& zoneCase, std::ostream* out)
{
    *out << zoneCase.name;
}

class LocalNotificationWallClock : public LocalNotificationScheduler,
                                   public ::testing::WithParamInterface<ZoneCase> { };

// Scheduled for 07:00 on 13 January (Oslo's wall clock); the device may be elsewhere when the
// time comes.
TEST_P(LocalNotificationWallClock, FiresAtSevenInTheZoneTheDeviceIsInThen)
{
    // Overrides the fixture's Oslo zone while the greeting is scheduled.
    ScopedDeviceTimeZone before(zone(GetParam().zoneAtScheduling));
    advanceTo(GetParam().scheduledAt);
    schedule(morningGreeting(13));
    advanceTo(GetParam().zoneChangesAt);
    // Nothing may have fired before the move, so the delivery time is decided by the zone at
    // firing.
    ASSERT_TRUE(delivered.empty());
    ScopedDeviceTimeZone moved(zone(GetParam().zoneAtFiring));

    advanceTo(GetParam().expectedDelivery.addSecs(-1));
    EXPECT_TRUE(delivered.empty()) << "early, at " << loop.now().toString(Qt::ISODate).toStdString();
    advanceTo(GetParam().expectedDelivery);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], morningGreeting(13));
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty());
    // Two more days would reach the next 07:00, so a repeat would show up.
    loop.advance(2 * 86400);
    EXPECT_EQ(delivered.size(), 1u) << "delivered once";
}

// Tracing 07:00 in each zone: Oslo (UTC+1) gives 06:00 UTC and London gives 07:00. Tokyo (UTC+9)
// gives 22:00 UTC on 12 January, and Kolkata (UTC+5:30) gives 01:30. New York (UTC−5) gives 12:00,
// after a move at 05:59, one minute before Oslo's time. In scheduledCloseToItsTime the move to
// Tokyo comes ten seconds before 22:00 UTC. In movedPastItsTime the device reaches Oslo at
// 07:30:20 local time.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalNotificationWallClock,
    ::testing::Values(
        ZoneCase { "stayingInOslo", "Europe/Oslo", utc(1, 12, 10), "Europe/Oslo", utc(1, 12, 10), utc(1, 13, 6) },
        ZoneCase { "scheduledInLondon", "Europe/London", utc(1, 12, 10), "Europe/London", utc(1, 12, 10), utc(1, 13, 7) },
        ZoneCase { "movedToTokyoLongBefore", "Europe/Oslo", utc(1, 12, 10), "Asia/Tokyo", utc(1, 12, 10), utc(1, 12, 22) },
        ZoneCase { "movedToTokyoWhileWatched", "Europe/Oslo", utc(1, 12, 10), "Asia/Tokyo", utc(1, 12, 21, 17, 42), utc(1, 12, 22) },
        // Scheduled less than 14 hours before at an odd second, moved seconds before the time.
        ZoneCase { "scheduledCloseToItsTime", "Europe/Oslo", utc(1, 12, 21, 17, 42), "Asia/Tokyo", utc(1, 12, 21, 59, 50), utc(1, 12, 22) },
        ZoneCase { "movedToKolkata", "Europe/Oslo", utc(1, 12, 10), "Asia/Kolkata", utc(1, 12, 23), utc(1, 13, 1, 30) },
        ZoneCase { "movedToNewYork", "Europe/Oslo", utc(1, 12, 10), "America/New_York", utc(1, 13, 5, 59), utc(1, 13, 12) },
        // 06:30 in London, then Oslo where 07:00 has just passed: delivered at the next look.
        ZoneCase { "movedPastItsTime", "Europe/London", utc(1, 12, 10), "Europe/Oslo", utc(1, 13, 6, 30, 20), utc(1, 13, 6, 31) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalNotificationScheduler, AnAbsoluteMomentIgnoresTheDeviceZone)
{
    // 18:00 UTC stays 18:00 UTC after the move to Tokyo: nothing one second early, then one
    // delivery.
    schedule(atMoment(utc(1, 12, 18), "Ny episode"));
    ScopedDeviceTimeZone moved(zone("Asia/Tokyo"));
    advanceTo(utc(1, 12, 17, 59, 59));
    EXPECT_TRUE(delivered.empty());
    advanceTo(utc(1, 12, 18));
    EXPECT_EQ(delivered.size(), 1u);
}

// Missed while the app was not running: whoever starts the app may not be the child they are
// for, so they are shown on the desktop and only the user's click opens one.
TEST_F(LocalNotificationScheduler, MissedNotificationsWaitOnTheDesktopUntilTheUserOpensOne)
{
    PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private bus: " << bus.failure().toStdString();
    // The shared desktop notifier is pointed at this bus and pointed back at the end of the test.
    DesktopNotifications::shared().useBus(bus.address());
    FakeNotificationService desktop(bus.address());
    ASSERT_TRUE(desktop.isRegistered());

    // Having no receiver stands for the app not running while the clock moves on.
    notifications.setReceiver(nullptr);
    schedule(morningGreeting(14, "Kari"));
    schedule(morningGreeting(13, "Ola"));
    schedule(morningGreeting(20, "Per"));
    // 12:00 UTC on 15 January is past Ola's and Kari's 07:00 but before Per's on the 20th.
    advanceTo(utc(1, 15, 12));

    // The app starts again two days late.
    notifications.reloadScheduleForTests();
    notifications.setReceiver([this](const LocalNotification& n) { delivered.push_back(n); });
    ASSERT_TRUE(loop.runUntil([&] { return DesktopNotifications::shared().pendingCount() == 2; }));
    // A further second shows that nothing was handed to the receiver without a click.
    loop.advance(1);
    EXPECT_TRUE(delivered.empty()) << "nothing opens by itself";
    EXPECT_EQ(desktop.shown()[0].body, "Gratulerer med dagen, Ola") << "earliest first";
    EXPECT_EQ(desktop.shown()[1].body, "Gratulerer med dagen, Kari");
    EXPECT_EQ(notifications.scheduledLocalNotifications(), QList<LocalNotification>{morningGreeting(20, "Per")});

    // Clicking Kari's desktop notification delivers exactly that greeting.
    desktop.activate(desktop.shown()[1].id);
    ASSERT_TRUE(loop.runUntil([&] { return !delivered.empty(); }));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], morningGreeting(14, "Kari"));

    // One that falls due while the app runs is opened at once.
    advanceTo(utc(1, 20, 6));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].userInfo["userName"], "Per");
    DesktopNotifications::shared().useBus(QString());
}

TEST_F(LocalNotificationScheduler, AReceiverMayRescheduleWhileANotificationIsOpened)
{
    // As the birthday greeting does: on opening, everything is cancelled and rebuilt.
    notifications.setReceiver([this](const LocalNotification& n) {
        delivered.push_back(n);
        notifications.cancelAllLocalNotifications();
        auto nextYear = n;
        nextYear.fireDate = n.fireDate.addYears(1);
        notifications.scheduleLocalNotification(nextYear);
    });
    schedule(morningGreeting(13));
    // 07:00 in Oslo on 13 January is 06:00 UTC.
    advanceTo(utc(1, 13, 6));
    ASSERT_EQ(delivered.size(), 1u);
    ASSERT_EQ(notifications.scheduledLocalNotifications().size(), 1);
    EXPECT_EQ(notifications.scheduledLocalNotifications()[0].fireDate.date(), QDate(2027, 1, 13));
    loop.advance(30 * 86400);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(LocalNotificationScheduler, RefusesWhatCannotBeKept)
{
    LocalNotification noDate = morningGreeting(13);
    noDate.fireDate = QDateTime();
    LocalNotification oddUserInfo = morningGreeting(13);
    oddUserInfo.userInfo.insert("size", QSize(2, 3));
    LocalNotification controlCharacter = morningGreeting(13);
    controlCharacter.body = QString("Hei") + QChar(0x0001);

    // Each one is refused: an invalid fire date, a QSize in userInfo, and U+0001, a character XML
    // 1.0 does not allow.
    for (const auto& refused : {noDate, oddUserInfo, controlCharacter}) {
        QString error;
        EXPECT_FALSE(notifications.scheduleLocalNotification(refused, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(notifications.scheduledLocalNotifications().isEmpty());
    // A refused entry writes no file at all.
    EXPECT_FALSE(Files::exists(storePath()));
}

// content is written over the store as it is, and readableEntries is how many entries the reload
// should still find.
struct DamagedStoreCase {
    const char* name;
    QByteArray content;
    int readableEntries;
};

void PrintTo(const DamagedStoreCase& damagedCase, std::ostream* out)
{
    *out << damagedCase.name;
}

class LocalNotificationDamagedStore : public LocalNotificationScheduler,
                                      public ::testing::WithParamInterface<DamagedStoreCase> { };

TEST_P(LocalNotificationDamagedStore, GivesWhatIsReadableAndKeepsTheFileAside)
{
    ASSERT_TRUE(Files::writeFile(storePath(), GetParam().content));
    notifications.reloadScheduleForTests();
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), GetParam().readableEntries);
    // The damaged content is kept byte for byte beside the store with a .damaged suffix.
    EXPECT_EQ(Files::readFile(storePath() + ".damaged"), GetParam().content);

    // Scheduling afterwards writes a readable file again.
    schedule(morningGreeting(13));
    notifications.reloadScheduleForTests();
    // The rewritten file holds the salvaged entries plus the new one.
    EXPECT_EQ(notifications.scheduledLocalNotifications().size(), GetParam().readableEntries + 1);
}

namespace {

// Wraps a body in an XML declaration and a plist element, which take 60 bytes before the body.
QByteArray plist(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

} // namespace

// notAPropertyList gives its length, 9, because the embedded zero byte would end a C string.
// cutShort keeps 60 bytes, exactly the declaration and the opening plist tag, so no body survives.
// In oneBadEntryAmongGoodOnes only the first of five entries is kept. The others lack a date, give
// it as a string, give userInfo as a string despite a valid date, or are not a dict.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalNotificationDamagedStore,
    ::testing::Values(
        DamagedStoreCase { "notAPropertyList", QByteArray("\x00\x01garbage", 9), 0 },
        DamagedStoreCase { "cutShort", plist("<dict><key>notifications</key><array><dict>").left(60), 0 },
        DamagedStoreCase { "anArrayAtTheRoot", plist("<array/>"), 0 },
        DamagedStoreCase { "noNotificationsList", plist("<dict><key>version</key><integer>1</integer></dict>"), 0 },
        DamagedStoreCase { "oneBadEntryAmongGoodOnes",
                           plist("<dict><key>notifications</key><array>"
                                 "<dict><key>fireDate</key><date>2026-01-20T06:00:00Z</date><key>body</key><string>ok</string></dict>"
                                 "<dict><key>body</key><string>no date</string></dict>"
                                 "<dict><key>fireDate</key><string>tomorrow</string></dict>"
                                 "<dict><key>fireDate</key><date>2026-01-21T06:00:00Z</date><key>userInfo</key><string>x</string></dict>"
                                 "<string>not an entry</string>"
                                 "</array></dict>"),
                           1 }),
    [](const auto& info) { return std::string(info.param.name); });
