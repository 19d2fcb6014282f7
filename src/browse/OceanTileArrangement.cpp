/*
 * Builds the main screen's tile order from the feed and viewing history. Continue-watching tiles
 * are taken first, because they mark their feed items as last-seen and the split by source then
 * leaves those out of the random pool. The remaining items are filtered, split by source and sized
 * against a budget of large tiles. A slot loop then fills each position from fixed
 * continue-watching, large and small slot rules and quotas.
 */
#include "browse/OceanTileArrangement.h"

#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "store/WatchedEpisode.h"

#include <algorithm>
#include <cstdint>

namespace {

using ProgramList = OceanTileArrangement::ProgramList;

bool isSource(const Program& program, const QString& source)
{
    return program.source() == source;
}

// An injected rule from the inputs takes precedence; without one the profile's own rule applies.
bool blocksRating(const OceanTileArrangement::Inputs& in, const std::optional<QString>& rating)
{
    return in.shouldBlockProgramFromUser ? in.shouldBlockProgramFromUser(rating)
                                         : Tools::shouldBlockProgramFromUser(rating);
}

// Two unset series ids do not match, so episodes without a series never count as duplicates.
bool sameSeries(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && *a == *b;
}

// Step 1: feed items taken over as continue-watching tiles, at most three, one per series.
ProgramList takeContinueWatchingTiles(const OceanTileArrangement::Inputs& in)
{
    ProgramList tiles;
    for (const auto& watched : in.watchedEpisodes) {
        if (tiles.size() >= 3)
            break;
        if (watched.isGeoBlocked && !in.isNorwegianIp)
            continue;
        if (blocksRating(in, watched.episodeLegalAge))
            continue;
        if (!watched.isAvailable)
            continue;
        const bool seriesTaken = std::any_of(tiles.cbegin(), tiles.cend(), [&](const auto& tile) {
            return sameSeries(tile->seriesId(), watched.seriesId);
        });
        if (seriesTaken)
            continue;
        for (const auto& program : in.programs) {
            // Plugs, recommended and medium items never become continue-watching tiles, so their
            // source and size stay as they are.
            if (!sameSeries(program->seriesId(), watched.seriesId) || isSource(*program, ProgramSource::plugs)
                || isSource(*program, ProgramSource::recommended) || program->size() == ProgramSize::medium)
                continue;
            program->setSource(ProgramSource::lastSeen);
            program->setSize(ProgramSize::small);
            // The feed item now stands for the watched episode: its id is replaced by the
            // episode's.
            program->setProgramId(watched.episodeId);
            tiles.append(program);
            break;
        }
    }
    return tiles;
}

bool isContinueWatchingSlot(std::uint32_t slot, bool isPad)
{
    // Fixed positions: 3, 6 and 8 on a pad, 2, 5 and 8 on a phone. Such a slot falls through to
    // the large or small rules once the continue-watching tiles run out.
    return isPad ? (slot == 3 || slot == 6 || slot == 8) : (slot == 2 || slot == 5 || slot == 8);
}

// Large positions: slot 0, then on a phone every slot whose remainder by 6 is 0 or 4; on a pad
// every slot past 6 that, shifted by one for each three large tiles placed after the first,
// ends a group of four.
bool isLargeSlot(std::uint32_t slot, std::int32_t largePlaced, bool isPad)
{
    if (slot == 0)
        return true;
    const auto l = static_cast<std::int32_t>(slot);
    if (!isPad)
        return l % 6 == 0 || l % 6 == 4;
    // With one large tile placed, slot 7 gives (7 + 1 + 0) % 4 == 0 and is large. With four
    // placed, slot 14 gives 14 + 1 + 1 = 16 and is large. On a phone the large slots are 0, 4, 6,
    // 10, 12, 16 and so on.
    return l > 6 && (l + 1 + (largePlaced - 1) / 3) % 4 == 0;
}

} // namespace

OceanTileArrangement::WatchedEpisodeFacts OceanTileArrangement::factsOf(const WatchedEpisode& episode)
{
    return { episode.isGeoBlocked().value_or(false), episode.episodeLegalAge(), episode.seriesId(),
             episode.episodeId(), Tools::checkIfWatchedEpisodeIsAvailable(episode) };
}

