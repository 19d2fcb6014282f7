/*
 * Exercises the full-screen player screen against a fake catalogue server, a scripted media engine
 * and touches injected on a test clock. Each test opens the screen through the fixture's
 * openPlayer. It then moves the work forward with settle, becomeReady and loop.advance: the
 * programme request, the stream request, the engine set-up and the fade animations. After that it
 * checks outlets, shared singletons such as ZULPlayer, the audio session and the mini player, and
 * the last analytics hit. Several tests leave the screen or reset a shared setting at the end so
 * later tests start from the default state.
 */
#include "PlayerScreenTestSupport.h"

#include "Views/CommonViewController.h"
#include "Views/CustomButton.h"
#include "app/MainStoryboard.h"
#include "player/ZULSlider.h"

#include "platform/core/Device.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/control/RouteButton.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/view/VideoLayer.h"
#include "store/DataHandler.h"

using namespace platform::ui;
using platform::media::AudioSession;

namespace {

// The screen with its scrubbing steps written down, with the slider's value at each.
class ScrubRecordingPlayer : public PlayerViewController {
public:
    // One entry per scrubbing step, in call order, as the step name followed by the slider value
    // with two decimals.
    QStringList scrubs;
    void scrubbingStarted(Control* slider) override { record("started", slider); }
    void scrubberValueChanged(Control* slider) override { record("changed", slider); }
    void scrubbingEnded(Control* slider) override { record("ended", slider); }

private:
    void record(const QString& step, Control* slider)
    {
        // The static_cast assumes the control passed in is a Slider. The 'f', 2 format turns a
        // value of 0.5 into "0.50", which is the form the scrub test compares against.
        scrubs << QStringLiteral("%1 %2").arg(step).arg(static_cast<Slider*>(slider)->value(), 0, 'f', 2);
    }
};

// Compares pixel data rather than image objects, so the check matches on what the button shows.
bool showsImage(const Button& button, const QString& name)
{
    return button.currentImage().pixels() == BundleImages::named(name).pixels();
}

// Gives an empty map when the default logger has no tracker, so the key lookups in the tests yield
// empty strings and the checks fail instead of dereferencing null.
QVariantMap lastAnalyticsHit()
{
    auto tracker = ZULGoogleAnalyticsLogger::defaultGALogger().getTracker();
    return tracker ? tracker->lastHit() : QVariantMap();
}

} // namespace

// Before anything settles, the overlay is hidden, the scrubber is disabled and the screen is
// already the player's delegate.
TEST_F(PlayerScreenTest, LoadsTheProgrammeThenItsStreamThenTheEngineAndPlaysWhenReady)
{
    auto screen = openPlayer();
    EXPECT_TRUE(screen->controllerView()->isHidden());
    EXPECT_FALSE(screen->scrubberSlider()->isEnabled());
    EXPECT_EQ(ZULPlayer::delegate().get(), static_cast<PlayerDelegate*>(screen.get()));
    settle();

    // The programme (with the profile's age limit), then the stream of its part 0, then the engine.
    const auto log = server.requestLog();
    // Index-element requests are dropped so that only the load chain is compared, in order.
    QStringList paths;
    for (const auto& request : log) {
        if (!request.path.endsWith("indexelements"))
            paths << request.path;
    }
    EXPECT_EQ(paths, (QStringList {QStringLiteral("/v1/programs/%1").arg(programId),
                                   QStringLiteral("/mediaelement/%1").arg(programId)}));
    // value(0) yields a default request when none was logged, so the query check fails instead of
    // indexing out of range.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/v1/programs/%1").arg(programId)).value(0).hasQueryItem("viewerAgeLimit"));
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets(), QStringList {streamUrl});
    EXPECT_EQ(screen->program()->mediaUrl(), QString::fromLatin1(streamUrl)) << "the fetched programme replaces the given one";
    // The set-up flag stays false until the engine reports ready in becomeReady.
    EXPECT_FALSE(screen->didSetupPlayerDone()) << "the engine's set-up runs";

    becomeReady();
    EXPECT_TRUE(screen->didSetupPlayerDone());
    EXPECT_TRUE(screen->didReachReadyToPlay());
    auto total = screen->outlets().totalTimeLabel.lock();
    // The total label reads "10:00" while its accessibility value spells out hours, minutes and
    // seconds.
    EXPECT_EQ(total->text(), "10:00");
    EXPECT_EQ(total->accessibilityLabel(), "Total tid");
    EXPECT_EQ(total->accessibilityValue(), "0 timer, 10 minutter og 0 sekunder");
    EXPECT_TRUE(screen->scrubberSlider()->isEnabled());
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isPlaying());
    EXPECT_TRUE(showsImage(*screen->playPauseButton(), "PauseButton"));
    EXPECT_FALSE(screen->controllerView()->isHidden());
    // The controls and the exit button both sit at z-position 4, below the failure dialog's 10
    // that is checked in the load-failure test.
    EXPECT_EQ(screen->controllerView()->layer()->zPosition(), 4);
    EXPECT_EQ(screen->exitButton()->layer()->zPosition(), 4);
    ASSERT_TRUE(screen->playerLayer());
    EXPECT_EQ(screen->playerLayer()->superlayer(), screen->videoView()->layer().get());
    EXPECT_TRUE(screen->timePlayedTimer() && screen->timePlayedTimer()->isValid());
    saveSnapshot("player-ready");

    const QVariantMap hit = lastAnalyticsHit();
    // The hit's "ec", "ea" and "el" keys carry the event's category, action and label. The label
    // must contain the programme id.
    EXPECT_EQ(hit.value("ec").toString(), "Player");
    EXPECT_EQ(hit.value("ea").toString(), "Program played");
    EXPECT_TRUE(hit.value("el").toString().contains(programId)) << hit.value("el").toString().toStdString();
}

