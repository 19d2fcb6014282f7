#pragma once

#include "store/EpisodeRecord.h"

#include <memory>

class UserProfile;

// An episode the child watched, and how far.
class WatchedEpisode final : public EpisodeRecord {
public:
    static QString entity() { return QStringLiteral("WatchedEpisode"); }

    // Seconds (fractional).
    std::optional<double> watchedTime() const;
    void setWatchedTime(std::optional<double> value);

    std::shared_ptr<UserProfile> byUserProfile() const;
};
