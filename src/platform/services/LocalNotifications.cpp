/*
 * Runs the app's local-notification schedule: the permission record, one receiver, the schedule
 * read lazily from LocalNotificationStore, and one delayed wake-up. Every change to the schedule
 * or the receiver saves the list and calls rearm, which sets the wake-up for the earliest
 * nextLookMs over all entries. The wake-up runs deliverDueNotifications, which takes the due
 * entries out in moment order and opens each into the receiver, then rearms. Registering a
 * receiver instead sends already-due entries to DesktopNotifications, whose activation comes back
 * through openNotification.
 */
#include "platform/services/LocalNotifications.h"

#include "platform/core/Calendar.h"
#include "platform/services/DesktopNotifications.h"
#include "platform/services/LocalNotificationStore.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <utility>

namespace platform::services {

namespace {

Q_LOGGING_CATEGORY(lcNotifications, "platform.services.notifications")

// No time zone is further ahead of UTC than this.
constexpr qint64 maximumZoneOffsetMs = 14 * 3600 * 1000;
constexpr qint64 zoneCheckIntervalMs = 60 * 1000;

// When the schedule must look at `notification` again: at its moment in the device's current
// zone, or earlier while a change of zone could still bring that moment forward.
qint64 nextLookMs(const LocalNotification& notification, const QTimeZone& deviceZone, qint64 nowMs)
{
    // Scheduled entries always have valid fire dates, since scheduling and loading both refuse
    // entries without one.
    const qint64 dueMs = notification.fireMoment(deviceZone).toMSecsSinceEpoch();
    // An absolute notification, or one already due, needs no zone checks: its own moment is the
    // next look.
    if (!notification.isFloating() || dueMs <= nowMs)
        return dueMs;
    const QDateTime wall = notification.wallClockFireTime();
    // The wall time read as UTC, less 14 hours, is the earliest moment it could fall due in any
    // zone. Example: 07:00 wall time gives 17:00 UTC the day before.
    const qint64 earliestMs = QDateTime(wall.date(), wall.time(), Qt::UTC).toMSecsSinceEpoch() - maximumZoneOffsetMs;
    if (nowMs < earliestMs)
        return std::min(dueMs, earliestMs);
    // On the whole minutes of the wall-clock time, so every whole-minute zone's moment is one of
    // the looks.
    const qint64 nextMinuteMs = earliestMs + ((nowMs - earliestMs) / zoneCheckIntervalMs + 1) * zoneCheckIntervalMs;
    return std::min(dueMs, nextMinuteMs);
}

} // namespace

LocalNotifications& LocalNotifications::shared()
{
    // One instance for the process, built on first use.
    static LocalNotifications instance;
    return instance;
}

void LocalNotifications::requestPermission(NotificationTypes types)
{
    ++requestCount_;
    requested_ = types;
    // Grants accumulate: asking for Alert and then Badge leaves requestedTypes at Badge and
    // grantedTypes at Alert | Badge.
    granted_ |= types;
    qCDebug(lcNotifications) << "permission requested and granted:" << int(types.toInt());
}

void LocalNotifications::openNotification(const LocalNotification& notification)
{
    // From another thread, a copy of the notification is posted to the main loop and handled there
    // through the shared instance.
    if (!MainLoop::isMainThread()) {
        MainLoop::post([notification] { shared().openNotification(notification); });
        return;
    }
    if (!receiver_) {
        qCWarning(lcNotifications) << "a local notification was opened but nothing receives it; dropped:"
                                   << notification.body;
        return;
    }
    // A copy, so a receiver that replaces itself while handling stays alive until it returns.
    auto receiver = receiver_;
    receiver(notification);
}

void LocalNotifications::setReceiver(Receiver receiver)
{
    // The schedule is loaded before the missed ones are taken; taking them removes and saves them,
    // so each is shown on the desktop only once.
    receiver_ = std::move(receiver);
    if (receiver_) {
        loadScheduleIfNeeded();
        showMissedNotifications();
    }
    // Called in every case: with an empty receiver, rearm only cancels the wake-up.
    rearm();
}

bool LocalNotifications::scheduleLocalNotification(const LocalNotification& notification, QString* error)
{
    if (!notification.fireDate.isValid()) {
        if (error)
            *error = QStringLiteral("a local notification needs a valid fire date");
        qCWarning(lcNotifications) << "not scheduled, no valid fire date:" << notification.body;
        return false;
    }
    QString why;
    if (!LocalNotificationStore::canStore(notification, &why)) {
        if (error)
            *error = QStringLiteral("a local notification must hold property-list data: %1").arg(why);
        qCWarning(lcNotifications) << "not scheduled:" << why;
        return false;
    }
    // Loading first keeps the entries already on disk; appending to an unloaded list would save a
    // schedule of this one entry.
    loadScheduleIfNeeded();
    scheduled_.append(notification);
    // A failed save only logs, so scheduling still succeeds and the entry lives in memory.
    saveSchedule();
    rearm();
    return true;
}

QList<LocalNotification> LocalNotifications::scheduledLocalNotifications()
{
    loadScheduleIfNeeded();
    return scheduled_;
}

void LocalNotifications::cancelLocalNotification(const LocalNotification& notification)
{
    loadScheduleIfNeeded();
    // Matching uses the defaulted operator==, so every field must be equal; with no match nothing
    // is saved or rearmed.
    if (scheduled_.removeAll(notification) == 0)
        return;
    saveSchedule();
    rearm();
}

void LocalNotifications::cancelAllLocalNotifications()
{
    loadScheduleIfNeeded();
    if (scheduled_.isEmpty())
        return;
    scheduled_.clear();
    saveSchedule();
    rearm();
}

void LocalNotifications::loadScheduleIfNeeded()
{
    // Read once; storePath_ is fixed at that read and used by every later save.
    if (scheduleLoaded_)
        return;
    scheduleLoaded_ = true;
    storePath_ = LocalNotificationStore::defaultPath();
    scheduled_ = LocalNotificationStore(storePath_).load();
}

void LocalNotifications::saveSchedule()
{
    QString error;
    if (!LocalNotificationStore(storePath_).save(scheduled_, &error))
        qCWarning(lcNotifications) << "the schedule is kept in memory only; it could not be saved:" << error;
}

void LocalNotifications::rearm()
{
    // Cancelled first so at most one wake-up is pending. Without a receiver none is set, and due
    // entries wait for setReceiver to show them on the desktop.
    wake_.cancel();
    if (!receiver_ || scheduled_.isEmpty())
        return;
    const qint64 nowMs = MainLoop::now().toMSecsSinceEpoch();
    const QTimeZone zone = Calendar::deviceTimeZone();
    qint64 nextMs = std::numeric_limits<qint64>::max();
    for (const auto& notification : std::as_const(scheduled_))
        nextMs = std::min(nextMs, nextLookMs(notification, zone, nowMs));
    // An overdue moment gives a negative difference, clamped to a delay of 0.
    const double delaySeconds = double(std::max<qint64>(0, nextMs - nowMs)) / 1000.0;
    // Captures this, which is the shared instance and lives for the whole program.
    wake_ = DelayedCall::after(delaySeconds, [this] { deliverDueNotifications(); });
}

// Missed while nothing received them: whoever uses the app now may not be whom they are for, so
// they wait on the desktop until the user opens one.
void LocalNotifications::showMissedNotifications()
{
    for (const LocalNotification& notification : takeDueNotifications()) {
        DesktopNotifications::shared().show(QGuiApplication::applicationDisplayName(), notification.body,
                                            [notification] { shared().openNotification(notification); });
    }
}

void LocalNotifications::deliverDueNotifications()
{
    // With no receiver, due entries stay in the schedule.
    if (!receiver_)
        return;
    // A receiver may reschedule, which rearms; the rearm below then sets the wake-up again from
    // the final schedule.
    for (const LocalNotification& notification : takeDueNotifications())
        openNotification(notification);
    rearm();
}

QList<LocalNotification> LocalNotifications::takeDueNotifications()
{
    const qint64 nowMs = MainLoop::now().toMSecsSinceEpoch();
    const QTimeZone zone = Calendar::deviceTimeZone();
    QList<std::pair<qint64, LocalNotification>> due;
    QList<LocalNotification> waiting;
    // Entries not yet due keep their scheduling order.
    for (const auto& notification : std::as_const(scheduled_)) {
        const qint64 momentMs = notification.fireMoment(zone).toMSecsSinceEpoch();
        if (momentMs <= nowMs)
            due.append({momentMs, notification});
        else
            waiting.append(notification);
    }
    if (due.isEmpty())
        return {};
    // Out of the schedule before anyone hears of them, so a receiver that reschedules sees the
    // schedule without them.
    scheduled_ = std::move(waiting);
    saveSchedule();
    // Stable, so notifications due at the same moment are opened in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<LocalNotification> taken;
    for (const auto& entry : std::as_const(due))
        taken.append(entry.second);
    return taken;
}

void LocalNotifications::resetForTests()
{
    wake_.cancel();
    requested_ = NotificationType::None;
    granted_ = NotificationType::None;
    requestCount_ = 0;
    receiver_ = nullptr;
    // Deletes the file at the default path so the next load starts empty.
    LocalNotificationStore(LocalNotificationStore::defaultPath()).remove();
    scheduled_.clear();
    // The next use of the schedule reads the file again.
    scheduleLoaded_ = false;
}

void LocalNotifications::reloadScheduleForTests()
{
    wake_.cancel();
    scheduled_.clear();
    scheduleLoaded_ = false;
    // Reads the file as a new process would; rearm then sets the wake-up if a receiver is
    // registered.
    loadScheduleIfNeeded();
    rearm();
}

} // namespace platform::services