TEST_F(PlayerScreenTest, PlayStartsTheStreamingMeterForAMeasuredProgramme)
{
    // The statistics block is what marks the programme as measured. The canned answer replaces the
    // fixture's default programme.
    const QJsonObject programme {{"programId", programId}, {"title", "Bamsens tur"}, {"duration", 600000},
                                 {"statistics", QJsonObject {{"springStreamStream", "pobbo/ondemand"}}}};
    server.setCannedAnswer("GET", QStringLiteral("/v1/programs/%1").arg(programId), catalogue::Answer::json(programme));
    auto& meter = TNSStreamingLogger::sharedTNSStreamingLogger();
    // Stopping first makes isLogging prove that this play started the shared meter, not an earlier
    // test.
    meter.stopLogger();
    openPlayer();
    becomeReady();
    EXPECT_TRUE(meter.isLogging());
    EXPECT_EQ(meter.videoView(), player->videoView());
    // Stopped again so the shared meter does not stay on into later tests.
    meter.stopLogger();
}

TEST_F(PlayerScreenTest, EveryLoadFailureShowsOneDialogWhoseRetryStartsAgainFromTheProgramme)
{
    struct Case {
        const char* name;
        int programmeStatus;
        int streamStatus;
        bool engineFails;
        // 0 when the programme request fails, because the stream is then never asked for. 1 when
        // the failure comes at or after the stream request.
        int streamRequestsBeforeRetry;
    };
    for (const Case& c : {Case {"programme request", 404, 200, false, 0}, Case {"stream request", 200, 404, false, 1},
                          Case {"engine set-up", 200, 200, true, 1}}) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the request counts below belong to this case only.
        server.clearRequestLog();
        answerProgramme(true, c.programmeStatus);
        answerStream(c.streamStatus);
        platform::media::ScriptedMedia::AssetRule rule;
        rule.outcome = c.engineFails ? platform::media::Asset::LoadStatus::Failed : platform::media::Asset::LoadStatus::Loaded;
        // The asset rule decides whether the scripted engine's load of the stream URL succeeds or
        // fails.
        platform::media::ScriptedMedia::instance().setAssetRule(QUrl(streamUrl), rule);

        auto screen = openPlayer();
        settle();
        EXPECT_EQ(streamRequests(), c.streamRequestsBeforeRetry);
        auto shown = dialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(screen->isAlertViewShowing());
        // After any failure the set-up flag reads true, which lets a retry start the engine again.
        EXPECT_TRUE(screen->didSetupPlayerDone()) << "a retry can start the engine again";
        EXPECT_EQ(shown.front()->layer()->zPosition(), 10);
        EXPECT_EQ(shown.front()->alertTitle()->text(), "Programmet kunne ikke lastes");
        // A second failure meanwhile shows no second dialog.
        screen->showFailedToLoadProgramMessage();
        settle();
        EXPECT_EQ(dialogs().size(), 1u);

        // The retry asks for the programme again, and the same failure gives a new dialog.
        const int before = programmeRequests();
        input->tap(*buttonNamed(screen->view(), "Prøv igjen"));
        settle();
        EXPECT_EQ(programmeRequests(), before + 1);
        EXPECT_EQ(dialogs().size(), 1u);
        EXPECT_TRUE(screen->isAlertViewShowing());

        // "Tilbake til programsiden" leaves the screen.
        input->tap(*buttonNamed(screen->view(), "Tilbake til programsiden"));
        // One second lets the dismissal finish before checking that the screen is gone and the
        // delegate is cleared.
        loop.advance(1);
        EXPECT_FALSE(screen->isAlertViewShowing());
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
        EXPECT_EQ(ZULPlayer::delegate(), nullptr);
    }
}

