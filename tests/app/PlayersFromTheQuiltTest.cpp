// The app's window against the loopback demo catalogue, driven by touches only: on the child's
// birthday the birthday tile plays the song to its end and comes back to the main screen (on the
// scripted backend, and for real on the app's own), and the live tile opens the live player on
// the channel.

#include "DemoCatalogueWalk.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/PlayerItem.h"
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
        ocean.reset();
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

    // On the child's birthday (12 January: day 11, month 0), with another programme's start time
    // left in the engine, the main screen (`ocean`) shown and its birthday tile tapped: the screen
    // it presents, null when it is not the birthday screen.
    std::shared_ptr<BirthdayPlayerViewController> tapTheBirthdayTile()
    {
        DataHandler::sharedDataHandler().updateBirthdayWithDay(11, 0);
        ZULPlayer::sharedPlayer().setGlobalStartTime(300);
        ocean = showOcean();
        settleAll();
        auto tile = tileOf(ocean, ProgramSource::birthday);
        EXPECT_TRUE(tile) << "the birthday tile is on screen";
        if (!tile)
            return nullptr;
        touches->tap(*tile);
        settleAll();
        return std::dynamic_pointer_cast<BirthdayPlayerViewController>(ocean->presentedViewController());
    }

    std::shared_ptr<OceanViewController> ocean;

private:
    QString savedSongId_;
};

// The same walk with the song played for real by the app's own backend, from the generated
// streams.
class PlayersFromTheQuiltOnQt : public PlayersFromTheQuilt {
protected:
    bool walkPlaysOnQt() const override { return true; }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        PlayersFromTheQuilt::TearDown();
    }
};

} // namespace

TEST_F(PlayersFromTheQuilt, TheBirthdayTilePlaysTheSongFromItsStartToItsEndAndComesBack)
{
    ASSERT_TRUE(tapTheBirthdayTile()) << "the birthday screen is up";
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
    ocean = showOcean();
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

TEST_F(PlayersFromTheQuiltOnQt, TheBirthdayTilePlaysTheSongFromItsStartToItsEndAndComesBack)
{
    int ends = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::media::playerItemDidPlayToEndNotification, nullptr,
        [&](const platform::Notification&) { ++ends; });
    ASSERT_TRUE(tapTheBirthdayTile()) << "the birthday screen is up";

    auto& engine = ZULPlayer::sharedPlayer();
    ASSERT_TRUE(loop.runUntil([&] { return engine.isPlaying() && engine.currentTime() > 0.5; }, 30))
        << "the song plays on the Qt backend";
    EXPECT_EQ(engine.getStartTime(), 0);
    EXPECT_LT(engine.currentTime(), 10) << "from its start";

    // The demo song lasts 95 s: its last seconds are played for real, and the stream's own end
    // closes the screen.
    const double length = engine.currentDuration();
    ASSERT_NEAR(length, 95, 1) << "the demo song's stream";
    ASSERT_TRUE(engine.seekToTime(length - 3));
    ASSERT_TRUE(loop.runUntil([&] { return ends > 0; }, 30))
        << "the song did not reach its end; the play head is at " << engine.currentTime() << " of " << length;
    settleAll();
    EXPECT_FALSE(ocean->presentedViewController()) << "the end brings back the main screen";
    EXPECT_FALSE(MinimizedPlayerView::sharedInstance()->currentProgram()) << "the mini player stays empty";
}
