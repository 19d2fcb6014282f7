#pragma once

#include "store/EpisodeRecord.h"

// A new episode of a series the child has watched.
class NewEpisode final : public EpisodeRecord {
public:
    static QString entity() { return QStringLiteral("NewEpisode"); }
};
