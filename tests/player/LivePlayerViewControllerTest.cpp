/*
 * Exercises the live player screen through the LivePlayerScreenTest fixture, which answers the
 * channel schedule and live stream, opens the screen and drives a test loop clock and simulated
 * input. Each test arranges a schedule (standardDay or scheduled entries), opens the screen, then
 * steps the loop or taps and checks the guide tiles, the engine's start time and seeks, the
 * slider, the clock label, the reported events and whether the screen is still presented. The
 * engine is the shared ZULPlayer singleton, so start positions are read from it and not from the
 * screen. The schedule must be answered before openLivePlayer, and becomeLiveReady comes before
 * any check of playing state.
 */
#include "LivePlayerScreenTestSupport.h"

#include "Views/CustomButton.h"
#include "platform/core/Calendar.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/VideoLayer.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "player/PobboChannelHelper.h"

#include <QTimeZone>

#include <cmath>

using namespace platform::ui;

namespace {

// Reads the start position last handed to the shared engine, in seconds, as a double so it
// compares directly with values like 7800 or with -1 once a seek has consumed it.
double engineStart()
{
    return double(ZULPlayer::sharedPlayer().getStartTime());
}

} // namespace

TEST_F(LivePlayerScreenTest, ACachedThenDifferingFreshScheduleStartsPlaybackOnceFromTheProgrammeOnAir)
{
    // The cached and fresh schedules differ only in the fourth entry's title, so the screen gets
    // two deliveries that disagree without changing what is on air.
    cacheChannel(standardDay());
    QJsonArray fresh = standardDay();
    // Entry 3 is D: after A drops out of the window the guide is B, C, D, so this renamed entry is
    // the guide's index 2 checked below.
    QJsonObject renamed = fresh[3].toObject();
    renamed["title"] = "Ny tittel";
    fresh[3] = renamed;
    answerChannel(fresh);

    auto screen = openLivePlayer();
    // The tile's picture, as the player transition hands it over.
    QImage tilePicture(160, 90, QImage::Format_RGB32);
    tilePicture.fill(Qt::red);
    screen->setTransitionImage(Image(tilePicture));
    settle();
    // Two deliveries arrived, but only one stream request may follow; a second playback start from
    // the fresh schedule would raise this count.
    EXPECT_EQ(liveStreamRequests(), 1);
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets(), QStringList {liveStreamUrl});
    // C began 50 minutes ago: 10800 - 3000 seconds into the window.
    EXPECT_EQ(engineStart(), 7800);
    EXPECT_EQ(liveEvents(), QStringList {"Live-TV|Program played|id: C title: Tittel C"}) << liveEvents().join("\n").toStdString();

    // The guide: B, C, D (A ended before the window); the fresh delivery renewed it.
    ASSERT_EQ(screen->channelProgramsArray().size(), 3);
    EXPECT_EQ(screen->channelProgramsArray()[2]->title(), "Ny tittel");
    EXPECT_EQ(screen->program()->programId(), "C");
    ASSERT_TRUE(screen->selectedCellIndexPath());
    // Index 1 of the B, C, D guide is C, the programme on air.
    EXPECT_EQ(screen->selectedCellIndexPath()->item, 1);
    EXPECT_TRUE(screen->updateCollectionViewTimer() && screen->updateCollectionViewTimer()->isValid());

    becomeLiveReady();
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_FALSE(screen->controllerView()->isHidden());
    EXPECT_EQ(screen->playerLayer()->superlayer(), screen->outlets().videoView.lock()->layer().get());
    ASSERT_TRUE(screen->currentChannelStartTime());
    // One more second gives the transition picture time to hide once the video is ready.
    loop.advance(1);
    EXPECT_TRUE(screen->transitionImageView()->isHidden()) << "the picture made way for the video";
    saveSnapshot("live-player");
}

TEST_F(LivePlayerScreenTest, AScheduleWithNothingWatchableClosesTheScreen)
{
    // Started six hours ago and lasted one, so it ended five hours ago, before the three-hour
    // window opens; nothing is left to play, so the screen dismisses itself and never asks for the
    // stream.
    answerChannel({scheduled("Gammel", -6 * 3600, 3600)});
    auto screen = openLivePlayer();
    settle();
    loop.advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_EQ(liveStreamRequests(), 0);
}

