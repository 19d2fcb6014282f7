/*
 * Checks how the shared player engine sets a programme up and how each set-up ends: the completion
 * block on readiness, the failure block for every kind of failure, a 30-second readiness deadline,
 * and the seek to the start position once enough has loaded. It covers overlapping set-ups, where
 * a later one must replace the earlier blocks and ignore whatever the earlier item still reports.
 * It also covers reopening the playing programme on an external screen without a reload, route
 * changes posted to the main thread, the analytics start event, and stopping the engine with a
 * set-up pending. Time moves only through the test loop, so deadlines are checked with
 * loop.advance.
 */
#include "ZULPlayerTestSupport.h"

#include "platform/media/MediaError.h"

#include <thread>

using namespace platform::media;

namespace {

using EngineSetUp = ScriptedEngineTest;

TEST_F(EngineSetUp, AProgrammeLoadsCompletesOnReadinessPlaysAndResumesAtItsStartPosition)
{
    const auto program = programme();
    setUp(program, 120);
    ASSERT_TRUE(engine.player());
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets(), QStringList{*program->mediaUrl()});
    // The screen hears the start position before anything loads; 120 is the startTime passed to
    // setUp.
    EXPECT_EQ(screen->calls, QStringList{"logProgram 120"});
    // The set-up completes when the item can play, not before.
    EXPECT_EQ(completions, 0);

    playback().becomeReady();
    EXPECT_EQ(completions, 1);
    // Readiness alone completes the set-up but leaves one preroll pending, and readyToPlay waits
    // for that preroll.
    EXPECT_EQ(playback().pendingPrerolls(), 1);
    EXPECT_EQ(screen->count("readyToPlay"), 0);

    playback().completePrerolls();
    EXPECT_EQ(screen->count("readyToPlay"), 1);
    // The recording screen plays on readyToPlay, which is why the engine is playing right after
    // the prerolls.
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_TRUE(engine.hasTimeObserver());
    // The start position waits for enough to be loaded.
    EXPECT_FALSE(playback().lastSeek());

    // 30 s loaded is not enough for the start seek, while 60 s is; the seek then goes to 120 with
    // 5 s of tolerance on either side.
    playback().setLoadedTimeRanges({{0, 30}});
    EXPECT_FALSE(playback().lastSeek());
    playback().setLoadedTimeRanges({{0, 60}});
    ASSERT_TRUE(playback().lastSeek());
    EXPECT_EQ(playback().lastSeek()->target, Time::seconds(120));
    EXPECT_EQ(playback().lastSeek()->toleranceBefore, Time::seconds(5));
    EXPECT_EQ(playback().lastSeek()->toleranceAfter, Time::seconds(5));
    EXPECT_TRUE(engine.playerStreamHasLoaded());

    screen->calls.clear();
    playback().completeSeek();
    settle();
    // Once the start seek completes, the start time reads -1 and the position is 120 s, and the
    // completion has still counted only once.
    EXPECT_EQ(engine.getStartTime(), -1);
    EXPECT_TRUE(screen->calls.contains("updateTimerLabel"));
    EXPECT_NEAR(engine.currentTime(), 120, 0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(failures, 0);

    // The set-up asks the audio session for the playback category and activates it.
    const auto& requests = AudioSession::shared().requests();
    EXPECT_TRUE(requests.contains("category Playback 0"));
    EXPECT_TRUE(requests.contains("active 1"));
}

// A failure ends the set-up on its own: no completion, no end of the programme.
TEST_F(EngineSetUp, EveryKindOfFailureReachesTheFailureBlockOnce)
{
    // Each case sets up a fresh engine. arrange shapes the asset load before set-up, act drives
    // the item after it, and expectedCode is the error code the failure block must receive.
    struct Case {
        const char* name;
        std::function<void()> arrange;  // before the set-up
        std::function<void()> act;      // after the asset load
        int expectedCode;
    };
    // Builds an arrange step that makes every asset load end with outcome, and, when playable is
    // false, makes the loaded asset not playable.
    const auto loadsAs = [](Asset::LoadStatus outcome, bool playable = true) {
        return [outcome, playable] {
            ScriptedMedia::AssetRule rule;
            rule.outcome = outcome;
            rule.playable = playable;
            ScriptedMedia::instance().setDefaultAssetRule(rule);
        };
    };
    // A failed load or an asset that cannot play gives NotAStream, and a cancelled load gives
    // LoadingCancelled. An item failure passes its own PlaybackFailed through, and a failure to
    // play to the end becomes StreamInterrupted.
    const std::vector<Case> cases = {
        {"load fails", loadsAs(Asset::LoadStatus::Failed), nullptr, NotAStream},
        {"load cancelled", loadsAs(Asset::LoadStatus::Cancelled), nullptr, LoadingCancelled},
        {"not playable", loadsAs(Asset::LoadStatus::Loaded, false), nullptr, NotAStream},
        {"item fails", nullptr,
         [this] { playback().setStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, {}, "x")); }, PlaybackFailed},
        {"fails to play to its end", nullptr, [this] { playback().failToPlayToEnd(); }, StreamInterrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is shared, so each round resets it, reinstalls the scripted media, and clears
        // the counters and records.
        engine.resetForTests();
        ScriptedMedia::instance().install();
        completions = failures = 0;
        screen->calls.clear();
        if (c.arrange)
            c.arrange();
        setUp(programme());
        if (c.act)
            c.act();
        // One second of loop time lets posted reports arrive before the counts are read.
        loop.advance(1);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(lastError.code, c.expectedCode);
        EXPECT_FALSE(screen->calls.contains("playerReachedEnd"));
        EXPECT_FALSE(screen->calls.contains("readyToPlay"));
    }
}

