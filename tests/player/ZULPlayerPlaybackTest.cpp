/*
 * Checks the engine's playback reporting and control on scripted media: time and duration for live
 * and on-demand streams, the end of a programme, leaving the screen, start-up failures of live
 * streams, and subtitles. playback() gives the scripted control of the current item. Results are
 * read from the engine, the screen's recorded calls, the streaming logger and the fixture's
 * failures counter.
 */
#include "ZULPlayerTestSupport.h"

#include "helpers/TNSStreamingLogger.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/media/VideoOutput.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/view/VideoLayer.h"

#include <cmath>

using namespace platform::media;

namespace {

using EnginePlayback = ScriptedEngineTest;

TEST_F(EnginePlayback, BeforeTheLiveStreamHasLoadedItReportsTheWholeWindow)
{
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    live.liveWindow = Time::seconds(10800);
    ScriptedMedia::instance().setDefaultAssetRule(live);
    setUp(programme("zulpobbo"), 0, true);

    // Before loading, a live stream reports its whole 10800 s window as both time and duration,
    // and the duration counts as invalid.
    EXPECT_EQ(engine.currentTime(), 10800);
    EXPECT_EQ(engine.currentDuration(), 10800);
    EXPECT_TRUE(engine.isInvalidDuration());

    becomeReady();
    playback().setSeekableTimeRanges({{0, 9000}});
    playback().setCurrentTime(8990);
    EXPECT_EQ(engine.currentTime(), 10800);
    // The duration follows the 9000 s seekable range, but the time stays at the 10800 s edge until
    // the stream has loaded.
    EXPECT_EQ(engine.currentDuration(), 9000);

    // Loaded before the backend has found the live edge: the play head is not at the window's
    // start, it is unknown, and the engine keeps saying the edge.
    playback().forgetCurrentTime();
    playback().setLoadedTimeRanges({{8990, 60}});
    EXPECT_TRUE(engine.playerStreamHasLoaded());
    EXPECT_EQ(engine.currentTime(), 10800);
    // The streaming logger reads the same edge value from the engine.
    EXPECT_EQ(TNSStreamingLogger::sharedTNSStreamingLogger().getPosition(), 10800);

    playback().setCurrentTime(8990);
    // Once the play head is known again, the time follows it.
    EXPECT_NEAR(engine.currentTime(), 8990, 0.01);
}

TEST_F(EnginePlayback, OnDemandPositionsAndDurationsComeFromThePlayerAndTheAsset)
{
    // With no item set up, time and duration are NaN and nothing is buffered.
    EXPECT_TRUE(std::isnan(engine.currentTime()));
    EXPECT_TRUE(std::isnan(engine.currentDuration()));
    EXPECT_TRUE(engine.isInvalidDuration());
    EXPECT_EQ(engine.bufferLength(), 0);

    setUp(programme());
    playLoaded(60);
    loop.advance(12.5);
    EXPECT_NEAR(engine.currentTime(), 12.5, 0.01);
    EXPECT_EQ(engine.currentDuration(), 600);
    EXPECT_FALSE(engine.isInvalidDuration());
    EXPECT_EQ(engine.bufferLength(), 60);
    EXPECT_NEAR(engine.actualPlayedTimestamp(), 12.5, 0.01);

    // The streaming meter reads them from the engine.
    TNSStreamingLogger& meter = TNSStreamingLogger::sharedTNSStreamingLogger();
    // The meter gives whole seconds: 12.5 s is read as 13.
    EXPECT_EQ(meter.getPosition(), 13);
    EXPECT_EQ(meter.getDuration(), 600);
}

TEST_F(EnginePlayback, TheProgrammeEndsOnceAndTheNextPlayStartsFromTheBeginning)
{
    const auto program = programme("MSUS12345618", 600);
    setUp(program);
    playLoaded();
    int timestampNotices = 0;
    // Counts timestamp notices and checks that each one carries this programme.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ZULPlayer::newTimeStampForProgramNotification, nullptr,
        [&](const platform::Notification& n) {
            ++timestampNotices;
            EXPECT_EQ(n.userInfo.value("currentProgram").value<std::shared_ptr<Program>>(), program);
        });

    playback().playToEnd();
    loop.advance(2);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(screen->count("playerReachedEnd"), 1);
    EXPECT_EQ(timestampNotices, 1);
    // The programme's timestamp is set to its full 600 s length.
    EXPECT_EQ(program->timestamp(), 600);
    EXPECT_FALSE(engine.hasTimeObserver());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.seekToZeroBeforePlay());

    playback().clearCommands();
    engine.play();
    // A play after the end first seeks to 0, and that clears the flag.
    EXPECT_TRUE(playback().commands().contains("seek 0"));
    EXPECT_FALSE(engine.seekToZeroBeforePlay());
}