TEST_F(LivePlayerScreenTest, TheClockShowsTheBroadcastTimeOfThePlayHeadAndTheMarkerFollowsTheSlider)
{
    // Fixing the device zone makes the expected "kk:mm:ss" string below independent of the host's
    // zone.
    platform::ScopedDeviceTimeZone oslo(QTimeZone("Europe/Oslo"));
    answerChannel(standardDay());
    auto screen = openLivePlayer();
    becomeLiveReady();
    loop.advance(0.2);

    // The play head at the start of the programme on air: the clock shows that moment of the
    // broadcast, in device time.
    EXPECT_NEAR(screen->scrubberSlider()->value(), 7800.0 / 10800, 1e-3);
    auto label = screen->outlets().timeLabel.lock();
    // Entry 2 of the schedule is C; the clock shows its start plus the 0.2 s the loop advanced
    // after becoming ready.
    const double startC = standardDay()[2].toObject()["actualStart"].toDouble();
    const QString expected = platform::Calendar::current().format(
        QDateTime::fromMSecsSinceEpoch(qint64(startC), Qt::UTC).addMSecs(200), "kk:mm:ss");
    EXPECT_EQ(label->text(), expected);
    EXPECT_EQ(label->accessibilityLabel(), "Medgått tid");
    // The spoken value reads the same three fields as hours, minutes and seconds, so it is derived
    // from the visible text.
    const QStringList parts = expected.split(':');
    EXPECT_EQ(label->accessibilityValue(),
              QStringLiteral("%1 timer, %2 minutter og %3 sekunder").arg(parts[0], parts[1], parts[2]));
    auto marker = screen->outlets().liveButton.lock();
    // The play head is 50 minutes behind live (0.72 of the slider), well short of the threshold,
    // so the marker is hidden.
    EXPECT_TRUE(marker->isHidden());

    // The 0.997 threshold: 32.4 s of a 10800 s window.
    struct Case {
        double value;
        bool shown;
    };
    // 0.9969 leaves 0.0031 × 10800 ≈ 33.5 s to the end, just outside the 32.4 s limit, so hidden;
    // 0.997 sits exactly on it and shows, as does 1.0; 0.5 is far off.
    for (const Case& c : {Case {0.9969, false}, Case {0.997, true}, Case {0.5, false}, Case {1.0, true}}) {
        screen->scrubberSlider()->setValue(c.value);
        // The status is recomputed after each value before the marker's visibility is read.
        screen->updateLiveButtonStatus();
        EXPECT_EQ(!marker->isHidden(), c.shown) << c.value;
    }

    // Twenty seconds of pause keep the marker; more hide it until the next tick.
    screen->scrubberSlider()->setValue(1.0);
    screen->updateLiveButtonStatus();
    screen->pause();
    // The pause moment in whole seconds since the epoch, the base for both clock settings below.
    const std::int64_t pausedAt = *screen->livePlayerPauseTime();
    // Resume exactly 20 s after the pause: still within the allowance, so the marker stays.
    loop.setNow(QDateTime::fromSecsSinceEpoch(pausedAt + 20, Qt::UTC));
    screen->play();
    EXPECT_FALSE(marker->isHidden());
    // Resuming keeps the first pause's time, so the next pause is measured from it, not from its
    // own moment.
    EXPECT_EQ(screen->livePlayerPauseTime(), pausedAt) << "the first pause still counts";
    screen->pause();
    // 20.5 s after the first pause exceeds the 20 s allowance, which hides the marker and clears
    // the stored pause time.
    loop.setNow(QDateTime::fromMSecsSinceEpoch((pausedAt + 20) * 1000 + 500, Qt::UTC));
    screen->play();
    EXPECT_TRUE(marker->isHidden());
    EXPECT_FALSE(screen->livePlayerPauseTime());
}