TEST_F(EngineSetUp, AStreamThatBreaksAfterItsCompletionStillReportsTheFailureAndNotTheEnd)
{
    setUp(programme());
    playLoaded();
    ASSERT_EQ(completions, 1);
    playback().failToPlayToEnd();
    // The second report must not add a failure: the failure block runs once, and the earlier
    // completion does not stop the failure from being reported.
    playback().failToPlayToEnd();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(screen->calls.contains("playerReachedEnd"));
}

TEST_F(EngineSetUp, ALaterSetUpReplacesTheBlocksAndOutrunsTheEarlierLoad)
{
    // Held loads keep the first asset load pending, so the second set-up starts before the first
    // can report.
    ScriptedMedia::instance().setHoldAssetLoads(true);
    int firstCompletions = 0;
    int firstFailures = 0;
    ZULPlayer::setDelegate(screen);
    engine.setGlobalStartTime(0);
    engine.setUpWithProgram(programme("MSUS11111111"), [&] { ++firstCompletions; },
                            [&](const Error&) { ++firstFailures; });
    setUp(programme("MSUS22222222"));
    ScriptedMedia::instance().completeAssetLoads();
    settle();

    // Only one scripted playback exists after both loads end, and it plays the second programme;
    // the first set-up's blocks never run.
    ASSERT_EQ(ScriptedMedia::instance().playbacks().size(), 1u);
    EXPECT_TRUE(engine.currentMediaURL().contains("MSUS22222222"));
    playback().becomeReady();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(firstCompletions + firstFailures, 0);
}

// A quick switch: whatever the first programme's item still reports while the second loads
// belongs to the first set-up and must neither fail nor end the second.
TEST_F(EngineSetUp, AnEarlierItemsReportsWhileTheNextLoadsChangeNothingOfTheNewSetUp)
{
    // firstWasReady says whether the first programme had completed and was playing before the
    // switch; report is what its old item then does.
    struct Case {
        const char* name;
        bool firstWasReady;
        std::function<void(ScriptedPlayback&)> report;
    };
    const std::vector<Case> cases = {
        {"fails before it was ready", false,
         [](ScriptedPlayback& old) { old.setStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, {}, "x")); }},
        {"becomes ready late", false, [](ScriptedPlayback& old) {
             old.becomeReady();
             old.completePrerolls();
         }},
        {"fails while playing", true,
         [](ScriptedPlayback& old) { old.setStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, {}, "x")); }},
        {"fails to play to its end", true, [](ScriptedPlayback& old) { old.failToPlayToEnd(); }},
        {"plays to its end", true, [](ScriptedPlayback& old) { old.playToEnd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.resetForTests();
        ScriptedMedia::instance().install();
        screen->calls.clear();
        int firstCompletions = 0;
        int firstFailures = 0;
        ZULPlayer::setDelegate(screen);
        engine.setGlobalStartTime(0);
        engine.setUpWithProgram(programme("MSUS11111111"), [&] { ++firstCompletions; },
                                [&](const Error&) { ++firstFailures; });
        settle();
        if (c.firstWasReady)
            playLoaded();
        // Keeps the first item's playback so that its reports can be made after the second set-up
        // begins.
        ScriptedPlayback& first = playback();
        ASSERT_EQ(firstCompletions, c.firstWasReady ? 1 : 0);

        // Holding the loads keeps the second programme loading while the old item reports.
        ScriptedMedia::instance().setHoldAssetLoads(true);
        completions = failures = 0;
        setUp(programme("MSUS22222222"));
        screen->calls.clear();
        c.report(first);
        loop.advance(1);
        ScriptedMedia::instance().completeAssetLoads();
        settle();
        // Whatever the old item reported, the second set-up must then complete once and play, with
        // no failure and no end.
        ASSERT_EQ(ScriptedMedia::instance().playbacks().size(), 1u);
        becomeReady();

        EXPECT_EQ(failures, 0);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(firstFailures, 0);
        EXPECT_EQ(screen->count("readyToPlay"), 1);
        EXPECT_FALSE(screen->calls.contains("playerReachedEnd"));
        EXPECT_FALSE(engine.hasReachedEnd());
        EXPECT_TRUE(engine.isPlaying());
    }
}

