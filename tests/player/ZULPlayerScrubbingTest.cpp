/*
 * Drives the shared player engine through scrubbing, live start-up recovery, binge-watching
 * without a next programme, and schedule lookup on a live channel, all on the scripted media
 * backend and the virtual loop from ScriptedEngineTest. Each test sets a programme up and moves
 * the scripted playback through readiness, loaded ranges, seeks and failures. It calls settle() so
 * posted work has run before it checks the engine, the scripted playback and the recording screen.
 * The engine is one shared instance, so a test that loops over cases resets it and reinstalls the
 * scripted media at the top of each round.
 */
#include "ZULPlayerTestSupport.h"

#include "platform/media/Player.h"

using namespace platform::media;

namespace {

using EngineScrubbing = ScriptedEngineTest;

// Runs all four mixes of playing or paused and captions on or off. While scrubbing, every mix must
// look the same: rate 0, no time observer, no buffer-empty watch and captions off. After the seek
// completes, each must get back exactly its own rate and caption state.
TEST_F(EngineScrubbing, AScrubResumesAPlayingStreamLeavesAPausedOnePausedAndBringsCaptionsBack)
{
    struct Case {
        bool playing;
        bool captions;
    };
    for (const Case c : {Case {true, true}, Case {true, false}, Case {false, true}, Case {false, false}}) {
        SCOPED_TRACE(testing::Message() << "playing " << c.playing << ", captions " << c.captions);
        engine.resetForTests();
        ScriptedMedia::AssetRule rule;
        // One legible option gives showSubtitle something to select, so index 0 means captions
        // were chosen and -1 means none was.
        rule.legibleOptions = {{"Norsk", "nb"}};
        ScriptedMedia::instance().install();
        ScriptedMedia::instance().setDefaultAssetRule(rule);
        setUp(programme());
        playLoaded();
        if (c.captions)
            engine.showSubtitle();
        if (!c.playing)
            engine.pause();

        engine.startScrubbing();
        engine.startScrubbing();  // a second start before the end acts once
        EXPECT_TRUE(engine.isScrubbing());
        EXPECT_EQ(engine.player()->rate(), 0);
        EXPECT_FALSE(engine.hasTimeObserver());
        EXPECT_FALSE(engine.isObserving(ZULPlayer::BufferEmptySlot));
        EXPECT_FALSE(engine.player()->isClosedCaptionDisplayEnabled());

        bool completed = false;
        // The seek goes to the scrub's end, 300 s here. The completion and the restoring of rate,
        // captions and observers all wait for completeSeek and the settle after it.
        engine.endScrubbing(300, [&] { completed = true; });
        ASSERT_TRUE(playback().lastSeek());
        EXPECT_EQ(playback().lastSeek()->target.toSeconds(), 300);
        playback().completeSeek();
        settle();

        EXPECT_TRUE(completed);
        EXPECT_FALSE(engine.isScrubbing());
        // A stream that was playing before the scrub resumes at rate 1, and a paused one stays at
        // 0.
        EXPECT_EQ(engine.player()->rate(), c.playing ? 1 : 0);
        EXPECT_EQ(engine.player()->isClosedCaptionDisplayEnabled(), c.captions);
        EXPECT_EQ(engine.playerItem()->selectedLegibleOption(), c.captions ? 0 : -1);
        EXPECT_TRUE(engine.hasTimeObserver());
        EXPECT_TRUE(engine.isObserving(ZULPlayer::BufferEmptySlot));
        EXPECT_TRUE(engine.isObserving(ZULPlayer::LoadedTimeRangesSlot));
    }
}

TEST_F(EngineScrubbing, AScrubWhoseSeekCannotBeMadeEndsWithoutItsOtherSteps)
{
    setUp(programme());
    engine.startScrubbing();
    EXPECT_TRUE(engine.isScrubbing());

    // The item is not ready: no seek, so neither the completion nor the play decision comes.
    bool completed = false;
    engine.endScrubbing(120, [&] { completed = true; });
    settle();
    EXPECT_FALSE(engine.isScrubbing());
    EXPECT_FALSE(completed);
    EXPECT_FALSE(playback().lastSeek());
    // Like the completion, the buffer-empty watch taken away at the start is not restored here.
    EXPECT_FALSE(engine.isObserving(ZULPlayer::BufferEmptySlot));

    // The next drag starts a scrub of its own.
    becomeReady();
    playback().setLoadedTimeRanges({{0, 60}});
    engine.startScrubbing();
    EXPECT_TRUE(engine.isScrubbing());
    // The screen plays on readyToPlay, so the stream is playing when this scrub starts and nothing
    // asks for a pause afterwards; the start still holds the rate at 0.
    EXPECT_FALSE(engine.shouldPauseAfterScrub());
    EXPECT_EQ(engine.player()->rate(), 0);
}

// A live channel whose actual start is an hour back. Each failure to play to the end before the
// stream has loaded reloads the asset instead of failing, up to maxLiveStartupRecoveries times.
TEST_F(EngineScrubbing, ALiveStreamThatKeepsFailingAtStartUpIsReloadedThreeTimesThenFails)
{
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    ScriptedMedia::instance().setDefaultAssetRule(live);
    auto program = programme("zulpobbo");
    program->setActualStart((platform::MainLoop::nowSeconds() - 3600) * 1000);
    setUp(program, -1, true);

    for (int reload = 1; reload <= ZULPlayer::maxLiveStartupRecoveries; ++reload) {
        SCOPED_TRACE(reload);
        becomeReady();
        playback().failToPlayToEnd();
        settle();
        // Each reload requests one more asset, so after reload n the count is 1 + n, while the
        // start time and the failure count stay as they were.
        EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 1 + reload);
        EXPECT_EQ(engine.getStartTime(), 7190);
        EXPECT_EQ(failures, 0);
    }
    becomeReady();
    playback().failToPlayToEnd();
    settle();
    // The failure after the last recovery requests nothing new and reaches the failure block once;
    // the loading view was shown once per reload.
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 1 + ZULPlayer::maxLiveStartupRecoveries);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(screen->count("showLoadingView"), ZULPlayer::maxLiveStartupRecoveries);

    // A new set-up counts afresh, and so does a stream that got past its start-up.
    const auto failAtStartUp = [&](int times) {
        for (int i = 0; i < times; ++i) {
            becomeReady();
            playback().failToPlayToEnd();
            settle();
        }
    };
    const auto requested = [] { return ScriptedMedia::instance().requestedAssets().size(); };
    setUp(program, -1, true);
    // With three recoveries the first set-up left four requested assets, so this new set-up makes
    // five. Three more start-up failures reach eight without a second failure, because the count
    // began again.
    EXPECT_EQ(requested(), 5);
    failAtStartUp(3);
    EXPECT_EQ(requested(), 8);
    EXPECT_EQ(failures, 1);
    becomeReady();
    // A loaded range puts the stream past its start-up, and play() starts the count again, so
    // three further failures reload up to eleven and still do not fail.
    playback().setLoadedTimeRanges({{10700, 60}});
    ASSERT_TRUE(engine.playerStreamHasLoaded());
    engine.play();  // watches the loading again
    failAtStartUp(3);
    EXPECT_EQ(requested(), 11);
    EXPECT_EQ(failures, 1);
}