TEST_F(LivePlayerScreenTest, ADragToTheEndJumpsToTheLiveEdgeAndLeavingReportsTheTimeWatched)
{
    answerChannel(standardDay());
    auto screen = openLivePlayer();
    becomeLiveReady();
    loop.advance(0.2);
    // 7800 of 10800 s is about 0.72, so the drag below really moves the play head.
    EXPECT_LT(screen->scrubberSlider()->value(), 0.8);

    screen->scrubbingStarted(screen->scrubberSlider().get());
    screen->scrubberSlider()->setValue(1.0);
    screen->scrubberValueChanged(screen->scrubberSlider().get());
    // The seek issued while dragging is completed and the commands cleared, so only what
    // scrubbingEnded issues is checked.
    playback()->completeSeek();
    playback()->clearCommands();
    screen->scrubbingEnded(screen->scrubberSlider().get());
    // A slider at 1.0 over a 10800 s window asks for a seek to 10800, the live edge.
    EXPECT_TRUE(playback()->commands().contains("seek 10800")) << playback()->commands().join(", ").toStdString();
    playback()->completeSeek();
    settle();
    EXPECT_EQ(screen->scrubberSlider()->value(), 1.0);
    const auto marker = screen->outlets().liveButton.lock();
    EXPECT_FALSE(marker->isHidden());
    marker->layoutIfNeeded();
    // The marker's title must get at least the width it needs, so its text is not truncated.
    EXPECT_GE(marker->titleLabel()->frame().width(), marker->titleLabel()->sizeThatFits({}).width())
        << "the marker's title is read whole, not cut short";
    EXPECT_TRUE(liveEvents().contains("Live-TV|Scrubbed to live|")) << liveEvents().join("\n").toStdString();

    // 29 min 59 s after the stream was set up.
    loop.setNow(QDateTime::fromSecsSinceEpoch(screen->channelStartTime() + 1799, Qt::UTC));
    // Closing ends the session, which reports how long the stream was watched.
    input->tap(*buttonNamed(screen->view(), "Lukk"));
    loop.advance(1);
    EXPECT_FALSE(presenter->presentedViewController());
    const auto hits = decodedHits(recorded->reporter()->queue());
    ASSERT_FALSE(hits.isEmpty());
    const QVariantMap last = hits.last();
    EXPECT_EQ(last.value("ea").toString(), "Play progress");
    EXPECT_EQ(last.value("el").toString(), "Halfway");
    // The event value is the 1799 seconds set on the clock above.
    EXPECT_EQ(last.value("ev").toString(), "1799");
}

