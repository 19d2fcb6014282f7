#pragma once

#include "platform/data/ManagedObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class WatchedEpisode;
class SearchHistory;
class NewEpisode;

// One child's profile. Profiles have no id: a profile is its stored object, and the store hands
// out one and the same object for it as long as the store is open, so callers compare profiles
// by pointer. Setting a field changes the object in memory only; DataHandler saves.
class UserProfile final : public platform::data::ManagedObject {
public:
    static QString entity() { return QStringLiteral("UserProfile"); }

    // No name marks the built-in default profile.
    std::optional<QString> name() const;
    void setName(const std::optional<QString>& value);
    // The photo as JPEG data.
    std::optional<QByteArray> image() const;
    void setImage(const std::optional<QByteArray>& value);
    // Zero-based day (0-30) and month (0-11) of the birthday; -1 when not given.
    std::optional<int> dayBirthday() const;
    void setDayBirthday(std::optional<int> value);
    std::optional<int> monthBirthday() const;
    void setMonthBirthday(std::optional<int> value);
    // Chosen colour set and theme; unset until the child chooses.
    std::optional<QString> color() const;
    void setColor(const std::optional<QString>& value);
    std::optional<QString> theme() const;
    void setTheme(const std::optional<QString>& value);
    // The age limit: 0 (none), 6 or 9. Unset on profiles made by older versions until the
    // launch turns their old blocking switch into a limit.
    std::optional<int> blockedProgramsAge() const;
    void setBlockedProgramsAge(std::optional<int> value);
    // The blocking switch of older versions.
    std::optional<bool> is7PlusBlocked() const;
    void setIs7PlusBlocked(std::optional<bool> value);
    std::optional<bool> isSubtitlesOn() const;
    void setIsSubtitlesOn(std::optional<bool> value);
    std::optional<int> numberOfProfileImageChanges() const;
    void setNumberOfProfileImageChanges(std::optional<int> value);
    std::optional<int> numberOfThemeChanges() const;
    void setNumberOfThemeChanges(std::optional<int> value);
    // Set when the new-episode list gained or showed entries.
    std::optional<bool> didGetNewEpisodes() const;
    void setDidGetNewEpisodes(std::optional<bool> value);
    std::optional<QDateTime> actualDateToCelebrateBirthday() const;
    void setActualDateToCelebrateBirthday(const std::optional<QDateTime>& value);
    std::optional<QDateTime> lastBirthdayThemeOverride() const;
    void setLastBirthdayThemeOverride(const std::optional<QDateTime>& value);

    // The child's episode lists, in no particular order.
    QList<std::shared_ptr<WatchedEpisode>> watchedEpisodes() const;
    QList<std::shared_ptr<SearchHistory>> searchedEpisodes() const;
    QList<std::shared_ptr<NewEpisode>> newEpisodes() const;

    static QString watchedEpisodesRelationship() { return QStringLiteral("watchedEpisodes"); }
    static QString searchedEpisodesRelationship() { return QStringLiteral("searchedEpisodes"); }
    static QString newEpisodesRelationship() { return QStringLiteral("newEpisodes"); }
};
