/*
 * Accessors for a child's profile. Each attribute getter and setter passes the name that
 * PobboModel declares to StoredValues, so an unset value comes back as std::nullopt. The three
 * list getters fetch related objects by the names that the header's static functions return, the
 * same names used in the model's relationships. They then cast each object to its record class.
 */
#include "store/UserProfile.h"

#include "store/NewEpisode.h"
#include "store/SearchHistory.h"
#include "store/StoredValues.h"
#include "store/WatchedEpisode.h"

using StoredValues::read;
using StoredValues::write;

std::optional<QString> UserProfile::name() const { return read<QString>(*this, QStringLiteral("name")); }
void UserProfile::setName(const std::optional<QString>& value) { write(*this, QStringLiteral("name"), value); }

// A Binary attribute, read into a QByteArray.
std::optional<QByteArray> UserProfile::image() const { return read<QByteArray>(*this, QStringLiteral("image")); }
void UserProfile::setImage(const std::optional<QByteArray>& value) { write(*this, QStringLiteral("image"), value); }

// Stored as Integer16 and read as int. The -1 for "not given" is a stored value, distinct from an
// unset attribute, which reads as std::nullopt.
std::optional<int> UserProfile::dayBirthday() const { return read<int>(*this, QStringLiteral("dayBirthday")); }
void UserProfile::setDayBirthday(std::optional<int> value) { write(*this, QStringLiteral("dayBirthday"), value); }

std::optional<int> UserProfile::monthBirthday() const { return read<int>(*this, QStringLiteral("monthBirthday")); }
void UserProfile::setMonthBirthday(std::optional<int> value) { write(*this, QStringLiteral("monthBirthday"), value); }

std::optional<QString> UserProfile::color() const { return read<QString>(*this, QStringLiteral("color")); }
void UserProfile::setColor(const std::optional<QString>& value) { write(*this, QStringLiteral("color"), value); }

std::optional<QString> UserProfile::theme() const { return read<QString>(*this, QStringLiteral("theme")); }
void UserProfile::setTheme(const std::optional<QString>& value) { write(*this, QStringLiteral("theme"), value); }

// For a profile from an older version this reads std::nullopt, while for a profile with no limit
// it reads 0. A check such as value_or(0) would treat the two alike.
std::optional<int> UserProfile::blockedProgramsAge() const { return read<int>(*this, QStringLiteral("blockedProgramsAge")); }
void UserProfile::setBlockedProgramsAge(std::optional<int> value) { write(*this, QStringLiteral("blockedProgramsAge"), value); }

std::optional<bool> UserProfile::is7PlusBlocked() const { return read<bool>(*this, QStringLiteral("is7PlusBlocked")); }
void UserProfile::setIs7PlusBlocked(std::optional<bool> value) { write(*this, QStringLiteral("is7PlusBlocked"), value); }

std::optional<bool> UserProfile::isSubtitlesOn() const { return read<bool>(*this, QStringLiteral("isSubtitlesOn")); }
void UserProfile::setIsSubtitlesOn(std::optional<bool> value) { write(*this, QStringLiteral("isSubtitlesOn"), value); }

// An unset counter reads as std::nullopt rather than 0, so an increment has to choose its starting
// value.
std::optional<int> UserProfile::numberOfProfileImageChanges() const
{
    return read<int>(*this, QStringLiteral("numberOfProfileImageChanges"));
}
void UserProfile::setNumberOfProfileImageChanges(std::optional<int> value)
{
    write(*this, QStringLiteral("numberOfProfileImageChanges"), value);
}

std::optional<int> UserProfile::numberOfThemeChanges() const { return read<int>(*this, QStringLiteral("numberOfThemeChanges")); }
void UserProfile::setNumberOfThemeChanges(std::optional<int> value) { write(*this, QStringLiteral("numberOfThemeChanges"), value); }

// Unset and false are distinct here too; the setter can clear the flag entirely by passing
// std::nullopt.
std::optional<bool> UserProfile::didGetNewEpisodes() const { return read<bool>(*this, QStringLiteral("didGetNewEpisodes")); }
void UserProfile::setDidGetNewEpisodes(std::optional<bool> value) { write(*this, QStringLiteral("didGetNewEpisodes"), value); }

std::optional<QDateTime> UserProfile::actualDateToCelebrateBirthday() const
{
    return read<QDateTime>(*this, QStringLiteral("actualDateToCelebrateBirthday"));
}
void UserProfile::setActualDateToCelebrateBirthday(const std::optional<QDateTime>& value)
{
    write(*this, QStringLiteral("actualDateToCelebrateBirthday"), value);
}

std::optional<QDateTime> UserProfile::lastBirthdayThemeOverride() const
{
    return read<QDateTime>(*this, QStringLiteral("lastBirthdayThemeOverride"));
}
void UserProfile::setLastBirthdayThemeOverride(const std::optional<QDateTime>& value)
{
    write(*this, QStringLiteral("lastBirthdayThemeOverride"), value);
}

// Uses the static relationship name rather than a literal, so the key cannot drift from the one
// that PobboModel declares.
QList<std::shared_ptr<WatchedEpisode>> UserProfile::watchedEpisodes() const
{
    return platform::data::objectsAs<WatchedEpisode>(related(watchedEpisodesRelationship()));
}

QList<std::shared_ptr<SearchHistory>> UserProfile::searchedEpisodes() const
{
    return platform::data::objectsAs<SearchHistory>(related(searchedEpisodesRelationship()));
}

// Unlike the records of the other two lists, a NewEpisode offers no byUserProfile, so a caller
// that needs the owner must keep the profile it started from.
QList<std::shared_ptr<NewEpisode>> UserProfile::newEpisodes() const
{
    return platform::data::objectsAs<NewEpisode>(related(newEpisodesRelationship()));
}