TEST_F(LivePlayerScreenTest, GuideTilesShowTheProgrammesAndATapPlaysOneFromItsStartInsideTheWindow)
{
    // On a pad a 180-high strip gives 292-wide tiles; on phone-667 a 100-high strip gives 26 + 74
    // × 16/9 ≈ 157.56. The height always equals the strip height.
    for (const auto& [device, stripHeight, width] : {std::tuple {"pad", 180.0, 292.0}, std::tuple {"phone-667", 100.0, 26 + 74 * 16.0 / 9}}) {
        platform::Device::setCurrent(*platform::Device::fromName(device));
        EXPECT_NEAR(LivePlayerCollectionViewCell::tileSize(stripHeight).width(), width, 1e-9) << device;
        EXPECT_EQ(LivePlayerCollectionViewCell::tileSize(stripHeight).height(), stripHeight);
    }
    // Later steps use the default device, not the last one set in the loop.
    platform::Device::resetCurrent();

    answerChannel(standardDay());
    auto screen = openLivePlayer();
    becomeLiveReady();
    loop.advance(0.2);

    ASSERT_TRUE(tile(0) && tile(1) && tile(2));
    EXPECT_EQ(tile(0)->episodeTitleLabel()->text(), "Tittel B");
    const double startB = standardDay()[1].toObject()["actualStart"].toDouble();
    // B's tile shows its actual start in local "HH:mm" time.
    EXPECT_EQ(tile(0)->temporaryTimeLabel()->text(), CommonTools::getLocalFormatedTimeFromTimeInMS(startB, "HH:mm"));
    EXPECT_FALSE(tile(1)->viewForBorder()->isHidden()) << "the programme on air glows";
    EXPECT_EQ(tile(1)->episodeImageView()->layer()->borderColor(), Tools::getThemeSecondaryColor());
    EXPECT_TRUE(tile(0)->viewForBorder()->isHidden());
    EXPECT_FALSE(tile(2)->grayLayerView()->isHidden()) << "the next programme is greyed";
    EXPECT_TRUE(tile(0)->grayLayerView()->isHidden());

    // The tile after the programme on air ignores taps.
    const int eventsBefore = int(recorded->events().size());
    input->tap(*tile(2));
    EXPECT_EQ(int(recorded->events().size()), eventsBefore);
    EXPECT_EQ(screen->program()->programId(), "C");

    // B began two hours ago: 3600 s into the window, plus the time since the stream was set up.
    playback()->clearCommands();
    // Two seconds pass, so the time since the stream was set up, t, is non-zero and shows up in
    // the start position below.
    loop.advance(2);
    input->tap(*tile(0));
    ASSERT_EQ(screen->program()->programId(), "B");
    const std::int32_t h = CommonTools::secondsPassedThreeHoursToNow(screen->program().get());
    const double t = platform::MainLoop::nowSeconds() - screen->currentChannelStartTime()->toMSecsSinceEpoch() / 1000.0;
    EXPECT_EQ(screen->selectedCellIndexPath()->item, 0);
    const QStringList events = liveEvents().mid(liveEvents().size() - 2);
    EXPECT_EQ(events, (QStringList {"Live-TV|Program played|id: B title: Tittel B",
                                   "Live-TV|Play episode|serieid: S-B id: B title: Tittel B"}));
    EXPECT_NEAR(h, 3600, 3);
    EXPECT_NEAR(screen->scrubberSlider()->value(), h / 10800.0, 1e-6);
    // The engine restarts at B's offset plus the time since setup, truncated: for h 3600 and t 2.2
    // it gets 3602.
    EXPECT_EQ(engineStart(), std::trunc(h + t));
    EXPECT_TRUE(playback()->hasPendingSeek());
    playback()->completeSeek();
    settle();
    // Once the seek completes, the start position is cleared to -1.
    EXPECT_EQ(engineStart(), -1);
}

TEST_F(LivePlayerScreenTest, AGuideTapSettlesWithTheLoaderGoneTheClockRunningAndTheControlsHiding)
{
    // The strip is wider than the screen, so a tap scrolls it.
    auto screen = openLiveOnHalfHourGuide();
    auto strip = screen->outlets().liveCollectionView.lock();
    auto clock = screen->outlets().timeLabel.lock();
    ASSERT_EQ(screen->program()->programId(), "P5");

    struct Case {
        bool pausedBefore;
        int tile;
    };
    // One tap from playback onto P4 and one from a pause onto P3; both must end playing with the
    // loader gone.
    for (const Case& c : {Case {false, 4}, Case {true, 3}}) {
        SCOPED_TRACE(c.pausedBefore ? "from a pause" : "from playback");
        ASSERT_TRUE(showControls());
        if (c.pausedBefore)
            screen->pause();
        // Guards the case: paused only when the case asks for it.
        ASSERT_EQ(ZULPlayer::sharedPlayer().isPlaying(), !c.pausedBefore);
        const double offsetBefore = strip->contentOffset().x();
        ASSERT_TRUE(tile(c.tile));
        input->tap(*tile(c.tile));
        EXPECT_EQ(screen->program()->programId(), QStringLiteral("P%1").arg(c.tile));
        // The loader shows until the stream plays at the new point.
        EXPECT_TRUE(screen->isLoading());

        // The jump lands while the strip still scrolls to the tile.
        ASSERT_TRUE(playback()->hasPendingSeek());
        playback()->completeSeek();
        // Posted work runs without advancing time, so the loader check happens while the strip is
        // still scrolling.
        loop.drainPosted();
        EXPECT_FALSE(screen->isLoading()) << "the loader goes once the stream plays at the new point";
        EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
        const QString landed = clock->text();
        // 1.1 s is enough for the strip to move and the clock to pass at least one second.
        loop.advance(1.1);
        EXPECT_NE(strip->contentOffset().x(), offsetBefore) << "the strip scrolled";
        EXPECT_NE(clock->text(), landed) << "the clock runs on";
        // Five more seconds, 6.1 s after the tap, exceed the controls' idle time.
        loop.advance(5);
        EXPECT_TRUE(screen->controllerView()->isHidden()) << "the controls hide after their idle time";
    }
}

