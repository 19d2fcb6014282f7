#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace platform {

// The app's persistent key-value settings, kept as an XML property list in
// "<data root>/Library/Preferences/<bundle identifier>.plist".
//
// Values are property-list values: integers, booleans, doubles, text, dates, data,
// dictionaries and arrays. Every change is written to the file at once (atomically), so a
// killed process loses nothing. Registered defaults answer for keys that hold no stored value;
// they live in memory only and never reach the file. A damaged file reads as empty and stays
// on disk until the next change replaces it (a copy is kept beside it as "<file>.damaged").
//
// Safe to use from any thread.
class UserDefaults {
public:
    // The shared instance; its file follows the data root at the time of first use (or reload).
    static UserDefaults& standard();

    // An instance on its own file (tests, tools).
    explicit UserDefaults(const QString& filePath);

    // --- Reading: the stored value, else the registered default ------------------------------
    QVariant objectForKey(const QString& key) const;
    // Numbers, booleans and numeric text convert; anything else (or nothing) reads as 0.
    qlonglong integerForKey(const QString& key) const;
    // Numbers (non-zero), booleans, and text "yes"/"true" or a non-zero number read as true.
    bool boolForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    // Text, or the text of a number; anything else reads as a null QString.
    QString stringForKey(const QString& key) const;
    // Values of another kind read as empty (a null QDateTime, QByteArray, map or list).
    QDateTime dateForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    // Stored values over registered defaults.
    QVariantMap dictionaryRepresentation() const;

    // --- Writing: each change is saved at once ----------------------------------------------
    // Stores `value` under `key`; a null QVariant removes the key. Refuses (returns false) a
    // value that is not a property-list value. Returns false as well when saving failed; the
    // value is then kept in memory and saved by the next change or synchronize().
    bool setObject(const QVariant& value, const QString& key);
    bool setInteger(qlonglong value, const QString& key);
    bool setBool(bool value, const QString& key);
    bool setDouble(double value, const QString& key);
    bool removeObjectForKey(const QString& key);

    // Defaults for keys without a stored value; later registrations replace earlier ones per
    // key. Kept in memory only.
    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    // Saves anything not yet saved. True when the file holds every stored value.
    bool synchronize();

    QString filePath() const;
    // The last load or save problem, empty when none.
    QString lastError() const;

    // --- Tests ------------------------------------------------------------------------------
    // Forgets everything in memory, registered defaults included, and reads the file again:
    // what a fresh start of the app would see.
    void reloadFromDisk();
    // Forgets stored and registered values and removes the file.
    void resetForTesting();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    UserDefaults() = default;

    QString resolvedPathLocked() const;
    void ensureLoadedLocked() const;
    bool saveLocked();
    std::optional<QVariant> lookupLocked(const QString& key) const;
    bool changeLocked(const QString& key, const std::optional<QVariant>& value);

    mutable std::mutex mutex_;
    QString explicitPath_;
    mutable QString path_;
    mutable bool loaded_ = false;
    mutable bool damaged_ = false;
    bool unsaved_ = false;
    mutable QVariantMap stored_;
    QVariantMap registered_;
    mutable QString lastError_;
};

} // namespace platform