// The 30 s run from when the player was made: 29.9 s pass quietly, while 30.1 s give a TimedOut
// failure and drop the player.
TEST_F(EngineSetUp, AnItemThatNeverBecomesReadyFailsThirtySecondsAfterItsPlayerWasMade)
{
    setUp(programme());
    ASSERT_TRUE(engine.player());
    loop.advance(29.9);
    EXPECT_EQ(failures + completions, 0);
    loop.advance(0.2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(lastError.code, TimedOut);
    EXPECT_FALSE(engine.player());
    // A retry starts a set-up of its own, with a deadline of its own.
    setUp(programme());
    // The second set-up becomes ready 20 s in. A further 60 s, well past its own 30 s, adds no
    // timeout, because readiness had already completed it.
    loop.advance(20);
    becomeReady();
    loop.advance(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(failures, 1);
}

// A reload of a live stream that failed as it started runs under the deadline of the first
// player: a reloaded stream that then hangs still ends in the failure block.
TEST_F(EngineSetUp, ALiveStreamReloadedAtStartUpKeepsTheDeadlineOfItsFirstPlayer)
{
    setUp(programme("LIVE"), 0, true);
    loop.advance(10);
    playback().setStatus(PlayerItem::Status::Failed, mediaError(PlaybackFailed, {}, "x"));
    settle();
    ASSERT_EQ(ScriptedMedia::instance().requestedAssets().size(), 2);
    EXPECT_EQ(failures, 0);

    // The reload came at 10 s, but the deadline still counts from the first player. So 19.9 more
    // seconds (29.9 in all) pass quietly, and 0.2 more time out.
    loop.advance(19.9);
    EXPECT_EQ(failures + completions, 0);
    loop.advance(0.2);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(lastError.code, TimedOut);
}

TEST_F(EngineSetUp, TheStartEventSaysWhereAnOnDemandProgrammeStarts)
{
    struct Case {
        long startTime;
        QString label;
    };
    // 120 gives FromTime, while 0 and -1 both count as starting from the start.
    for (const Case& c : {Case {120, "FromTime"}, Case {0, "FromStart"}, Case {-1, "FromStart"}}) {
        SCOPED_TRACE(c.startTime);
        setUp(programme("MSUS12345618"), c.startTime);
        const auto tracker = ZULGoogleAnalyticsLogger::defaultGALogger().getTracker();
        ASSERT_TRUE(tracker);
        const QVariantMap hit = tracker->lastHit();
        EXPECT_EQ(hit.value("ec").toString(), "Player");
        EXPECT_EQ(hit.value("ea").toString(), "Start time");
        EXPECT_EQ(hit.value("el").toString(), c.label);
        // The custom dimensions carry the programme id prefixed with prf: and the title that
        // programme() gives every programme.
        EXPECT_EQ(hit.value("cd1").toString(), "prf:MSUS12345618");
        EXPECT_EQ(hit.value("cd2").toString(), "Bamsens tur");
    }
}

TEST_F(EngineSetUp, NoStartEventForALiveProgrammeOrOneWithoutAnId)
{
    // An empty id and a live set-up both leave the analytics logger without a tracker, which shows
    // that neither sent a start event.
    setUp(programme(""), 120);
    setUp(programme("MSUS12345618"), 120, true);
    EXPECT_FALSE(ZULGoogleAnalyticsLogger::defaultGALogger().getTracker());
    // Only the programme with an id told the screen where it starts.
    EXPECT_EQ(screen->calls.filter("logProgram"), QStringList{"logProgram 120"});
}

class ExternalScreen : public EngineSetUp {
protected:
    // Starts each test with the default programme playing, loaded, on an external route at 100 s,
    // with the records and the completion count cleared.
    void SetUp() override
    {
        EngineSetUp::SetUp();
        // program is a member initialised when the fixture is constructed, so it is already set
        // when SetUp runs, even though it is declared below.
        setUp(program, 0);
        playLoaded();
        AudioSession::shared().connectExternalRoute("Stua");
        settle();
        playback().setCurrentTime(100);
        ASSERT_TRUE(engine.isExternalPlaybackActive());
        screen->calls.clear();
        completions = 0;
    }
    // The tests set this same Program object up again, which is what makes it a reopen rather than
    // a new programme.
    std::shared_ptr<Program> program = programme();
};

TEST_F(ExternalScreen, ReopeningTheProgrammeCarriesOnWithoutReloadingOrSeekingBack)
{
    // Start times below, near and beyond the current 100 s all carry on from where playback
    // already is.
    for (long startTime : {0L, 115L, 500L, 20L}) {
        SCOPED_TRACE(startTime);
        const auto player = engine.player();
        // Clearing the commands first lets the check below see only what this set-up sent.
        playback().clearCommands();
        setUp(program, startTime);
        EXPECT_EQ(engine.player(), player);
        EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 1);
        // The reopen completes at once and readyToPlay is the first thing the screen hears, with
        // no new player, no new asset and no seek command.
        EXPECT_EQ(screen->calls.first(), "readyToPlay");
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(engine.getStartTime(), -1);
        EXPECT_FALSE(playback().commands().join(' ').contains("seek")) << playback().commands().join(", ").toStdString();
        completions = 0;
        screen->calls.clear();
    }
}

TEST_F(ExternalScreen, AnotherProgrammeIsLoaded)
{
    // A different programme is loaded as a new asset, and its completion waits for readiness.
    setUp(programme("MSUS99999999"), 0);
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets().size(), 2);
    EXPECT_EQ(completions, 0);
}

