// The app's window against the loopback demo catalogue, driven by touches only: on the child's
// birthday the birthday tile plays the song to its end and comes back to the main screen, and the
// live tile opens the live player on the channel.

#include "DemoCatalogueWalk.h"

#include "platform/media/ScriptedMedia.h"
#include "player/BirthdayPlayerViewController.h"
#include "player/LivePlayerViewController.h"
#include "player/ZULPlayer.h"
#include "store/DataHandler.h"

using namespace oceantest;

namespace {

class PlayersFromTheQuilt : public DemoCatalogueWalk {
protected:
    bool walkPlaysStreams() const override { return true; }

    void SetUp() override
    {
        DemoCatalogueWalk::SetUp();
        savedSongId_ = platform::Settings::instance().value("birthdaySongMediaId");
        platform::Settings::instance().setValue("birthdaySongMediaId", "demo-birthday-song");
        // The demo schedule is the day of the test's clock.
        const QDateTime start = loop.now();
        server.demo().setClock([start] { return start; });
    }

    void TearDown() override
    {
        DemoCatalogueWalk::TearDown();
        server.demo().setClock(nullptr);
        platform::Settings::instance().setValue("birthdaySongMediaId", savedSongId_);
    }

    // The tile of that source, scrolled to the middle of the quilt.
    std::shared_ptr<platform::ui::View> tileOf(const std::shared_ptr<OceanViewController>& ocean, const QString& source)
    {
        const auto& programmes = ocean->programs();
        for (qsizetype i = 0; i < programmes.size(); ++i) {
            if (programmes[i]->source() != source)
                continue;
            const platform::ui::IndexPath path(0, int(i));
            ocean->collectionView()->scrollToItemAtIndexPath(
                path, platform::ui::CollectionViewScrollPosition::CenteredHorizontally, false);
            settleAll();
            window->layoutIfNeeded();
            return ocean->collectionView()->cellForItemAtIndexPath(path);
        }
        return nullptr;
    }

private:
    QString savedSongId_;
};

} // namespace

TEST_F(PlayersFromTheQuilt, TheBirthdayTilePlaysTheSongFromItsStartToItsEndAndComesBack)
{
    // 12 January: day 11, month 0.
    DataHandler::sharedDataHandler().updateBirthdayWithDay(11, 0);
    ZULPlayer::sharedPlayer().setGlobalStartTime(300);
    auto ocean = showOcean();
    settleAll();
    auto tile = tileOf(ocean, ProgramSource::birthday);
    ASSERT_TRUE(tile) << "the birthday tile is on screen";
    touches->tap(*tile);
    settleAll();
    auto birthday = std::dynamic_pointer_cast<BirthdayPlayerViewController>(ocean->presentedViewController());
    ASSERT_TRUE(birthday) << "the birthday screen is up";
    loop.runUntil([] { return platform::media::ScriptedMedia::instance().latest() != nullptr; }, 10);
    auto* playback = platform::media::ScriptedMedia::instance().latest();
    ASSERT_TRUE(playback) << "the engine opened the song";
    EXPECT_TRUE(platform::media::ScriptedMedia::instance().requestedAssets().join(' ').contains("demo-birthday-song"));
    EXPECT_EQ(ZULPlayer::sharedPlayer().getStartTime(), 0) << "from its start";
    playback->becomeReady();
    playback->completePrerolls();
    settleAll();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    savePicture("app-birthday-song");

    playback->playToEnd();
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController()) << "the end brings back the main screen";
    EXPECT_FALSE(MinimizedPlayerView::sharedInstance()->currentProgram()) << "the mini player stays empty";
}

TEST_F(PlayersFromTheQuilt, TheLiveTileOpensTheLivePlayerOnTheChannel)
{
    auto ocean = showOcean();
    settleAll();
    auto tile = tileOf(ocean, ProgramSource::live);
    ASSERT_TRUE(tile) << "the live tile is on screen";
    touches->tap(*tile);
    settleAll();
    auto live = std::dynamic_pointer_cast<LivePlayerViewController>(ocean->presentedViewController());
    ASSERT_TRUE(live) << "the live player is up";
    EXPECT_FALSE(live->channelProgramsArray().isEmpty()) << "the guide holds the demo schedule";
    ASSERT_TRUE(live->program());
    EXPECT_TRUE(live->program()->mediaUrl().value_or(QString()).contains("zulpobbo"))
        << live->program()->mediaUrl().value_or(QString()).toStdString();
}