TEST_F(PlayerScreenTest, TapsToggleTheOverlayOnlyInsideTheCentralNinetyPercent)
{
    auto screen = openPlayer();
    becomeReady();
    auto controls = screen->controllerView();
    // Central 90% of a 1024×768 window: 0.05×1024 = 51.2, 0.05×768 = 38.4, 0.9×1024 = 921.6 and
    // 0.9×768 = 691.2.
    EXPECT_EQ(screen->touchArea(), QRectF(51.2, 38.4, 921.6, 691.2));

    // Taps in the outer margin change nothing.
    for (const QPointF& outside : {QPointF(30, 300), QPointF(1000, 300), QPointF(300, 20), QPointF(300, 750)}) {
        input->tap(outside);
        EXPECT_FALSE(controls->isHidden());
        EXPECT_EQ(controls->alpha(), 1);
    }
    // Inside: out over 0.5 s...
    input->tap(QPointF(300, 200));
    // At 0.45 s of the 0.5 s fade the view is still not hidden but nearly transparent. The hidden
    // flag is set only when the fade ends, at 0.51 s.
    loop.advance(0.45);
    EXPECT_FALSE(controls->isHidden());
    EXPECT_LT(controls->layer()->presentation()->opacity(), 0.2);
    loop.advance(0.06);
    EXPECT_TRUE(controls->isHidden());
    EXPECT_TRUE(screen->exitButton()->isHidden());
    // Margin taps do not bring hidden controls back either.
    for (const QPointF& outside : {QPointF(30, 300), QPointF(300, 750)}) {
        input->tap(outside);
        EXPECT_TRUE(controls->isHidden());
    }
    // ...and in over 0.15 s.
    input->tap(QPointF(300, 200));
    // Showing clears the hidden flag at once and then fades in. At 0.1 s of 0.15 the opacity is
    // between 0.3 and 1, and at 0.16 s it is full.
    EXPECT_FALSE(controls->isHidden());
    loop.advance(0.1);
    EXPECT_GT(controls->layer()->presentation()->opacity(), 0.3);
    EXPECT_LT(controls->layer()->presentation()->opacity(), 1);
    loop.advance(0.06);
    EXPECT_EQ(controls->layer()->presentation()->opacity(), 1);
    EXPECT_FALSE(screen->exitButton()->isHidden());
}

TEST_F(PlayerScreenTest, WhilePlayingTheOverlayHidesAfterFourSecondsButNotUnderVoiceOverNorDuringTheCountdown)
{
    auto screen = openPlayer();
    becomeReady();
    auto controls = screen->controllerView();
    // The first tap hides the controls, which takes 0.5 s. The second tap shows them again and
    // starts the auto-hide timer.
    input->tap(QPointF(300, 200));
    loop.advance(0.6);
    input->tap(QPointF(300, 200));  // showControls
    // The 4 s count starts once the 0.15 s fade-in ends. At 4.05 s after the tap the controls are
    // still shown. By 0.15 + 4 + 0.5 fade-out + 0.01 s they are hidden.
    loop.advance(0.15 + 3.9);
    EXPECT_FALSE(controls->isHidden());
    loop.advance(0.1 + 0.5 + 0.01);
    EXPECT_TRUE(controls->isHidden()) << "hidden 4 s after showing";

    // With VoiceOver the overlay stays until the next tap.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    input->tap(QPointF(300, 200));
    loop.advance(10);
    EXPECT_FALSE(controls->isHidden());
    platform::ui::Accessibility::setVoiceOverRunning(false);

    // While the next episode counts down, a tap does not hide the overlay.
    screen->autoplayView()->setHidden(false);
    input->tap(QPointF(300, 200));
    loop.advance(1);
    EXPECT_FALSE(controls->isHidden());
}