OceanTileArrangement::ProgramList OceanTileArrangement::arrange(const Inputs& in)
{
    const ProgramList continueWatching = takeContinueWatchingTiles(in);

    // Step 2: leave out what the child may not see; split the rest by source.
    auto liveTile = std::make_shared<Program>();
    // Fresh placeholders. If the feed has no live item, the empty placeholder is what the live
    // slot places.
    auto birthdayTile = std::make_shared<Program>();
    auto addProfileTile = std::make_shared<Program>();
    ProgramList plugs, recommended, popular, random;
    std::int32_t excluded = 0;
    for (const auto& program : in.programs) {
        if ((CommonTools::isGeoblocked(*program) && !in.isNorwegianIp)
            || blocksRating(in, program->legalAge())) {
            ++excluded;
            continue;
        }
        const QString source = program->source().value_or(QString());
        if (source == ProgramSource::plugs) {
            plugs.append(program);
        } else if (source == ProgramSource::recommended) {
            recommended.append(program);
        } else if (source == ProgramSource::popular) {
            popular.append(program);
        } else if (source == ProgramSource::live) {
            // With several live items the last one wins.
            liveTile = program;
        } else if (source != ProgramSource::lastSeen) {
            program->setSize(ProgramSize::small);
            program->setSource(ProgramSource::random);
            random.append(program);
        }
    }

    // Step 3: tile count and the budget of large tiles, about one per block column.
    const std::int32_t tileCount =
        static_cast<std::int32_t>(in.programs.size()) - excluded + (in.hasBirthday ? 1 : 0);
    const std::int32_t rows = in.isPad ? 4 : 3;
    std::int32_t budget = tileCount / rows;

    // Step 4: sizes.
    ProgramList large, small;
    for (const auto& program : plugs) {
        program->setSize(ProgramSize::large);
        large.append(program);
    }
    // All plugs are large even past the budget. The budget can then go below zero, and no popular
    // or random item becomes large.
    budget -= static_cast<std::int32_t>(plugs.size());
    for (const auto& program : recommended) {
        program->setSize(ProgramSize::small);
        small.append(program);
    }
    std::int32_t largePopular = 0;
    for (const auto& program : popular) {
        // At most two popular items become large, and only while the budget lasts.
        if (budget >= 1 && largePopular < 2) {
            program->setSize(ProgramSize::large);
            large.append(program);
            ++largePopular;
            --budget;
        } else {
            program->setSize(ProgramSize::small);
            small.append(program);
        }
    }
    for (const auto& program : random) {
        if (budget >= 1) {
            program->setSize(ProgramSize::large);
            large.append(program);
            --budget;
        } else {
            program->setSize(ProgramSize::small);
            small.append(program);
        }
    }

    // Step 5: quotas. The add-profile tile is in neither.
    const bool liveIsLarge = in.isLiveTileLarge && in.isNorwegianIp;
    const bool liveIsSmall = !in.isLiveTileLarge && in.isNorwegianIp;
    const std::int32_t largeQuota =
        static_cast<std::int32_t>(large.size()) + (liveIsLarge ? 1 : 0) + (in.hasBirthday ? 1 : 0);
    const std::int32_t smallQuota = static_cast<std::int32_t>(small.size()) + (liveIsSmall ? 1 : 0);

    // Step 6: slot by slot. A slot that places nothing leaves no gap in the quilt.
    const std::uint32_t specialSlot = in.isPad ? 7 : 4;
    const std::uint32_t largeLiveSlot = in.isPad ? 11 : 6;
    const std::uint32_t smallLiveSlot = in.isPad ? 12 : 7;
    ProgramList result;
    std::int32_t largePlaced = 0, smallPlaced = 0;
    qsizetype nextLarge = 0, nextSmall = 0, nextContinueWatching = 0;
    // The loop runs at most `tileCount` slots. A slot that places nothing is skipped, so the
    // result can be shorter than `tileCount`.
    for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(tileCount); ++slot) {
        if (isContinueWatchingSlot(slot, in.isPad) && nextContinueWatching < continueWatching.size()) {
            result.append(continueWatching[nextContinueWatching++]);
        } else if (largePlaced < largeQuota && isLargeSlot(slot, largePlaced, in.isPad)) {
            std::shared_ptr<Program> tile;
            // At the special slot the add-profile tile takes precedence over the birthday tile.
            if (in.shouldShowAddProfileTile && slot == specialSlot) {
                tile = addProfileTile;
                tile->setSource(ProgramSource::addProfile);
            } else if (in.hasBirthday && slot == specialSlot) {
                tile = birthdayTile;
                tile->setSource(ProgramSource::birthday);
            } else if (liveIsLarge && slot == largeLiveSlot) {
                tile = liveTile;
                tile->setSource(ProgramSource::live);
            } else if (nextLarge < large.size()) {
                tile = large[nextLarge++];
            }
            // With the large list used up the slot places nothing and `largePlaced` stays the
            // same.
            if (tile) {
                tile->setSize(ProgramSize::large);
                result.append(tile);
                ++largePlaced;
            }
        } else if (smallPlaced < smallQuota) {
            if (liveIsSmall && slot == smallLiveSlot) {
                liveTile->setSource(ProgramSource::live);
                liveTile->setSize(ProgramSize::small);
                result.append(liveTile);
                ++smallPlaced;
            } else if (nextSmall < small.size()) {
                result.append(small[nextSmall++]);
                ++smallPlaced;
            }
        }
    }
    return result;
}
