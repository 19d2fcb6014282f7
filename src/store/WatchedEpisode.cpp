/*
 * Adds the watched-only progress attribute and the link back to the owning profile. The link
 * follows the byUserProfile relationship and is cast to UserProfile, which gives null when the
 * related object is missing or not a profile.
 */
#include "store/WatchedEpisode.h"

#include "store/StoredValues.h"
#include "store/UserProfile.h"

using StoredValues::read;
using StoredValues::write;

std::optional<double> WatchedEpisode::watchedTime() const { return read<double>(*this, QStringLiteral("watchedTime")); }
void WatchedEpisode::setWatchedTime(std::optional<double> value) { write(*this, QStringLiteral("watchedTime"), value); }

std::shared_ptr<UserProfile> WatchedEpisode::byUserProfile() const
{
    return std::dynamic_pointer_cast<UserProfile>(relatedOne(QStringLiteral("byUserProfile")));
}
