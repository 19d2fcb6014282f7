/*
 * Checks how the engine watches its player and item: the readiness rule, the five observation
 * slots, and the reactions to buffer, stall and status changes. Each test drives the scripted
 * playback through playback() and then reads the engine's state and the calls recorded on screen.
 * The case-table tests reset the shared engine and reinstall the scripted media before every case,
 * since state left by one case would change the next.
 */
#include "ZULPlayerTestSupport.h"

#include "platform/core/Device.h"

using namespace platform::media;

namespace {

using EngineObservation = ScriptedEngineTest;

TEST_F(EngineObservation, TheReadinessTestWeighsBufferLeftToPlayAndTheItemsFlags)
{
    struct Case {
        const char* name;
        double partSeconds;  // 0: a programme that gives no length
        double time;
        double loaded;  // length of the first loaded range; 0: none
        bool likelyToKeepUp;
        bool bufferFull;
        bool ready;
    };
    // Worked through: at 100 s of 600, a 50.0 s range fails and 50.1 s passes, so a range must be
    // longer than 50 s. At 551 s only 49 s remain, so 10 s loaded is enough; at 540 s, 60 s
    // remain, so it is not. Either flag alone makes the player ready, but not when nothing is
    // loaded. Without a length only the long-range rule is left.
    const std::vector<Case> cases = {
        {"50.0 s loaded at 100 s", 600, 100, 50.0, false, false, false},
        {"50.1 s loaded at 100 s", 600, 100, 50.1, false, false, true},
        {"10 s loaded, 49 s left", 600, 551, 10, false, false, true},
        {"10 s loaded, 60 s left", 600, 540, 10, false, false, false},
        {"nothing loaded", 600, 551, 0, true, true, false},
        {"likely to keep up", 600, 100, 10, true, false, true},
        {"buffer full", 600, 100, 10, false, true, true},
        {"no length: remaining time does not help", 0, 551, 10, false, false, false},
        {"no length: a long range does", 0, 551, 51, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh engine and scripted media for each case, so the previous item's observations and
        // flags are gone.
        engine.resetForTests();
        ScriptedMedia::instance().install();
        auto program = programme("MSUS12345618", c.partSeconds);
        if (c.partSeconds == 0)
            program->setDuration(std::nullopt);
        ZULPlayer::setDelegate(nullptr);  // nothing plays or pauses by itself
        setUp(program);
        ZULPlayer::setDelegate(nullptr);
        playback().setCurrentTime(c.time);
        // The range starts at the play head, so its length is the buffer ahead of it.
        playback().setLoadedTimeRanges(c.loaded > 0 ? TimeRanges {{c.time, c.loaded}} : TimeRanges {});
        playback().setLikelyToKeepUp(c.likelyToKeepUp);
        playback().setBufferFull(c.bufferFull);
        EXPECT_EQ(engine.doWeThinkThatThePlayerIsReadyToPlay(), c.ready);
    }
}

TEST_F(EngineObservation, ThePartsLengthComesFromTheCurrentPart)
{
    auto program = programme("MSUS12345618", 1200);
    // Part lengths are in milliseconds: 600000 is 600 s, half of the programme's 1200 s.
    program->setParts(QJsonArray {QJsonObject {{"duration", 600000}}, QJsonObject {{"duration", 90000}}});
    setUp(program);
    EXPECT_EQ(engine.currentPartDuration(), 600);
    // At 551 s into the first part, 49 s of it are left.
    playback().setCurrentTime(551);
    playback().setLoadedTimeRanges({{551, 10}});
    // Against the whole 1200 s, 649 s would remain and 10 s loaded would not do; against the 600 s
    // part, 49 s remain, so it does.
    EXPECT_TRUE(engine.doWeThinkThatThePlayerIsReadyToPlay());
}

TEST_F(EngineObservation, EachSlotIsRegisteredOnceHoweverOftenItIsStarted)
{
    setUp(programme());
    const auto item = engine.playerItem();
    const auto player = engine.player();
    ASSERT_TRUE(item && player);
    // After the set-up: loaded ranges, status and rate.
    EXPECT_EQ(item->registeredObservers(), (QStringList {"loadedTimeRanges", "status"}));

    // Each slot is started twice through the engine and once more through the item itself; every
    // key path must still end up observed exactly once.
    for (int slot = 0; slot < ZULPlayer::slotCount; ++slot) {
        engine.startObserving(slot);
        engine.startObserving(slot);
        item->addObserverWithType(slot);
    }
    // The rate is observed on the player; the other four key paths are observed on the item.
    EXPECT_EQ(player->observationCount("rate"), 1);
    for (const char* keyPath : {"status", "loadedTimeRanges", "playbackLikelyToKeepUp", "playbackBufferEmpty"})
        EXPECT_EQ(item->observationCount(keyPath), 1) << keyPath;
    EXPECT_EQ(item->registeredObservers().size(), 4);

    // Ended twice and removed once more through the item; the counts must come back to zero.
    for (int slot = 0; slot < ZULPlayer::slotCount; ++slot) {
        engine.endObserving(slot);
        engine.endObserving(slot);
        item->removeObserverWithType(slot);
        EXPECT_FALSE(engine.isObserving(slot));
    }
    EXPECT_EQ(player->observationCount(), 0);
    EXPECT_EQ(item->observationCount(), 0);

    // Numbers outside the five are no slot at all.
    engine.startObserving(5);
    item->addObserverWithType(-1);
    EXPECT_EQ(item->observationCount(), 0);
    EXPECT_EQ(ZULPlayer::contextForListener(5), nullptr);
    // An unknown slot number gives a null key path.
    EXPECT_TRUE(ZULPlayerItem::getKeyPath(7).isNull());
}

TEST_F(EngineObservation, AnItemGoingAwayLeavesNoObservationBehind)
{
    // Held weakly so the test can see whether the first item is destroyed when the next programme
    // replaces it.
    std::weak_ptr<ZULPlayerItem> first;
    setUp(programme("MSUS11111111"));
    first = engine.playerItem();
    engine.startObserving(ZULPlayer::BufferEmptySlot);
    // The buffer-empty observation started on the first item must not carry over to the new one.
    setUp(programme("MSUS22222222"));
    EXPECT_TRUE(first.expired());
    EXPECT_NE(engine.playerItem(), nullptr);
    EXPECT_EQ(engine.playerItem()->observationCount("playbackBufferEmpty"), 0);
}

TEST_F(EngineObservation, WithNobodyListeningTheStreamIsKeptPaused)
{
    setUp(programme());
    ZULPlayer::setDelegate(nullptr);
    playback().becomeReady();
    // Without a delegate, becoming ready prerolls nothing and leaves the rate at 0.
    EXPECT_EQ(playback().pendingPrerolls(), 0);
    EXPECT_EQ(engine.player()->rate(), 0);

    // Played by hand, it is paused again as soon as it loads.
    engine.player()->play();
    playback().setLoadedTimeRanges({{0, 60}});
    EXPECT_EQ(engine.player()->rate(), 0);
    engine.startObserving(ZULPlayer::LikelyToKeepUpSlot);
    engine.player()->play();
    playback().setLikelyToKeepUp(true);
    EXPECT_EQ(engine.player()->rate(), 0);
    // Pausing it again never marks the stream as loaded.
    EXPECT_FALSE(engine.playerStreamHasLoaded());
}

TEST_F(EngineObservation, ThePlayHeadRunningDryShowsLoadingAndPausesOnOlderSystems)
{
    struct Case {
        const char* name;
        QString systemVersion;
        bool external;
        bool paused;
        bool showsLoading;
    };
    const std::vector<Case> cases = {
        {"8.1 pauses first", QStringLiteral("8.1"), false, true, true},
        {"8.4.1 pauses first", QStringLiteral("8.4.1"), false, true, true},
        {"9.0 plays on", QStringLiteral("9.0"), false, false, true},
        {"10.3: compared as numbers, not text", QStringLiteral("10.3"), false, false, true},
        {"8.1 on the external screen", QStringLiteral("8.1"), true, false, false},
        {"10.3 on the external screen", QStringLiteral("10.3"), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.resetForTests();
        platform::media::AudioSession::shared().reset();
        // Restores the device even when an ASSERT below leaves the loop body early.
        struct RestoreDevice {
            ~RestoreDevice() { platform::Device::resetCurrent(); }
        } restore;
        platform::Device device = platform::Device::current();
        device.setSystemVersion(c.systemVersion);
        platform::Device::setCurrent(device);
        setUp(programme());
        playLoaded();
        if (c.external) {
            platform::media::AudioSession::shared().connectExternalRoute("Stua");
            settle();
            ASSERT_TRUE(engine.player()->isExternalPlaybackActive());
        }
        ASSERT_TRUE(engine.isPlaying());
        // Cleared so the counts below come only from the buffer change.
        screen->calls.clear();

        // The item starts with an empty buffer: any change of it counts.
        playback().setBufferEmpty(false);
        playback().setBufferEmpty(true);
        EXPECT_EQ(engine.isPlaying(), !c.paused);
        // The screen hears the pause (its buttons) before it is told to show loading.
        EXPECT_EQ(screen->count("syncPlayPauseButtons"), c.paused ? 1 : 0);
        EXPECT_EQ(screen->count("showLoadingView"), c.showsLoading ? 1 : 0);
        if (c.showsLoading) {
            EXPECT_EQ(screen->calls.last(), "showLoadingView");
        }
        // Only the player was paused: the next play command is not held back.
        EXPECT_FALSE(engine.shouldPauseAfterScrub());
        // After running dry the engine watches for keep-up instead of buffer-empty;
        // BufferingEnoughAgainResumesPlay checks the swap back.
        EXPECT_FALSE(engine.isObserving(ZULPlayer::BufferEmptySlot));
        EXPECT_TRUE(engine.isObserving(ZULPlayer::LikelyToKeepUpSlot));
    }
}

TEST_F(EngineObservation, BufferingEnoughAgainResumesPlay)
{
    setUp(programme());
    playLoaded();
    playback().setBufferEmpty(false);
    playback().setBufferEmpty(true);

    // Paused by hand, so the resume below can only come from the keep-up notice.
    engine.player()->pause();
    screen->calls.clear();
    playback().setLoadedTimeRanges({{0, 70}});
    // The 70 s range and keep-up resume play, and the engine goes back to watching for an empty
    // buffer.
    playback().setLikelyToKeepUp(true);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(screen->count("likelyToKeepUp"), 1);
    EXPECT_FALSE(engine.isObserving(ZULPlayer::LikelyToKeepUpSlot));
    EXPECT_TRUE(engine.isObserving(ZULPlayer::BufferEmptySlot));
}

TEST_F(EngineObservation, AStallPausesUntilTheScreenPlaysAgain)
{
    setUp(programme());
    playLoaded();
    // A stall pauses and also holds back play after a scrub; an explicit play clears both.
    playback().stall();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.shouldPauseAfterScrub());
    EXPECT_TRUE(screen->calls.contains("syncPlayPauseButtons"));
    engine.play();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_FALSE(engine.shouldPauseAfterScrub());
}

TEST_F(EngineObservation, AnItemGoingBackToUnknownStopsTheScrubberAndTheTimeObserver)
{
    setUp(programme());
    playLoaded();
    ASSERT_TRUE(engine.hasTimeObserver());
    screen->calls.clear();
    // With the status slot observed, going back to Unknown syncs the scrubber, then disables it,
    // and removes the time observer.
    engine.startObserving(ZULPlayer::StatusSlot);
    playback().setStatus(PlayerItem::Status::Unknown);
    EXPECT_EQ(screen->calls, (QStringList {"syncScrubber", "disableScrubber"}));
    EXPECT_FALSE(engine.hasTimeObserver());
}

} // namespace