TEST_F(LivePlayerScreenTest, TheControlsHideAfterEveryGuideTapAndStayWhileTheChildMovesTheStrip)
{
    // The strip opens at its end, on the programme on air (the last but one).
    auto screen = openLiveOnHalfHourGuide();
    auto strip = screen->outlets().liveCollectionView.lock();
    // Taps and drags go through the strip's vertical centre so they land on it.
    const double stripY = strip->frame().center().y();

    struct Case {
        const char* name;
        int tile;
        bool caughtBeforeItsEnd;
    };
    for (const Case& c : {Case {"a tap that leaves the strip at its end", 5, false},
                          Case {"a tap whose scroll a finger stops before its end", 4, true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showControls());
        const double offsetBefore = strip->contentOffset().x();
        ASSERT_TRUE(tile(c.tile));
        input->tap(*tile(c.tile));
        ASSERT_EQ(screen->program()->programId(), QStringLiteral("P%1").arg(c.tile));
        playback()->completeSeek();
        loop.drainPosted();
        loop.advance(0.1);
        if (c.caughtBeforeItsEnd) {
            ASSERT_NE(strip->contentOffset().x(), offsetBefore) << "the strip scrolls to the tile";
            // A tap on the strip while it scrolls stops the animation before its end, as a finger
            // catching it would.
            input->tap(QPointF(screen->view()->bounds().width() / 2, stripY));
            ASSERT_FALSE(strip->isTracking());
        } else {
            EXPECT_EQ(strip->contentOffset().x(), offsetBefore) << "the strip was at its end already";
        }
        EXPECT_FALSE(screen->controllerView()->isHidden());
        // One second past the idle time, counted from after the tap settled.
        loop.advance(PlayerCommonViewController::idleSeconds + 1);
        EXPECT_TRUE(screen->controllerView()->isHidden()) << "the controls hide after their idle time";
    }

    // While the child's finger moves the strip the controls stay, longer than their idle time;
    // once it lifts and the strip comes to rest they hide after that time.
    ASSERT_TRUE(showControls());
    const double width = screen->view()->bounds().width();
    // The drag lasts longer than the idle time, so controls still shown afterwards prove the drag
    // held them.
    input->drag(QPointF(width * 0.2, stripY), QPointF(width * 0.6, stripY), PlayerCommonViewController::idleSeconds + 2, 40);
    EXPECT_FALSE(screen->controllerView()->isHidden()) << "the controls stay while the strip is moved";
    // The strip glides on a little after the finger lifts; the controls hide once it rests.
    for (int tick = 0; tick < 100 && strip->isDecelerating(); ++tick)
        loop.advance(0.1);
    ASSERT_FALSE(strip->isDecelerating());
    // Right after the strip rests the controls are still shown; the idle time starts only now.
    EXPECT_FALSE(screen->controllerView()->isHidden());
    loop.advance(PlayerCommonViewController::idleSeconds + 1);
    EXPECT_TRUE(screen->controllerView()->isHidden());
}

TEST_F(LivePlayerScreenTest, TheRefreshRebuildsTheGuideWhenTheNextProgrammeBeginsAndFollowsThePlayHead)
{
    answerChannel(standardDay());
    auto screen = openLivePlayer();
    becomeLiveReady();
    const auto guideBefore = screen->channelProgramsArray();
    ASSERT_EQ(guideBefore.size(), 3);

    // C ends 600 s from now and D begins: within a tick the guide holds B, C, D and E, and the
    // selection stays on C, which the play head (50 minutes behind) still shows.
    loop.advance(600 + LivePlayerViewController::guideRefreshSeconds);
    // Entries without an id become empty strings so the list still lines up with the expected ids.
    QStringList ids;
    for (const auto& entry : screen->channelProgramsArray())
        ids << entry->programId().value_or(QString());
    EXPECT_EQ(ids, (QStringList {"B", "C", "D", "E"}));
    EXPECT_EQ(screen->program()->programId(), "C");
    EXPECT_EQ(screen->selectedCellIndexPath()->item, 1);
    // Tile 3 is E, the programme after D, so it is greyed; D's tile is not, since D is now on air.
    EXPECT_FALSE(tile(3)->grayLayerView()->isHidden());
    EXPECT_TRUE(tile(2)->grayLayerView()->isHidden()) << "D is on air now";

    // The play head moves into D: the next tick selects it and reports it.
    screen->liveButtonPressed(nullptr);
    playback()->completeSeek();
    settle();
    loop.advance(LivePlayerViewController::guideRefreshSeconds);
    EXPECT_EQ(screen->program()->programId(), "D");
    EXPECT_TRUE(liveEvents().contains("Live-TV|Program played|id: D title: Tittel D"));
}

TEST_F(LivePlayerScreenTest, AfterTheScheduleHasEndedTheOldestProgrammePlaysWithoutLiveMarkerUntilNothingIsLeft)
{
    // The last programme ended 30 minutes ago.
    answerChannel({scheduled("F", -5400, 1800), scheduled("G", -3600, 1800)});
    auto screen = openLivePlayer();
    settle();
    EXPECT_EQ(screen->program()->programId(), "F") << "the oldest programme still in the window";
    // With nothing on air the live marker is disabled.
    EXPECT_FALSE(screen->outlets().liveButton.lock()->isEnabled());
    becomeLiveReady();
    // The slider ends where the schedule ended: the window less the 30 minutes since.
    EXPECT_NEAR(screen->currentItemDuration(), 10800 - 1800, 1);

    // Once G has left the window as well, the screen closes.
    loop.advance(10800 - 1800 - 2 * LivePlayerViewController::guideRefreshSeconds);
    EXPECT_TRUE(presenter->presentedViewController());
    loop.advance(4 * LivePlayerViewController::guideRefreshSeconds);
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(LivePlayerScreenTest, AFailedStartShowsTheDialogWhoseRetryAsksForTheSameStart)
{
    answerChannel(standardDay());
    // The stream request fails with 404, so playback cannot start.
    answerLiveStream(404);
    auto screen = openLivePlayer();
    settle();
    ASSERT_EQ(dialogsOf(screen).size(), 1u);
    EXPECT_TRUE(screen->didSetupPlayerDone());
    // The failed attempt still recorded the 7800 s start of C, which the retry must reuse.
    EXPECT_EQ(screen->lastStartTime(), 7800);

    // From here the stream answers normally, so the retry can succeed.
    answerLiveStream();
    input->tap(*buttonNamed(screen->view(), "Prøv igjen"));
    settle();
    // The retry is the second stream request, and it resolves the same stream URL.
    EXPECT_EQ(liveStreamRequests(), 2);
    EXPECT_TRUE(dialogsOf(screen).empty());
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets(), QStringList {liveStreamUrl});
}

TEST_F(LivePlayerScreenTest, LeavingWhileTheChannelPlaysOverAirPlayHandsItToTheMiniPlayer)
{
    answerChannel(standardDay());
    auto screen = openLivePlayer();
    becomeLiveReady();
    // Connecting an external route moves playback to it, so leaving must not stop the channel.
    platform::media::AudioSession::shared().connectExternalRoute("Stue");
    loop.drainPosted();
    ASSERT_TRUE(ZULPlayer::sharedPlayer().isExternalPlaybackActive());
    EXPECT_FALSE(screen->controllerView()->isHidden());

    input->tap(*buttonNamed(screen->view(), "Lukk"));
    loop.advance(1);
    // The mini player takes over C as live and stays visible while the engine keeps playing.
    auto miniPlayer = MinimizedPlayerView::sharedInstance();
    ASSERT_TRUE(miniPlayer->currentProgram());
    EXPECT_EQ(miniPlayer->currentProgram()->programId(), "C");
    EXPECT_TRUE(miniPlayer->isLive());
    EXPECT_TRUE(miniPlayer->isVisible());
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying()) << "the channel goes on outside";
}
