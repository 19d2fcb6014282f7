#pragma once

#include "store/EpisodeRecord.h"

#include <memory>

class UserProfile;

// An episode or a whole series the child found by searching. A series record has an empty
// episodeId.
class SearchHistory final : public EpisodeRecord {
public:
    static QString entity() { return QStringLiteral("SearchHistory"); }

    std::shared_ptr<UserProfile> byUserProfile() const;
};
