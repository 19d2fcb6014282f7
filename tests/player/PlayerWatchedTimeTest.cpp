// The on-demand player and the child's viewing history: where a programme resumes, what leaving
// it and going to the background store, the "Play progress" event, and the mini player taking
// over a programme that goes on playing on an external screen.

#include "OnDemandEpisodesTestSupport.h"

#include "platform/ui/window/Application.h"
#include "player/ZULSlider.h"
#include "platform/ui/view/VideoLayer.h"

using platform::media::AudioSession;

namespace {

class PlayerWatchedTimeTest : public OnDemandEpisodesTest {
protected:
    // Opens E2-style episode screens from the list E1, E2, E3 at the given id and drives the
    // engine to ready.
    std::shared_ptr<PlayerViewController> openAndPlay(const QString& id = QStringLiteral("E1"))
    {
        auto screen = openEpisodes({"E1", "E2", "E3"}, id, {});
        becomeReady();
        return screen;
    }

    // Through the exit button, shown first when the controls have hidden themselves.
    void leave()
    {
        // The controls may have hidden themselves, taking the exit button with them, so they are
        // shown first.
        showControlsByTap();
        input->tap(*player->exitButton());
        // One second lets the dismissal, and the storing that comes with leaving, complete.
        loop.advance(1);
    }
};

} // namespace

TEST_F(PlayerWatchedTimeTest, AProgrammeResumesAtItsStoredWholeSecondsOrFromTheStartOnceFullyWatched)
{
    struct Case {
        const char* name;
        std::optional<double> stored;
        long start;
    };
    // Stored seconds are cut to whole seconds: 12.7 gives 12 and 589.9 gives 589. A stored 590
    // counts as watched through and restarts at 0.
    for (const Case& c : {Case {"never watched", std::nullopt, 0}, Case {"watched 12.7 s", 12.7, 12},
                          Case {"just short of watched through", 589.9, 589}, Case {"watched through", 590, 0}}) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            DataHandler::sharedDataHandler().addEpisodeToWatched(*programme("E2"), *c.stored);
        // A bare screen is enough to compute the start time. It is never shown.
        PlayerViewController screen;
        screen.setGlobalTimeForProgram(programme("E2"));
        EXPECT_EQ(ZULPlayer::sharedPlayer().getStartTime(), c.start);
    }

    // The engine seeks there once the stream is ready, and the time played counts from there.
    DataHandler::sharedDataHandler().addEpisodeToWatched(*programme("E1"), 12);
    openAndPlay();
    // Loading a time range that covers the resume point is what triggers the seek.
    playback()->setLoadedTimeRanges({{0, 60}});
    ASSERT_TRUE(playback()->lastSeek());
    EXPECT_EQ(playback()->lastSeek()->target.toSeconds(), 12);
    // The seek is completed and its report drained before play time starts counting.
    playback()->completeSeek();
    loop.drainPosted();
    playFor(3);
    leave();
    EXPECT_EQ(storedSeconds("E1"), 15);
}

TEST_F(PlayerWatchedTimeTest, LeavingStoresThePlayedSecondsAndAFirstEntryNeedsFive)
{
    openAndPlay();
    // A first entry needs at least 5 s: 4.5 s is dropped and 5.2 s is stored as 5.
    playFor(4.5);
    leave();
    EXPECT_EQ(storedSeconds("E1"), std::nullopt) << "under 5 s of a first watch is not kept";

    openAndPlay();
    playFor(5.2);
    leave();
    EXPECT_EQ(storedSeconds("E1"), 5);
    // Leaving normally stops playback on the device.
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying());

    // A listed programme is updated at any time, even when the child went back to the start.
    openAndPlay();
    playback()->setLoadedTimeRanges({{0, 60}});
    playback()->completeSeek();
    loop.drainPosted();
    // Going back to 0 and playing 2 s stores 2 even though that is under 5, because the programme
    // is already listed.
    playback()->setCurrentTime(0);
    playFor(2);
    leave();
    EXPECT_EQ(storedSeconds("E1"), 2);
}

TEST_F(PlayerWatchedTimeTest, LeavingBeforeTheEngineReachedTheResumePositionKeepsTheStoredTime)
{
    DataHandler::sharedDataHandler().addEpisodeToWatched(*programme("E1"), 120);
    openEpisodes({"E1"}, "E1", {});
    settle();
    // The stream never loads, so the engine still holds the resume position.
    ASSERT_GT(ZULPlayer::sharedPlayer().getStartTime(), 0) << "the stream has not loaded yet";
    leave();
    // Nothing played from the resume point, so the stored 120 stays rather than being overwritten.
    EXPECT_EQ(storedSeconds("E1"), 120);
}

