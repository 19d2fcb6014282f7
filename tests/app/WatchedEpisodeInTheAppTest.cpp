// The app's window against the loopback demo catalogue, driven by touches: an episode watched for
// 12 s and left shows its progress on its programme-page tile; after a restart of the app the
// main screen has its continue-watching tile, the page still shows the progress, and the episode
// resumes at 12 s.

#include "DemoCatalogueWalk.h"

#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "platform/media/ScriptedMedia.h"
#include "player/PlayerViewController.h"
#include "Views/BackgroundView.h"
#include "Views/CustomButton.h"
#include "store/WatchedEpisode.h"

using namespace oceantest;

namespace {

class WatchedEpisodeInTheApp : public DemoCatalogueWalk {
protected:
    bool walkPlaysStreams() const override { return true; }

    // The page's episode tile showing `episodeId`, when on screen.
    static std::shared_ptr<InfoPageEpisodeCollectionViewCell> tileOf(const ProgramInfoViewController& page,
                                                                    const QString& episodeId)
    {
        for (const auto& cell : page.collectionView()->visibleCells()) {
            auto tile = std::dynamic_pointer_cast<InfoPageEpisodeCollectionViewCell>(cell);
            if (tile && tile->program() && tile->program()->programId() == episodeId)
                return tile;
        }
        return nullptr;
    }

    // The main screen's continue-watching tile of `episodeId`, when there is one.
    static std::shared_ptr<platform::ui::View> continueTileOf(const OceanViewController& ocean, const QString& episodeId)
    {
        for (const auto& cell : ocean.collectionView()->visibleCells()) {
            const auto path = ocean.collectionView()->indexPathForCell(*cell);
            const auto programme = path ? ocean.programs().value(path->item) : nullptr;
            if (programme && programme->source() == ProgramSource::lastSeen && programme->programId() == episodeId)
                return cell;
        }
        return nullptr;
    }

    static bool showsProgress(const InfoPageEpisodeCollectionViewCell& tile)
    {
        return !tile.progressContainerView()->isHidden() && tile.actualProgressView()->frame().width() > 0;
    }

    // The player the page shows, its stream ready and playing.
    std::shared_ptr<PlayerViewController> playerReady(const std::shared_ptr<ProgramInfoViewController>& page)
    {
        auto player = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
        if (!player)
            return nullptr;
        settleAll();
        loop.runUntil([] { return platform::media::ScriptedMedia::instance().latest() != nullptr; }, 10);
        auto* playback = platform::media::ScriptedMedia::instance().latest();
        if (!playback)
            return nullptr;
        playback->becomeReady();
        playback->completePrerolls();
        playback->setLoadedTimeRanges({{0, 60}});
        loop.drainPosted();
        return player;
    }
};

} // namespace

TEST_F(WatchedEpisodeInTheApp, TwelveSecondsWatchedShowOnThePageAndTheQuiltAndResumeAfterARestart)
{
    auto ocean = showOcean();
    settleAll();
    // A series tile of the quilt's ordinary kind, which a watched episode turns into its
    // continue-watching tile.
    const auto quiltTile = seriesTile(*ocean, true);
    ASSERT_TRUE(quiltTile) << "an ordinary series tile on screen";
    touches->tap(*quiltTile);
    settleAll();
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(ocean->presentedViewController());
    ASSERT_TRUE(page);

    // Play the page's current episode for 12 s and leave.
    touches->tap(*page->playButton());
    auto player = playerReady(page);
    ASSERT_TRUE(player) << "the player plays";
    const QString episodeId = player->program()->programId().value_or(QString());
    loop.advance(12 - ZULPlayer::sharedPlayer().currentTime());
    player->exitButtonTapped(nullptr);
    settleAll();
    ASSERT_EQ(page->presentedViewController(), nullptr);
    auto watched = DataHandler::sharedDataHandler().getWatchedEpisodeWithId(episodeId);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->watchedTime(), 12);
    auto tile = tileOf(*page, episodeId);
    ASSERT_TRUE(tile) << "the episode's tile is on screen";
    EXPECT_TRUE(showsProgress(*tile));
    saveScreen("app-watched-programme-page");

    // Back on the main screen, which keeps its quilt until its next rebuild (here the restart).
    touches->tap(*page->exitButton());
    settleAll();

    // A restart: the store, the catalogue client and the screens made anew from the files.
    window->setRootScreen(nullptr);
    ocean.reset();
    page.reset();
    player.reset();
    loop.advance(1);
    ZULPlayer::sharedPlayer().resetForTests();
    JsonFetcher::resetSharedForTests();
    DataHandler::resetSharedForTests();
    OceanViewController::resetFirstFeedRequestForTests();
    DataHandler::sharedDataHandler().loadLastActiveUser();
    ASSERT_TRUE(DataHandler::sharedDataHandler().getWatchedEpisodeWithId(episodeId));

    ocean = showOcean();
    settleAll();
    auto continueTile = continueTileOf(*ocean, episodeId);
    ASSERT_TRUE(continueTile) << "the continue-watching tile is still there";
    touches->tap(*continueTile);
    settleAll();
    page = std::dynamic_pointer_cast<ProgramInfoViewController>(ocean->presentedViewController());
    ASSERT_TRUE(page);
    tile = tileOf(*page, episodeId);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(showsProgress(*tile));

    touches->tap(*page->playButton());
    player = playerReady(page);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->program()->programId(), episodeId);
    auto* playback = platform::media::ScriptedMedia::instance().latest();
    ASSERT_TRUE(playback->lastSeek()) << "the engine seeks to the resume position";
    EXPECT_EQ(playback->lastSeek()->target.toSeconds(), 12);
}
