// The app's window against the loopback demo catalogue, driven by touches only: a quilt tile
// opens its programme page, and an episode tile there opens the on-demand player, which loads and
// plays that episode.

#include "../browse/OceanScreenTestSupport.h"

#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "model/ProgramSource.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/ui/text/Label.h"
#include "player/MinimizedPlayerView.h"
#include "player/PlayerViewController.h"
#include "player/ZULPlayer.h"
#include "Views/CustomButton.h"

#include <optional>

using namespace oceantest;
using platform::ui::IndexPath;

namespace {

class ProgrammePageFromTheQuilt : public OceanScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        device_.emplace(*platform::Device::fromName(GetParam()));
        OceanScreenTest::SetUp();
        // The demo catalogue answers everything: feed, programmes, series, streams, pictures.
        server.clearCannedAnswers();
        for (const char* key : {"mediaElementBaseURL", "mediaElementApiKey", "imageServiceBaseURL"})
            saved_.append({key, platform::Settings::instance().value(key)});
        platform::Settings::instance().setValue("mediaElementBaseURL", url("/mediaelement/").toString());
        platform::Settings::instance().setValue("mediaElementApiKey", server.demo().apiKey());
        platform::Settings::instance().setValue("imageServiceBaseURL", url("/images").toString());
        platform::media::ScriptedMedia::instance().install();
        ZULPlayer::sharedPlayer().resetForTests();
        MinimizedPlayerView::resetSharedInstanceForTests();
    }

    void TearDown() override
    {
        ZULPlayer::sharedPlayer().resetForTests();
        MinimizedPlayerView::resetSharedInstanceForTests();
        platform::media::ScriptedMedia::instance().uninstall();
        OceanScreenTest::TearDown();
        for (const auto& [key, value] : saved_)
            platform::Settings::instance().setValue(key, value);
        device_.reset();
    }

    // Lets requests, pictures, transitions and the page's reveal finish.
    void settleAll()
    {
        for (int round = 0; round < 3; ++round) {
            settle();
            platform::BackgroundQueue::waitForIdle();
            loop.advance(0.7);
        }
        settle();
    }

    void saveScreen(const QString& name) { savePicture(QStringLiteral("%1-%2").arg(name, GetParam())); }

private:
    std::optional<platform::ScopedDevice> device_;
    QList<QPair<QString, QString>> saved_;
};

} // namespace

TEST_P(ProgrammePageFromTheQuilt, AQuiltTileOpensItsPageAndAnEpisodeTilePlaysThatEpisode)
{
    auto ocean = showOcean();
    settleAll();
    ASSERT_FALSE(ocean->programs().isEmpty()) << "the demo feed arrived";

    // The first programme tile on screen that opens a programme page.
    std::shared_ptr<platform::ui::View> quiltTile;
    for (const auto& cell : ocean->collectionView()->visibleCells()) {
        const auto path = ocean->collectionView()->indexPathForCell(*cell);
        const auto programme = path ? ocean->programs().value(path->item) : nullptr;
        const QString source = programme ? programme->source().value_or(QString()) : QString();
        if (programme && source != ProgramSource::live && source != ProgramSource::birthday
            && source != ProgramSource::addProfile && !programme->seriesId().value_or(QString()).isEmpty()) {
            quiltTile = cell;
            break;
        }
    }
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

INSTANTIATE_TEST_SUITE_P(Devices, ProgrammePageFromTheQuilt, ::testing::Values("pad", "phone-667"));