TEST_F(ExternalScreen, RouteChangesReachTheScreenOnTheMainThread)
{
    // Route changes come from other threads here. The screen hears none of them until settle runs
    // the posted work, and then hears both, in order, on the main thread.
    std::thread([] { AudioSession::shared().disconnectRoute(); }).join();
    std::thread([] { AudioSession::shared().connectExternalRoute("Stua"); }).join();
    EXPECT_TRUE(screen->calls.isEmpty());
    settle();
    EXPECT_EQ(screen->calls, (QStringList{"routeDidChange 0", "routeDidChange 1"}));
    EXPECT_FALSE(screen->everOffMainThread);

    // With nobody listening a route away from the external screen ends the audio session.
    ZULPlayer::setDelegate(nullptr);
    // With no delegate set, a route away from the external screen deactivates the audio session.
    AudioSession::shared().disconnectRoute();
    settle();
    EXPECT_FALSE(AudioSession::shared().isActive());
}

TEST_F(EngineSetUp, StoppingTheEngineDropsThePlayerAndThePendingSetUp)
{
    setUp(programme());
    playLoaded();
    ASSERT_TRUE(engine.isPlaying());
    ScriptedMedia::instance().setHoldAssetLoads(true);
    setUp(programme("MSUS22222222"));

    // The reset comes while the second load is held, so when that load then ends, nothing is made
    // from it.
    engine.resetPlayer();
    ScriptedMedia::instance().completeAssetLoads();
    loop.advance(1);
    EXPECT_FALSE(engine.player());
    EXPECT_FALSE(engine.playerItem());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(ScriptedMedia::instance().playbacks().empty());
    // The first set-up's completion stays at one, and the dropped set-up neither completes nor
    // fails.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(failures, 0);
}

} // namespace
