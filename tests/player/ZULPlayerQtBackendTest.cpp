/*
 * Runs the shared engine on the default Qt Multimedia backend against HLS streams served by a
 * loopback catalogue server, in real time. SetUp skips the tests when the stream folder is missing
 * or no backend works. setUp(path) builds a 95 s programme for a server URL, makes the recording
 * screen the delegate, and counts the completion and failure blocks. Tests wait on the engine with
 * waitFor timeouts, so timings are bounds rather than exact values.
 */
#include "ZULPlayerTestSupport.h"

#include "catalogue/hls/StreamFolder.h"
#include "platform/media/MediaBackends.h"
#include "support/CatalogueServerFixture.h"

#include "support/TestStreamsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMediaPlayer>

using namespace platform::media;

namespace {

// The engine on the app's own backend (QMediaPlayer on GStreamer, offscreen), playing the
// loopback server's HLS streams in real time.
class EngineOnQt : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        const QString streams = testStreamsFolder();
        if (streams.isEmpty()) {
            GTEST_SKIP() << "The HLS test streams are missing: run scripts/make-test-streams <build dir>/test-streams "
                            "or set POBBO_TEST_STREAMS_DIR";
        }
        catalogue::hls::setStreamsFolder(streams);
        // The engine must run on the real backend here, not on scripted media.
        ASSERT_TRUE(MediaBackends::isDefault());
        if (!QMediaPlayer().isAvailable())
            GTEST_SKIP() << "Qt Multimedia has no working backend on this machine (is GStreamer installed?)";
        // The engine is shared, so it is reset before and after each test.
        engine.resetForTests();
        AudioSession::shared().reset();
    }
    void TearDown() override
    {
        engine.resetForTests();
        AudioSession::shared().reset();
        CatalogueServerTest::TearDown();
    }

    void setUp(const QString& path)
    {
        auto program = std::make_shared<Program>();
        // 95000 ms, the 95 s that currentDuration is later expected to report.
        program->setDuration(95000);
        program->setMediaUrl(url(path).toString());
        ZULPlayer::setDelegate(screen);
        engine.setGlobalStartTime(0);
        engine.setUpWithProgram(
            program, [this] { ++completions; },
            [this](const Error& error) {
                ++failures;
                lastError = error;
            });
    }

    static void pauseFor(double seconds)
    {
        QElapsedTimer timer;
        timer.start();
        // Polls until the wall-clock time has passed; the timeout is one second longer, so the
        // wait itself sets the length.
        waitFor([&] { return timer.elapsed() >= seconds * 1000; }, seconds + 1);
    }

    ZULPlayer& engine = ZULPlayer::sharedPlayer();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    int completions = 0;
    int failures = 0;
    Error lastError;
};

TEST_F(EngineOnQt, AProgrammeLoadsPlaysSeeksPausesAndReachesItsEnd)
{
    setUp("/hls/demo-birthday-song/0/master.m3u8");
    ASSERT_TRUE(waitFor([&] { return completions + failures > 0; }, 10)) << "the set-up did not end";
    if (failures > 0) {
        // A failure mentioning a plugin, decoder or codec is taken as a limit of this machine and
        // skipped; any other failure fails the test.
        const QString reason = lastError.description().toLower();
        if (reason.contains("plugin") || reason.contains("decoder") || reason.contains("codec"))
            GTEST_SKIP() << "GStreamer cannot play the test stream here: " << reason.toStdString();
        FAIL() << "the set-up failed: " << lastError.description().toStdString();
    }
    ASSERT_TRUE(engine.player());
    // Muted so the real-time playback makes no sound.
    engine.player()->setMuted(true);

    // The screen plays when it hears readyToPlay; the stream loads and the play head moves.
    ASSERT_TRUE(waitFor([&] { return engine.isPlaying() && engine.currentTime() > 1; }, 10))
        << "at " << engine.currentTime();
    EXPECT_EQ(screen->count("readyToPlay"), 1);
    EXPECT_NEAR(engine.currentDuration(), 95, 0.5);
    EXPECT_FALSE(engine.isInvalidDuration());
    EXPECT_TRUE(waitFor([&] { return engine.playerStreamHasLoaded(); }, 5));
    EXPECT_GE(screen->count("likelyToKeepUp"), 1);
    EXPECT_GT(engine.bufferLength(), 1);

    bool sought = false;
    engine.seekToTime(20, [&] { sought = true; });
    ASSERT_TRUE(waitFor([&] { return sought; }, 5)) << "the seek did not finish";
    EXPECT_NEAR(engine.currentTime(), 20, 2);

    engine.pause();
    EXPECT_FALSE(engine.isPlaying());
    // Waits 0.3 s for the pause to take hold, then requires the time to move less than 0.15 s over
    // the next 0.6 s.
    pauseFor(0.3);
    const double pausedAt = engine.currentTime();
    pauseFor(0.6);
    EXPECT_NEAR(engine.currentTime(), pausedAt, 0.15) << "time moved while paused";

    // 92 s is 3 s before the end of the 95 s stream.
    engine.seekToTime(92);
    engine.play();
    ASSERT_TRUE(waitFor([&] { return screen->count("playerReachedEnd") > 0; }, 10)) << "the end was not reached";
    // Waits half a second more, so a second end report would also be counted.
    pauseFor(0.5);
    EXPECT_EQ(screen->count("playerReachedEnd"), 1);
    EXPECT_TRUE(engine.hasReachedEnd());
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(failures, 0);
}

TEST_F(EngineOnQt, AMissingStreamReachesTheFailurePathWithinSeconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // An unknown programme path, expected to fail with a 404 status within 5 s and never reach
    // readyToPlay.
    setUp("/hls/NONE00000000/0/master.m3u8");
    ASSERT_TRUE(waitFor([&] { return failures > 0; }, 5)) << "no failure within 5 s";
    EXPECT_LT(elapsed.elapsed(), 5000);
    pauseFor(0.3);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(lastError.statusCode(), 404);
    EXPECT_FALSE(screen->calls.contains("readyToPlay"));
    EXPECT_FALSE(screen->calls.contains("playerReachedEnd"));
}

} // namespace
