/*
 * Checks how the ZULPlayer engine on the scripted backend follows the application's life:
 * terminating, trips to the background and back, and loading. Background pauses local playback,
 * and the return seeks back to where it was and stays paused. Playback on an external route keeps
 * playing and hears no trips. Terminating drops the engine's observations only after the app
 * delegate's willTerminate has run. The fixture wraps the base set-up in a reset and launch of the
 * shared Application, so the engine always loads into a launched app.
 */
#include "ZULPlayerTestSupport.h"

#include "platform/ui/window/Application.h"
#include "platform/ui/window/ApplicationDelegate.h"

using namespace platform::media;
using platform::ui::Application;

namespace {

// The engine on the scripted backend inside the process's application, which is launched and
// driven through its life the way the platform drives it.
class EngineLifeCycle : public ScriptedEngineTest {
protected:
    void SetUp() override
    {
        // Resets the app before the base set-up so no delegate or state from an earlier test
        // reaches the engine loaded there.
        Application::shared().resetForTests();
        ScriptedEngineTest::SetUp();
        Application::shared().launch();
    }
    void TearDown() override
    {
        // The engine is torn down first; the app is reset only afterwards.
        ScriptedEngineTest::TearDown();
        Application::shared().resetForTests();
    }

    // What the screen heard of the app's trips to the background, in order.
    QStringList heardTrips() const
    {
        QStringList trips;
        // Keeps only the background and foreground calls, in the order the screen heard them,
        // spelled as the screen records them.
        for (const QString& call : screen->calls) {
            if (call == "enterBackground" || call == "enterForground")
                trips << call;
        }
        return trips;
    }

    bool observesAnySlot() const
    {
        // True if any slot from 0 to slotCount - 1 is still observed.
        for (int slot = 0; slot < ZULPlayer::slotCount; ++slot) {
            if (engine.isObserving(slot))
                return true;
        }
        return false;
    }

    Application& app = Application::shared();
};

TEST_F(EngineLifeCycle, TerminatingTheApplicationReleasesTheEngineAfterTheAppDelegate)
{
    // The app delegate ends the measurement sessions while the engine still holds its stream.
    struct Delegate : platform::ui::ApplicationDelegate {
        bool engineStillObservedAtTermination = false;
        bool didFinishLaunching(const QVariantMap&) override { return true; }
        void didEnterBackground() override { }
        void willEnterForeground() override { }
        void didBecomeActive() override { }
        void willTerminate() override
        {
            // Recorded during willTerminate, it shows the engine still held its rate observation
            // when the delegate ran.
            engineStillObservedAtTermination = ZULPlayer::sharedPlayer().isObserving(ZULPlayer::RateSlot);
        }
        void didReceiveLocalNotification(const platform::services::LocalNotification&) override { }
        void remoteControlReceived(const platform::ui::RemoteControlEvent&) override { }
    };
    const auto appDelegate = std::make_shared<Delegate>();
    app.setDelegate(appDelegate);

    setUp(programme());
    playLoaded();
    // Kept for comparison, since terminating must leave the engine with a different layer.
    const auto layer = engine.playerLayer();
    ASSERT_TRUE(engine.hasTimeObserver());
    ASSERT_TRUE(observesAnySlot());

    app.terminate();
    EXPECT_TRUE(appDelegate->engineStillObservedAtTermination);
    EXPECT_FALSE(observesAnySlot());
    EXPECT_FALSE(engine.hasTimeObserver());
    EXPECT_NE(engine.playerLayer(), layer);

    // The app went through the background on its way out, which paused it. Set going again,
    // no notice reaches the engine any more: a stall no longer pauses it.
    EXPECT_EQ(engine.player()->rate(), 0);
    // After termination no notices reach the engine, so a stall leaves the rate above zero.
    engine.player()->play();
    ASSERT_GT(engine.player()->rate(), 0);
    playback().stall();
    EXPECT_GT(engine.player()->rate(), 0);
}

TEST_F(EngineLifeCycle, BackgroundPausesLocalPlaybackAndTheReturnStaysPausedInPlace)
{
    setUp(programme());
    playLoaded();
    // The position the return is expected to seek back to, within 0.01 s.
    playback().setCurrentTime(200);
    ASSERT_TRUE(engine.isPlaying());
    screen->calls.clear();

    app.enterBackground();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(heardTrips(), QStringList {"enterBackground"});

    // Cleared so the captions check only sees commands issued by the return.
    playback().clearCommands();
    app.enterForeground();
    app.becomeActive();
    EXPECT_EQ(heardTrips(), (QStringList {"enterBackground", "enterForground"}));
    ASSERT_TRUE(playback().hasPendingSeek());
    EXPECT_NEAR(playback().lastSeek()->target.toSeconds(), 200, 0.01);
    playback().completeSeek();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(engine.shouldPauseAfterScrub());
    EXPECT_TRUE(engine.isObserving(ZULPlayer::BufferEmptySlot));
    EXPECT_TRUE(engine.hasTimeObserver());
    // The return switches captions on and then off again.
    EXPECT_TRUE(playback().commands().join(' ').contains("captions 1 captions 0"))
        << playback().commands().join(", ").toStdString();

    // One return per trip: the return's observation went with it.
    playback().clearCommands();
    // A second foreground notice without a new trip is not heard, and it starts no new seek.
    platform::NotificationCenter::defaultCenter().post(Application::willEnterForegroundNotification(), &app);
    EXPECT_EQ(screen->count("enterForground"), 1);
    EXPECT_FALSE(playback().hasPendingSeek());

    engine.play();
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(EngineLifeCycle, WhatBackgroundAndReturnDoDependsOnWhereAndWhetherItPlays)
{
    struct Case {
        const char* name;
        bool paused;
        bool external;
        QStringList heard;
        bool reseeks;
    };
    // Paused on the device, the screen hears only the return, yet the engine still seeks. On an
    // external route nothing is heard, nothing is re-sought and playback keeps its rate.
    const std::vector<Case> cases = {
        {"playing on the device", false, false, {"enterBackground", "enterForground"}, true},
        {"paused on the device", true, false, {"enterForground"}, true},
        {"playing on the external screen", false, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Engine, audio session and app are all reset so each case starts from a fresh launch.
        engine.resetForTests();
        AudioSession::shared().reset();
        app.resetForTests();
        app.launch();
        screen->calls.clear();

        setUp(programme());
        playLoaded();
        if (c.external) {
            AudioSession::shared().connectExternalRoute("Stua");
            settle();
        }
        if (c.paused)
            engine.pause();
        screen->calls.clear();
        playback().clearCommands();

        app.enterBackground();
        // The rate stays above zero only when the engine was playing on the external route.
        EXPECT_EQ(engine.player()->rate() > 0, !c.paused && c.external);
        app.enterForeground();
        EXPECT_EQ(heardTrips(), c.heard);
        EXPECT_EQ(playback().hasPendingSeek(), c.reseeks);
    }
}

TEST_F(EngineLifeCycle, EveryLoadObservesTheApplicationOnceAndAsksForRemoteControl)
{
    setUp(programme());
    // The second load must ask for remote control again after it was turned off.
    app.endReceivingRemoteControlEvents();
    setUp(programme(QStringLiteral("MSUS00000001")));
    EXPECT_TRUE(app.isReceivingRemoteControlEvents());
    playLoaded();
    screen->calls.clear();

    app.enterBackground();
    // Two loads still produce a single background call, so each load replaces the previous
    // observation rather than adding one.
    EXPECT_EQ(screen->count("enterBackground"), 1);
}

} // namespace