TEST_F(PlayerWatchedTimeTest, ThePlayProgressLabelFollowsTheShareOfThePartAndTheValueIsTheSecondsPlayed)
{
    struct Case {
        double share;
        const char* label;  // empty: no event
    };
    // Share of at least 0.90 gives "Completed", at least 0.50 gives "Halfway", and anything above
    // 0 gives "Started". Exactly 0 gives no event.
    for (const Case& c : {Case {0.95, "Completed"}, Case {0.90, "Completed"}, Case {0.895, "Halfway"},
                          Case {0.50, "Halfway"}, Case {0.495, "Started"}, Case {0.015, "Started"}, Case {0.0, ""}}) {
        SCOPED_TRACE(c.share);
        auto screen = openAndPlay();
        playFor(7);
        // Counted before each case so the comparison ignores events logged by earlier iterations.
        const int before = int(events().filter("|Play progress|").size());
        // The slider value stands for the share of the part watched.
        screen->scrubberSlider()->setValue(c.share);
        // Called directly to record progress. The exit tap below then actually closes the screen.
        screen->saveInfoAndCleanupBeforeExit();
        const QStringList progress = events().filter("|Play progress|");
        if (QString(c.label).isEmpty()) {
            EXPECT_EQ(progress.size(), before) << "no event at 0 %, even with seconds played";
        } else {
            ASSERT_EQ(progress.size(), before + 1);
            EXPECT_EQ(progress.last(), QStringLiteral("Player|Play progress|%1").arg(c.label));
            // The event's value is the 7 s played, whatever the share.
            EXPECT_EQ(lastValueOf("Play progress"), 7);
        }
        EXPECT_EQ(screen->playerLayer()->superlayer(), nullptr) << "the picture leaves its view";
        player->exitButtonTapped(nullptr);
        loop.advance(1);
    }
    // Nothing played: no event at all.
    auto screen = openEpisodes({"E2"}, "E2", {});
    settle();
    const int before = int(events().filter("|Play progress|").size());
    screen->scrubberSlider()->setValue(0.95);
    leave();
    EXPECT_EQ(events().filter("|Play progress|").size(), before);
}

TEST_F(PlayerWatchedTimeTest, GoingToTheBackgroundStoresTheTimeEachTimeWithoutAProgressEvent)
{
    auto screen = openAndPlay();
    playFor(6);
    auto& application = platform::ui::Application::shared();
    // Reset and launched so the background and foreground transitions reach the player. It is
    // reset again at the end.
    application.resetForTests();
    application.launch({});
    application.enterBackground();
    loop.drainPosted();
    EXPECT_EQ(storedSeconds("E1"), 6);
    EXPECT_TRUE(events().filter("|Play progress|").isEmpty());
    application.enterForeground();
    loop.drainPosted();
    // Jumping to 9 s shows that each backgrounding stores the current time anew.
    playback()->setCurrentTime(9);
    application.enterBackground();
    loop.drainPosted();
    EXPECT_EQ(storedSeconds("E1"), 9);
    EXPECT_TRUE(events().filter("|Play progress|").isEmpty());
    application.resetForTests();
}

TEST_F(PlayerWatchedTimeTest, EndingTheAppWhilePlayingKeepsThePlaceForTheNextStart)
{
    // A first watch, never stored before, ended by the desktop (a log-out, Ctrl-C) mid-play.
    auto screen = openAndPlay();
    playFor(7);
    ASSERT_EQ(storedSeconds("E1"), std::nullopt);
    auto& application = platform::ui::Application::shared();
    application.resetForTests();
    application.launch({});
    // Ending the app stores a first watch of 7 s, which is above the 5 s minimum, without a
    // progress event.
    application.terminate();
    loop.drainPosted();
    EXPECT_TRUE(events().filter("|Play progress|").isEmpty());

    // What the next start reads from the store.
    DataHandler::resetSharedForTests();
    DataHandler::sharedDataHandler().loadLastActiveUser();
    EXPECT_EQ(storedSeconds("E1"), 7);
    application.resetForTests();
}

TEST_F(PlayerWatchedTimeTest, LeavingDuringExternalPlaybackFillsTheMiniPlayerUnlessWatchedThrough)
{
    struct Case {
        const char* name;
        const char* id;
        double playedSeconds;
        bool miniPlayerShows;
    };
    // At 30 s the mini player takes over the programme. At 595 s the programme counts as watched
    // through and the mini player is cleared.
    for (const Case& c : {Case {"partly watched", "E1", 30, true}, Case {"watched through", "E2", 595, false}}) {
        SCOPED_TRACE(c.name);
        AudioSession::shared().setExternalOutputAvailable("Stue");
        auto screen = openAndPlay(c.id);
        AudioSession::shared().connectExternalRoute("Stue");
        loop.drainPosted();
        ASSERT_TRUE(ZULPlayer::sharedPlayer().isExternalPlaybackActive());
        playback()->setCurrentTime(c.playedSeconds);
        auto miniPlayer = MinimizedPlayerView::sharedInstance();
        // Pre-filled with another programme so the test sees it being replaced or cleared.
        miniPlayer->setCurrentProgram(programme("OTHER"));
        miniPlayer->setIsVisible(true);

        screen->exitButtonTapped(nullptr);
        loop.advance(1);
        // Leaving while the external route is active does not stop playback.
        EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying()) << "the external screen plays on";
        EXPECT_EQ(miniPlayer->isVisible(), c.miniPlayerShows);
        if (c.miniPlayerShows) {
            EXPECT_EQ(miniPlayer->currentProgram(), screen->program());
            EXPECT_FALSE(miniPlayer->isLive());
        } else {
            EXPECT_EQ(miniPlayer->currentProgram(), nullptr);
        }
        EXPECT_EQ(storedSeconds(c.id), c.playedSeconds);
        // The shared player and audio session are reset so the next case starts without an
        // external route.
        ZULPlayer::sharedPlayer().resetForTests();
        AudioSession::shared().reset();
    }
}
