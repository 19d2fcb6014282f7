/*
 * Checks, over a private session bus, how the app's MPRIS publication answers a shell's media
 * keys. The fixture launches the app, sets up a programme on the scripted media backend and starts
 * it, and each test connects an MprisClient to the same bus address. The expected rule is that
 * PlayPause reaches the engine, and play and pause are offered, only once an external audio route
 * is connected and external playback is active. TearDown withdraws the bus permission and resets
 * the audio session before handing over to the base fixture.
 */
#include "AppDelegateFixture.h"

#include "MprisClient.h"
#include "PrivateSessionBus.h"
#include "model/Program.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MprisPublisher.h"
#include "platform/media/ScriptedMedia.h"

using namespace platform::media;

namespace {

// The launched app on the scripted player, published on a private session bus, with a programme
// playing; a desktop shell presses the media keys.
class MediaControlsOnTheBus : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        // If the private bus did not start, the test stops here and reports the bus's own failure
        // text.
        ASSERT_TRUE(bus.isRunning()) << bus.failure().toStdString();
        // Resetting clears any external route left by an earlier test, so playback starts on the
        // device.
        AudioSession::shared().reset();
        // Permission is granted before launch, so the publisher is allowed onto the bus from the
        // start.
        MprisPublisher::shared().setSessionBusAllowed(true);
        app.launch();

        auto program = std::make_shared<Program>();
        program->setProgramId(QStringLiteral("MSUS12345618"));
        program->setTitle(QStringLiteral("Bamsens tur"));
        program->setDuration(600000);
        program->setMediaUrl(QStringLiteral("http://127.0.0.1:1/hls/MSUS12345618/0/master.m3u8"));
        engine.setGlobalStartTime(0);
        engine.setUpWithProgram(program, nullptr, nullptr);
        // Drains posted work several times, so the queued setup steps have run before the scripted
        // playback is looked up.
        for (int turn = 0; turn < 4; ++turn)
            loop.drainPosted();
        // latest() is checked for null, because setup may not have created a playback.
        auto* playback = ScriptedMedia::instance().latest();
        ASSERT_TRUE(playback);
        // The playback must be ready and its prerolls done before play() can start it, as the
        // ASSERT below checks.
        playback->becomeReady();
        playback->completePrerolls();
        engine.play();
        ASSERT_TRUE(engine.isPlaying());
    }
    void TearDown() override
    {
        MprisPublisher::shared().setSessionBusAllowed(false);
        AudioSession::shared().reset();
        AppDelegateTest::TearDown();
    }

    PrivateSessionBus bus;
    ScriptedMedia::Installation media;
    ZULPlayer& engine = ZULPlayer::sharedPlayer();
};

TEST_F(MediaControlsOnTheBus, PlayPauseReachesTheEngineOnlyWhileTheVideoPlaysOnTheExternalScreen)
{
    MprisClient shell(bus.address());
    ASSERT_TRUE(shell.isConnected());

    // On the device: the app's rule keeps the key away from the engine.
    ASSERT_TRUE(shell.callPlayer("PlayPause"));
    EXPECT_TRUE(engine.isPlaying());

    AudioSession::shared().connectExternalRoute("Stua");
    // Lets the route change be handled before external playback is checked.
    loop.drainPosted();
    ASSERT_TRUE(engine.isExternalPlaybackActive());
    ASSERT_TRUE(shell.callPlayer("PlayPause"));
    EXPECT_FALSE(engine.isPlaying());
    // A second press toggles back to playing.
    EXPECT_TRUE(shell.callPlayer("PlayPause"));
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(MediaControlsOnTheBus, TheControlsOfferedAreTheOnesTheAppWouldActOn)
{
    MprisClient shell(bus.address());
    ASSERT_TRUE(shell.isConnected());
    const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
    // Collects the names of those Can* properties that the shell currently reads as true.
    const auto offered = [&] {
        QStringList names;
        for (const char* name : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanSeek"})
            if (shell.property(player, name).toBool())
                names << name;
        return names;
    };
    EXPECT_EQ(offered(), QStringList()) << "on the device the keys are ignored";

    AudioSession::shared().connectExternalRoute("Stua");
    loop.drainPosted();
    ASSERT_TRUE(engine.isExternalPlaybackActive());
    // Polled with runUntil because the published properties may update later than the route
    // change. Exactly CanPlay and CanPause are expected, with no next, previous or seek.
    EXPECT_TRUE(loop.runUntil([&] { return offered() == QStringList({"CanPlay", "CanPause"}); }))
        << offered().join(", ").toStdString();
    // Beyond the property values, waits for a recorded change that sets CanPlay to true, which
    // shows the shell was told.
    EXPECT_TRUE(loop.runUntil([&] {
        for (const auto& change : shell.changes())
            if (change.first == "CanPlay" && change.second.toBool())
                return true;
        return false;
    })) << "the change is announced";
}

} // namespace