// With no next programme, playNextProgram loads nothing: only the set-up's own asset is requested.
// Fetching the next programme neither starts binge-watching nor tells the screen to set it up.
TEST_F(EngineScrubbing, BingeWatchingStaysOffWhileTheCatalogueNamesNoNextProgramme)
{
    setUp(programme());
    EXPECT_FALSE(engine.isBingeWatching());
    EXPECT_FALSE(engine.nextProgram());
    engine.playNextProgram();
    settle();
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 1);
    engine.cancelBingeWatch();
    engine.fetchNextProgramToProgram(engine.currentProgram());
    EXPECT_FALSE(engine.isBingeWatching());
    EXPECT_EQ(screen->count("setupBingeWatchWithNextProgram"), 0);
}

// A live screen that hands over the channel list with its schedule.
class ScheduleScreen : public RecordingScreen {
public:
    QJsonArray channels;
    // Calls take at once with the stored list, on the caller's stack.
    void fetchChannelsForLive(const std::function<void(const QJsonArray&)>& take) override { take(channels); }
};

TEST_F(EngineScrubbing, WithASchedulePlayingLiveIsTheEntryAiringAtThePlayHead)
{
    // Wall-clock now in milliseconds, the unit of actualStart and duration in the entries.
    const qint64 now = qint64(platform::MainLoop::nowSeconds()) * 1000;
    const auto entry = [](const QString& id, qint64 start, qint64 length) {
        return QJsonObject {{"programId", id}, {"title", id}, {"actualStart", double(start)}, {"duration", double(length)}};
    };
    auto schedule = std::make_shared<ScheduleScreen>();
    // Only the zulpobbo channel's two entries belong to the channel set up below. The other
    // channel's entry covers the same hours but must not be picked up, hence programEpg holding 2.
    schedule->channels = {
        QJsonObject {{"channelId", "other"}, {"epg", QJsonObject {{"programEpg", QJsonArray {entry("OTHER", now - 7200000, 9000000)}}}}},
        QJsonObject {{"channelId", "zulpobbo"},
                     {"epg", QJsonObject {{"programEpg", QJsonArray {entry("EARLIER", now - 3600000, 1800000),
                                                                     entry("NOW", now - 1800000, 3600000)}}}}},
    };
    screen = schedule;
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    ScriptedMedia::instance().setDefaultAssetRule(live);
    auto channel = programme("zulpobbo");
    setUp(channel, -1, true);
    ASSERT_EQ(engine.programEpg().size(), 2);

    // Until the stream has loaded, the set-up programme.
    EXPECT_EQ(engine.currentPlayingProgram(), channel);
    becomeReady();
    playback().setSeekableTimeRanges({{0, 10800}});
    // The play head sits 60 s behind the end of the seekable range. Read against the clock that is
    // 60 s ago, which falls inside NOW (from 1800 s ago to 1800 s ahead).
    playback().setCurrentTime(10800 - 60);
    playback().setLoadedTimeRanges({{10740, 60}});
    ASSERT_TRUE(engine.playerStreamHasLoaded());
    EXPECT_EQ(engine.currentPlayingProgram()->programId(), "NOW");
    EXPECT_EQ(engine.currentPlayingProgram()->channelId(), "zulpobbo");

    // Forty minutes behind the live edge, the one before.
    playback().setCurrentTime(10800 - 2400);
    // 2400 s back lies in EARLIER, which ran from 3600 to 1800 s ago.
    EXPECT_EQ(engine.currentPlayingProgram()->programId(), "EARLIER");
    // Before the schedule begins, the set-up programme again.
    playback().setCurrentTime(100);
    // At 100 s the head is 10700 s behind the edge, before EARLIER's start 3600 s ago, so no entry
    // matches.
    EXPECT_EQ(engine.currentPlayingProgram(), channel);
}

} // namespace
