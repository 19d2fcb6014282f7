// The app's window against the loopback demo catalogue, driven by touches only: a quilt tile
// opens its programme page, and an episode tile there opens the on-demand player, which loads and
// plays that episode.

#include "DemoCatalogueWalk.h"

#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "platform/ui/text/Label.h"
#include "player/PlayerViewController.h"
#include "Views/CustomButton.h"

using namespace oceantest;

namespace {

class ProgrammePageFromTheQuilt : public DemoCatalogueWalkOnDevices {
protected:
    bool walkPlaysStreams() const override { return true; }
};

} // namespace

TEST_P(ProgrammePageFromTheQuilt, AQuiltTileOpensItsPageAndAnEpisodeTilePlaysThatEpisode)
{
    auto ocean = showOcean();
    settleAll();
    ASSERT_FALSE(ocean->programs().isEmpty()) << "the demo feed arrived";

    // The first programme tile on screen that opens a programme page.
    const auto quiltTile = seriesTile(*ocean);
    ASSERT_TRUE(quiltTile) << "a series tile on screen";
    touches->tap(*quiltTile);
    settleAll();

    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(ocean->presentedViewController());
    ASSERT_TRUE(page) << "the programme page is up";
    EXPECT_FALSE(page->titleLabel()->isHidden());
    EXPECT_FALSE(page->titleLabel()->text().isEmpty());
    EXPECT_FALSE(page->playButton()->isHidden());
    EXPECT_EQ(page->playButton()->alpha(), 1);
    // An episode tile wholly on screen.
    std::shared_ptr<InfoPageEpisodeCollectionViewCell> episodeTile;
    const auto row = page->collectionView();
    for (const auto& cell : row->visibleCells()) {
        auto tile = std::dynamic_pointer_cast<InfoPageEpisodeCollectionViewCell>(cell);
        const QRectF onScreen = row->convertRectToView(cell->frame(), page->view().get());
        if (tile && tile->program() && tile->accessibilityHint() == QStringLiteral("Dobbelklikk for å spille av")
            && page->view()->bounds().contains(onScreen)) {
            episodeTile = tile;
            break;
        }
    }
    ASSERT_TRUE(episodeTile) << "the episode row shows episodes";
    saveScreen("app-programme-page");

    const QString episodeId = episodeTile->program()->programId().value_or(QString());
    touches->tap(*episodeTile);
    auto player = std::dynamic_pointer_cast<PlayerViewController>(page->presentedViewController());
    ASSERT_TRUE(player) << "the on-demand player is up";
    settleAll();
    ASSERT_TRUE(player->program());
    EXPECT_EQ(player->program()->programId(), episodeId);
    EXPECT_TRUE(player->program()->mediaUrl().value_or(QString()).contains(episodeId))
        << player->program()->mediaUrl().value_or(QString()).toStdString();

    // The engine reads the stream's playlist from the server, then opens the stream.
    loop.runUntil([] { return platform::media::ScriptedMedia::instance().latest() != nullptr; }, 10);
    auto* playback = platform::media::ScriptedMedia::instance().latest();
    ASSERT_TRUE(playback) << "the engine opened the stream";
    EXPECT_TRUE(platform::media::ScriptedMedia::instance().requestedAssets().join(' ').contains(episodeId));
    playback->becomeReady();
    playback->completePrerolls();
    settleAll();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    saveScreen("app-player");
}

INSTANTIATE_TEST_SUITE_P(Devices, ProgrammePageFromTheQuilt, walkDevices());