TEST_F(PlayerScreenTest, ATapOnTheScrubberRunsStartChangeAndEndAtTheTappedValue)
{
    // Opened as the recording subclass so the scrubbing callbacks fill scrubs.
    auto screen = openPlayer<ScrubRecordingPlayer>();
    becomeReady();
    auto slider = screen->scrubberSlider();
    // The track rect in window coordinates, so the tap lands at its horizontal middle.
    const QRectF track = slider->convertRectToView(slider->bounds(), nullptr);
    input->tap(QPointF(track.left() + track.width() / 2, track.center().y()));
    ASSERT_GE(screen->scrubs.size(), 3);
    // Only the last three entries are checked, so any earlier ones do not fail the test.
    const QStringList lastThree = screen->scrubs.mid(screen->scrubs.size() - 3);
    EXPECT_TRUE(lastThree.value(0).startsWith("started")) << lastThree.join(", ").toStdString();
    EXPECT_EQ(lastThree.mid(1), (QStringList {"changed 0.50", "ended 0.50"})) << lastThree.join(", ").toStdString();
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
}

TEST_F(PlayerScreenTest, LeavingHandsPlaybackBackAndDeactivatesTheAudioSession)
{
    auto screen = openPlayer();
    becomeReady();
    auto videoLayer = screen->playerLayer();
    ASSERT_TRUE(videoLayer);
    // Activated by hand so the check after leaving shows that leaving turns it off.
    AudioSession::shared().setActive(true);

    input->tap(*screen->exitButton());
    loop.advance(1);
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_EQ(ZULPlayer::delegate(), nullptr);
    EXPECT_FALSE(AudioSession::shared().isActive());
    // The layer is held from before the exit so it can be checked as detached after the screen
    // drops it.
    EXPECT_EQ(videoLayer->superlayer(), nullptr);
    EXPECT_EQ(screen->playerLayer(), nullptr);
    EXPECT_FALSE(ZULPlayer::sharedPlayer().isPlaying()) << "playback on the device stops";
}

TEST_F(PlayerScreenTest, TheSubtitleButtonFollowsTheFetchedProgramme)
{
    struct Case {
        const char* device;
        bool hasSubtitles;
        double width;
        double alpha;
    };
    // With subtitles the button is 60 wide and opaque. Without them it shrinks to 20 on the pad or
    // 10 on the phone and is transparent.
    for (const Case& c : {Case {"pad", true, 60, 1.0}, Case {"pad", false, 20, 0}, Case {"phone-667", true, 60, 1.0},
                          Case {"phone-667", false, 10, 0}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.device).arg(c.hasSubtitles).toStdString());
        // The device override lasts for one loop iteration only.
        platform::ScopedDevice device(*platform::Device::fromName(c.device));
        answerProgramme(c.hasSubtitles);
        auto screen = openPlayer();
        settle();
        auto button = screen->outlets().subtitleButton.lock();
        EXPECT_EQ(screen->outlets().subtitleButtonWidthConstraint.lock()->constant(), c.width);
        EXPECT_EQ(button->frame().width(), c.width);
        EXPECT_EQ(button->alpha(), c.alpha);
        // Leaving each time lets the next case present a fresh screen.
        input->tap(*screen->exitButton());
        loop.advance(1);
    }
}

TEST_F(PlayerScreenTest, TheRouteButtonComesOnceWithTheSettingAndItsRouteReachesTheScreen)
{
    DataHandler::sharedDataHandler().setAirplaySupported(true);
    // A named external output gives the route picker an entry to tap.
    AudioSession::shared().setExternalOutputAvailable("Stue");
    auto screen = openPlayer();
    becomeReady();
    auto routeButton = std::dynamic_pointer_cast<RouteButton>(screen->airPlayButtonView());
    ASSERT_TRUE(routeButton);
    EXPECT_EQ(routeButton->superview(), screen->controllerView().get());
    EXPECT_TRUE(routeButton->showsTouchWhenHighlighted());
    // On its marker, a point down and right of the marker's centre.
    EXPECT_EQ(routeButton->center(), screen->airPlayPositioningView()->center() + QPointF(1, 1));
    // A second set-up reuses the button and adds no constraints: 4 = two centre constraints plus
    // the scene's two.
    screen->setUpAirPlay();
    EXPECT_EQ(screen->airPlayButtonView(), routeButton);
    EXPECT_EQ(screen->view()->constraints().size(), 4u) << "two centre constraints, once (besides the scene's two)";

    // Choosing the external output: the engine hears it and the screen shows its controls.
    input->tap(QPointF(300, 200));
    loop.advance(1);
    ASSERT_TRUE(screen->controllerView()->isHidden());
    screen->controllerView()->setHidden(false);  // the route button lies in the controls
    screen->controllerView()->setAlpha(1);
    input->tap(*routeButton);
    auto picker = window->viewWithAccessibilityIdentifier(RouteButton::pickerIdentifier());
    ASSERT_TRUE(picker);
    input->tap(*picker->viewWithAccessibilityLabel("Stue"));
    // Draining posted work delivers the route change to the engine and the screen before the
    // checks.
    loop.drainPosted();
    EXPECT_TRUE(AudioSession::shared().currentRoute().isExternal());
    EXPECT_TRUE(ZULPlayer::sharedPlayer().isExternalPlaybackActive());
    const QVariantMap hit = lastAnalyticsHit();
    EXPECT_EQ(hit.value("ea").toString(), "AirPlay");
    EXPECT_EQ(hit.value("el").toString(), "On");
    // Reset so later tests start without the setting.
    DataHandler::sharedDataHandler().setAirplaySupported(false);
}

