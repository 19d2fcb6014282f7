/*
 * Keeps the schedule as a property-list file. toPropertyList and fromPropertyList turn one
 * notification into a map entry and back. save wraps the entries under a version and a list key
 * and hands the whole map to PropertyList::writeFile. load parses the file, keeps every entry that
 * converts, and copies the bytes it read to a ".damaged" file beside it when the root or any entry
 * is unusable. canStore serializes the single entry save would write, so a notification can be
 * refused before it joins the schedule.
 */
#include "platform/services/LocalNotificationStore.h"

#include "platform/core/Files.h"
#include "platform/core/PropertyList.h"

#include <QLoggingCategory>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>
#include <optional>

namespace platform::services {

namespace {

Q_LOGGING_CATEGORY(lcNotificationStore, "platform.services.notifications.store")

constexpr int formatVersion = 1;

const QString versionKey = QStringLiteral("version");
const QString notificationsKey = QStringLiteral("notifications");
const QString fireDateKey = QStringLiteral("fireDate");
const QString timeZoneKey = QStringLiteral("timeZone");
const QString bodyKey = QStringLiteral("body");
const QString userInfoKey = QStringLiteral("userInfo");
const QString soundNameKey = QStringLiteral("soundName");
const QString badgeNumberKey = QStringLiteral("badgeNumber");

// The fire date is written in UTC and the zone by its id only for floating notifications; sound
// and badge are left out at their defaults, so their absence reads back as empty text and 0.
QVariantMap toPropertyList(const LocalNotification& notification)
{
    QVariantMap entry{
        {fireDateKey, notification.fireDate.toUTC()},
        {bodyKey, notification.body},
        {userInfoKey, notification.userInfo},
    };
    if (notification.isFloating())
        entry.insert(timeZoneKey, QString::fromUtf8(notification.timeZone.id()));
    if (!notification.soundName.isEmpty())
        entry.insert(soundNameKey, notification.soundName);
    if (notification.badgeNumber != 0)
        entry.insert(badgeNumberKey, notification.badgeNumber);
    return entry;
}

// An absent key passes, since every optional field has a default; a present key must have exactly
// this type id, so a string badge or a list user info rejects the whole entry.
bool hasType(const QVariantMap& entry, const QString& key, QMetaType::Type type)
{
    return !entry.contains(key) || entry.value(key).typeId() == type;
}

std::optional<LocalNotification> fromPropertyList(const QVariant& value)
{
    // Anything other than a map in the list is an unreadable entry, which load counts as damage.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap entry = value.toMap();
    const QVariant fireDate = entry.value(fireDateKey);
    // The fire date is the one field an entry cannot do without: missing, of another type or
    // invalid, the entry is dropped.
    if (fireDate.typeId() != QMetaType::QDateTime || !fireDate.toDateTime().isValid())
        return std::nullopt;
    if (!hasType(entry, timeZoneKey, QMetaType::QString) || !hasType(entry, bodyKey, QMetaType::QString)
        || !hasType(entry, userInfoKey, QMetaType::QVariantMap) || !hasType(entry, soundNameKey, QMetaType::QString)
        || !hasType(entry, badgeNumberKey, QMetaType::LongLong))
        return std::nullopt;

    LocalNotification notification;
    notification.fireDate = fireDate.toDateTime();
    // The stored moment is in UTC; re-expressing it in its zone gives the floating notification
    // back its wall-clock reading, for example 06:00 UTC read in a UTC+1 zone as 07:00.
    if (entry.contains(timeZoneKey)) {
        const QTimeZone zone(entry.value(timeZoneKey).toString().toUtf8());
        if (zone.isValid()) {
            notification.timeZone = zone;
            notification.fireDate = notification.fireDate.toTimeZone(zone);
        } else {
            // Better at the stored moment than not at all.
            qCWarning(lcNotificationStore) << "unknown time zone" << entry.value(timeZoneKey).toString()
                                           << "in a scheduled notification; it keeps its absolute moment";
        }
    }
    notification.body = entry.value(bodyKey).toString();
    notification.userInfo = entry.value(userInfoKey).toMap();
    notification.soundName = entry.value(soundNameKey).toString();
    // Clamped to int's range rather than truncated: a stored 3000000000 becomes 2147483647, and a
    // value below int's minimum becomes that minimum.
    notification.badgeNumber = int(std::clamp<qlonglong>(entry.value(badgeNumberKey).toLongLong(),
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    return notification;
}

} // namespace

// Empty when there is no library folder or the file's path in it cannot be made; load and save
// then treat the schedule as having no file.
QString LocalNotificationStore::defaultPath()
{
    const QString library = Files::libraryPath();
    if (library.isEmpty())
        return {};
    return Files::pathIn(library, QStringLiteral("LocalNotifications.plist")).value_or(QString());
}

bool LocalNotificationStore::canStore(const LocalNotification& notification, QString* error)
{
    return PropertyList::serialize(toPropertyList(notification), error).has_value();
}

QList<LocalNotification> LocalNotificationStore::load() const
{
    // No path or no file is an empty schedule with nothing to report, and no ".damaged" copy is
    // written.
    if (path_.isEmpty() || !Files::exists(path_))
        return {};
    QString error;
    const auto document = Files::readFile(path_, &error);
    if (!document) {
        qCWarning(lcNotificationStore) << "cannot read the scheduled notifications:" << error;
        return {};
    }

    QList<LocalNotification> notifications;
    QString damage;
    // A parse failure leaves the notifications list empty and the parser's reason becomes the
    // damage message.
    const auto root = PropertyList::parse(*document, &error);
    if (!root) {
        damage = error;
    } else if (root->typeId() != QMetaType::QVariantMap
               || root->toMap().value(notificationsKey).typeId() != QMetaType::QVariantList) {
        damage = QStringLiteral("not a list of scheduled notifications");
    } else {
        // The version key written by save is not read here; only the list is used.
        const QVariantList entries = root->toMap().value(notificationsKey).toList();
        for (const QVariant& entry : entries) {
            if (auto notification = fromPropertyList(entry))
                notifications.append(*notification);
        }
        // Counts the entries that were left out: with 5 entries of which 2 fail, the message reads
        // "2 of 5 entries are unreadable and left out" and the 3 good ones are returned.
        if (notifications.size() != entries.size())
            damage = QStringLiteral("%1 of %2 entries are unreadable and left out")
                         .arg(entries.size() - notifications.size()).arg(entries.size());
    }

    // The original file is not rewritten here; the bytes read earlier are copied aside, so the
    // next save can replace the file without losing them.
    if (!damage.isEmpty()) {
        const QString keptAs = path_ + QStringLiteral(".damaged");
        qCWarning(lcNotificationStore) << "the scheduled notifications file is damaged (" << damage
                                       << "); its content is kept as" << keptAs;
        if (!Files::writeFile(keptAs, *document, &error))
            qCWarning(lcNotificationStore) << "cannot keep the damaged file:" << error;
    }
    return notifications;
}

bool LocalNotificationStore::save(const QList<LocalNotification>& notifications, QString* error) const
{
    // Without a path nothing is written; the caller gets the reason.
    if (path_.isEmpty()) {
        if (error)
            *error = QStringLiteral("no place to keep the scheduled notifications");
        return false;
    }
    QVariantList entries;
    entries.reserve(notifications.size());
    for (const auto& notification : notifications)
        entries.append(toPropertyList(notification));
    // The whole schedule is written each time, so an empty list yields a file with an empty list
    // rather than no file.
    const QVariantMap root{{versionKey, formatVersion}, {notificationsKey, entries}};
    return PropertyList::writeFile(path_, root, error);
}

void LocalNotificationStore::remove() const
{
    // Any result of removeFile is ignored.
    if (!path_.isEmpty() && Files::exists(path_))
        Files::removeFile(path_);
}

} // namespace platform::services
