#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Program;
class WatchedEpisode;

// The order and sizes of the main screen's tiles: up to three continue-watching tiles taken
// from the viewing history, what the child may not see left out, large (2 x 2 blocks) and small
// (1 x 1) tiles chosen by a budget, and the live, birthday and add-profile tiles at fixed
// slots. Works only on its inputs; it changes `source`, `size` and (continue-watching tiles)
// `programId` of the feed's own programmes in place.
class OceanTileArrangement {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;

    // What the arrangement reads of one watched episode.
    struct WatchedEpisodeFacts {
        bool isGeoBlocked = false;
        std::optional<QString> episodeLegalAge;
        std::optional<QString> seriesId;
        std::optional<QString> episodeId;
        bool isAvailable = false;  // it can still be played
    };
    static WatchedEpisodeFacts factsOf(const WatchedEpisode& episode);

    struct Inputs {
        ProgramList programs;                         // the feed in its order, titled items only
        QList<WatchedEpisodeFacts> watchedEpisodes;   // newest first
        bool isNorwegianIp = true;
        bool hasBirthday = false;
        bool shouldShowAddProfileTile = false;
        bool isLiveTileLarge = false;                 // the channel is on air
        bool isPad = false;
        // Whether the current profile's age limit hides a rating; the profile's own rule when unset.
        std::function<bool(const std::optional<QString>& rating)> shouldBlockProgramFromUser;
    };

    // The tiles in the order the quilt shows them.
    static ProgramList arrange(const Inputs& inputs);
};
