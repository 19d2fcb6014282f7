#pragma once

#include "platform/services/LocalNotification.h"

#include <QList>
#include <QString>

namespace platform::services {

// The scheduled local notifications on disk, so they outlive the process: an XML property list
//   { "version": 1, "notifications": [ { "fireDate", "timeZone", "body", "userInfo",
//                                        "soundName", "badgeNumber" }, ... ] }
// with the fire date as an absolute date and the zone by its IANA id ("timeZone" only for
// floating ones; "soundName" and "badgeNumber" only when set).
//
// A missing file is an empty schedule. A damaged file (not a property list, not of this shape)
// is an empty schedule too, and a damaged entry is left out; either way the file as it was is
// kept beside it with the suffix ".damaged" before anything overwrites it.
class LocalNotificationStore {
public:
    // <data root>/Library/LocalNotifications.plist; empty when the folder cannot be made.
    static QString defaultPath();

    explicit LocalNotificationStore(QString path) : path_(std::move(path)) { }

    const QString& path() const { return path_; }

    // Whether `notification` can be written: its user info must be property-list data and its
    // texts free of characters XML forbids. Otherwise false, with the reason in `error`.
    static bool canStore(const LocalNotification& notification, QString* error = nullptr);

    QList<LocalNotification> load() const;
    // Replaces the file in one step. False (with a reason in `error`) when it cannot be written
    // or a notification's user info is not property-list data.
    bool save(const QList<LocalNotification>& notifications, QString* error = nullptr) const;
    // Removes the file; a missing file is fine.
    void remove() const;

private:
    QString path_;
};

} // namespace platform::services