TEST_F(PlayerScreenTest, WithoutTheAirPlaySettingNoRouteButtonIsAdded)
{
    DataHandler::sharedDataHandler().setAirplaySupported(false);
    auto screen = openPlayer();
    becomeReady();
    EXPECT_EQ(screen->airPlayButtonView(), nullptr);
}

TEST_F(PlayerScreenTest, KeepingUpBeforeTheFirstReadyReportStartsTheEngineOnlyWhenNoSetUpRuns)
{
    auto screen = openPlayer();
    settle();
    const int players = int(platform::media::ScriptedMedia::instance().requestedAssets().size());
    // While a set-up is running, a keep-up report starts no new engine load.
    screen->likelyToKeepUp();
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets().size(), players) << "a set-up runs";
    EXPECT_FALSE(screen->didReachReadyToPlay());

    // With the flag set, the same report starts the engine again: one more asset request.
    screen->setDidSetupPlayerDone(true);
    screen->likelyToKeepUp();
    settle();
    EXPECT_EQ(platform::media::ScriptedMedia::instance().requestedAssets().size(), players + 1);
}

TEST_F(PlayerScreenTest, OpeningHidesTheMiniPlayerAndForgetsItsProgramme)
{
    auto miniPlayer = MinimizedPlayerView::sharedInstance();
    // The shared mini player is made visible with a programme so opening the player is seen to
    // clear both.
    miniPlayer->setIsVisible(true);
    miniPlayer->setCurrentProgram(std::make_shared<Program>());
    openPlayer();
    EXPECT_FALSE(miniPlayer->isVisible());
    EXPECT_EQ(miniPlayer->currentProgram(), nullptr);
}

TEST_F(PlayerScreenTest, TheMiniPlayerOpensThePlayerWithItsProgrammeAndNoRecommendations)
{
    // This test builds its own window with the main storyboard's root screen instead of calling
    // openPlayer, so the player is presented by the mini player's button.
    registerMainStoryboard();
    window = std::make_shared<Window>(platform::Device::current().screenSize());
    input = std::make_unique<TouchInjector>(window);
    // Touches that take time advance the test loop's clock.
    input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    auto programme = std::make_shared<Program>();
    programme->setProgramId(QString::fromLatin1(programId));
    auto miniPlayer = MinimizedPlayerView::sharedInstance();
    miniPlayer->setCurrentProgram(programme);
    miniPlayer->setIsVisible(true);
    miniPlayer->setIsLive(false);
    auto screen = std::make_shared<CommonViewController>();
    window->setRootScreen(screen);
    window->layoutIfNeeded();

    auto circle = window->viewWithAccessibilityIdentifier(MinimizedPlayerView::accessibilityIdentifierOfButton());
    ASSERT_TRUE(circle);
    input->tap(*circle);
    auto shown = std::dynamic_pointer_cast<PlayerViewController>(screen->presentedViewController());
    ASSERT_TRUE(shown);
    // Kept in the fixture's player member alongside the checks.
    player = shown;
    EXPECT_EQ(shown->program(), programme);
    // Recommendations are an empty optional and the episode list is null.
    EXPECT_FALSE(shown->recommendedProgramsArray().has_value());
    EXPECT_FALSE(shown->allEpisodesArray()) << "no episode list";
    // Half a second for the presentation, then settle lets the single programme fetch finish.
    loop.advance(0.5);
    settle();
    EXPECT_EQ(programmeRequests(), 1);
    EXPECT_FALSE(miniPlayer->isVisible());
}
