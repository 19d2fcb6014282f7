#pragma once

#include <gtest/gtest.h>

#include "TestLoop.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/MainLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ScriptedMedia.h"
#include "player/PlayerDelegate.h"
#include "player/ZULPlayer.h"
#include "player/ZULPlayerItem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A player screen that writes down what the engine tells it, and whether it heard it on the
// main thread. It can play when it hears readyToPlay, as the screens do.
class RecordingScreen : public PlayerDelegate {
public:
    QStringList calls;
    bool everOffMainThread = false;
    bool playsWhenReady = true;
    std::function<void()> onReachedEnd;

    int count(const QString& call) const { return int(calls.count(call)); }

    void syncPlayPauseButtons() override { record("syncPlayPauseButtons"); }
    void readyToPlay() override
    {
        record("readyToPlay");
        if (playsWhenReady)
            ZULPlayer::sharedPlayer().play();
    }
    void likelyToKeepUp() override { record("likelyToKeepUp"); }
    void playerReachedEnd() override
    {
        record("playerReachedEnd");
        if (onReachedEnd)
            onReachedEnd();
    }
    void routeDidChange(bool external) override { record(external ? "routeDidChange 1" : "routeDidChange 0"); }
    void updateTimerLabel() override { record("updateTimerLabel"); }
    void syncScrubber() override { record("syncScrubber"); }
    void disableScrubber() override { record("disableScrubber"); }
    void showLoadingView() override { record("showLoadingView"); }
    void enterBackground() override { record("enterBackground"); }
    void enterForground() override { record("enterForground"); }
    void logProgram(const std::shared_ptr<Program>&, long startTime) override
    {
        record(QStringLiteral("logProgram %1").arg(startTime));
    }

private:
    void record(const QString& call)
    {
        if (!platform::MainLoop::isMainThread())
            everOffMainThread = true;
        calls << call;
    }
};

// The engine on the scripted backend and a virtual clock, with a recording screen as its
// delegate. Each test starts from a new engine.
class ScriptedEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.resetForTests();
        platform::media::AudioSession::shared().reset();
        auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
        analytics.resetForTests();
        analytics.setGAAccount(QStringLiteral("UA-12345-1"));
    }
    void TearDown() override
    {
        engine.resetForTests();
        platform::media::AudioSession::shared().reset();
        ZULGoogleAnalyticsLogger::defaultGALogger().resetForTests();
    }

    // A programme of `seconds` with a stream URL of its own.
    static std::shared_ptr<Program> programme(const QString& id = QStringLiteral("MSUS12345618"), double seconds = 600)
    {
        auto program = std::make_shared<Program>();
        program->setProgramId(id);
        program->setTitle(QStringLiteral("Bamsens tur"));
        program->setDuration(seconds * 1000);
        program->setMediaUrl(QStringLiteral("http://127.0.0.1:1/hls/%1/0/master.m3u8").arg(id.isEmpty() ? "x" : id));
        return program;
    }

    // Sets up `program` as a screen does and lets the asset load.
    void setUp(const std::shared_ptr<Program>& program, long startTime = 0, bool live = false)
    {
        ZULPlayer::setDelegate(screen);
        engine.setGlobalStartTime(startTime);
        const auto completion = [this] { ++completions; };
        const auto failure = [this](const platform::media::Error& error) {
            ++failures;
            lastError = error;
        };
        if (live)
            engine.setUpWithLiveProgram(program, completion, failure);
        else
            engine.setUpWithProgram(program, completion, failure);
        settle();
    }

    // Runs what was posted to the main thread, and what that posted in turn (an asset load
    // ends on one turn and reports on the next).
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            loop.drainPosted();
    }

    platform::media::ScriptedPlayback& playback()
    {
        auto* latest = platform::media::ScriptedMedia::instance().latest();
        EXPECT_TRUE(latest) << "no player was made";
        return *latest;
    }

    // The item becomes ready and its preroll finishes; the screen plays on readyToPlay.
    void becomeReady()
    {
        playback().becomeReady();
        playback().completePrerolls();
    }

    // Ready, playing, and loaded past the readiness test.
    void playLoaded(double loadedSeconds = 60)
    {
        becomeReady();
        playback().setLoadedTimeRanges({{0, loadedSeconds}});
    }

    TestLoop loop;
    platform::media::ScriptedMedia::Installation media;
    ZULPlayer& engine = ZULPlayer::sharedPlayer();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    int completions = 0;
    int failures = 0;
    platform::media::Error lastError;
};