TEST_F(EnginePlayback, OnlyTheCurrentItemsEndNoticeEndsTheProgramme)
{
    setUp(programme());
    playLoaded();

    // Another player's item reaching its end (the live preview, say) is none of the engine's business.
    auto other = std::make_shared<Player>(std::make_shared<PlayerItem>(Asset::make(QUrl("http://127.0.0.1:1/x.m3u8"))));
    auto* otherPlayback = ScriptedMedia::instance().latest();
    otherPlayback->becomeReady();
    otherPlayback->playToEnd();
    // A generic end notice with no sender does not end the programme either.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(playerItemDidPlayToEndNotification));
    EXPECT_EQ(screen->count("playerReachedEnd"), 0);
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(EnginePlayback, ATickAtTheDurationEndsAStreamWhoseEndNoticeNeverComes)
{
    struct Case {
        double time;
        bool ends;
    };
    // The tick lands at 599, 600, 610 or 610.5 s; only 600 and 610 end the programme.
    for (const Case& c : {Case {599, false}, Case {600, true}, Case {610, true}, Case {610.5, false}}) {
        SCOPED_TRACE(c.time);
        engine.resetForTests();
        ScriptedMedia::instance().install();
        screen->calls.clear();
        // The backend stops the play head at the duration; an item of no known length does not.
        ScriptedMedia::AssetRule rule;
        rule.duration = Time::seconds(600);
        ScriptedMedia::instance().setDefaultAssetRule(rule);
        setUp(programme());
        playLoaded();
        // The player reports no duration, so the 600 s can come only from the asset rule.
        playback().setDuration(Time::invalid());
        // The next tick comes half a second on.
        playback().setCurrentTime(c.time - 0.5);
        loop.advance(0.5);
        EXPECT_EQ(screen->count("playerReachedEnd"), c.ends ? 1 : 0);
    }
}

TEST_F(EnginePlayback, LeavingTheScreenStopsLocalPlaybackAndDropsTheBlocks)
{
    setUp(programme());
    playLoaded();
    const auto layer = engine.playerLayer();
    ASSERT_TRUE(layer);
    playback().presentFrame(QImage(32, 18, QImage::Format_RGB32));
    settle();
    EXPECT_EQ(layer->currentFrame().size(), QSize(32, 18));

    // Another kind of screen leaving changes nothing.
    struct OtherScreen : RecordingScreen { } other;
    engine.thisViewWillDisappear(&other);
    settle();
    EXPECT_TRUE(engine.isPlaying());

    ZULPlayer::setDelegate(nullptr);
    // The delegate's screen leaving stops playback, removes the time observer, turns off external
    // playback and remote control events, and replaces the video layer.
    engine.thisViewWillDisappear(screen.get());
    settle();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_FALSE(engine.hasTimeObserver());
    EXPECT_FALSE(engine.player()->allowsExternalPlayback());
    EXPECT_FALSE(platform::ui::Application::shared().isReceivingRemoteControlEvents());
    EXPECT_NE(engine.playerLayer(), layer);

    // The blocks are gone: a failure now reaches nobody.
    playback().failToPlayToEnd();
    EXPECT_EQ(failures, 0);
}

TEST_F(EnginePlayback, ALiveStreamFailingAtStartUpRestartsTenSecondsBeforeTheProgramme)
{
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    ScriptedMedia::instance().setDefaultAssetRule(live);
    auto program = programme("zulpobbo");
    // The actual start is given in milliseconds, one hour before now.
    program->setActualStart((platform::MainLoop::nowSeconds() - 3600) * 1000);
    setUp(program, -1, true);
    becomeReady();
    screen->calls.clear();

    playback().failToPlayToEnd();
    settle();
    // The restart shows loading first, logs the programme with the new start time, requests a
    // second asset and does not call the failure block.
    EXPECT_EQ(engine.getStartTime(), 7190);
    ASSERT_FALSE(screen->calls.isEmpty());
    EXPECT_EQ(screen->calls.first(), "showLoadingView");
    EXPECT_TRUE(screen->calls.contains("logProgram 7190"));
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 2);
    EXPECT_EQ(failures, 0);

    // Once it has loaded, a failure is no longer a start-up problem.
    becomeReady();
    // After a loaded range, a failure goes to the failure block and no further asset is requested.
    playback().setLoadedTimeRanges({{10700, 60}});
    playback().failToPlayToEnd();
    settle();
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 2);
    EXPECT_EQ(failures, 1);
}

TEST_F(EnginePlayback, SubtitlesSwitchTheFirstChoiceAndTheCaptionsTogether)
{
    ScriptedMedia::AssetRule rule;
    rule.legibleOptions = {{"Norsk", "nb"}, {"English", "en"}};
    ScriptedMedia::instance().setDefaultAssetRule(rule);
    setUp(programme());
    playback().clearCommands();
    engine.showSubtitle();
    EXPECT_EQ(engine.playerItem()->selectedLegibleOption(), 0);
    EXPECT_TRUE(engine.player()->isClosedCaptionDisplayEnabled());
    engine.removeSubtitle();
    EXPECT_EQ(engine.playerItem()->selectedLegibleOption(), -1);
    EXPECT_FALSE(engine.player()->isClosedCaptionDisplayEnabled());
    // Each switch sets the legible option first, then the captions.
    EXPECT_EQ(playback().commands(), (QStringList {"legible 0", "captions 1", "legible -1", "captions 0"}));
}

} // namespace
