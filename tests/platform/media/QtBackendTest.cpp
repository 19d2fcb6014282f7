#include <gtest/gtest.h>

#include "TestStreams.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/Player.h"
#include "platform/media/QtPlaybackBackend.h"
#include "platform/media/VideoOutput.h"

#include <QElapsedTimer>
#include <QMediaPlayer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace platform;
using namespace platform::media;

namespace {

// Every wait of these tests is bounded, but a pipeline can deadlock inside GStreamer with the
// main thread blocked in one of its calls (a flushing seek meeting a demuxer that adds pads), where
// no wait of the test returns. This ends such a test with a message rather than leaving it hung.
class PipelineWatchdog {
public:
    static constexpr auto limit = std::chrono::seconds(60);

    explicit PipelineWatchdog(std::string testName)
        : thread_([this, name = std::move(testName)] {
              std::unique_lock lock(mutex_);
              if (!stopped_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "%s: still running after %lld s: the media pipeline is stuck (the main thread "
                                       "is blocked inside GStreamer)\n",
                               name.c_str(), static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }
    ~PipelineWatchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        stopped_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool done_ = false;
    std::thread thread_;
};

// The app's backend (QMediaPlayer on GStreamer, offscreen) against the loopback server's streams.
class QtBackendTest : public StreamServerTest {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        watchdog_ = std::make_unique<PipelineWatchdog>(std::string(test->test_suite_name()) + "." + test->name());
        StreamServerTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(MediaBackends::isDefault());
        if (!QMediaPlayer().isAvailable())
            GTEST_SKIP() << "Qt Multimedia has no working backend on this machine (is GStreamer installed?)";
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        StreamServerTest::TearDown();
        watchdog_.reset();
    }

    std::unique_ptr<PipelineWatchdog> watchdog_;

    std::shared_ptr<Asset> load(const QString& path, Asset::LoadStatus* status, Error* error = nullptr)
    {
        auto asset = Asset::make(url(path));
        bool done = false;
        asset->loadDuration([&](Asset::LoadStatus s, const Error& e) {
            done = true;
            *status = s;
            if (error)
                *error = e;
        });
        EXPECT_TRUE(waitFor([&] { return done; }, 5)) << "the asset load did not end";
        return asset;
    }

    // A stream that exists but does not play means the machine lacks a GStreamer piece; that is
    // reported as a skip, anything else as a failure.
    bool cannotPlayHere(const PlayerItem& item)
    {
        if (item.status() != PlayerItem::Status::Failed)
            return false;
        const QString reason = item.error().description().toLower();
        return reason.contains("plugin") || reason.contains("decoder") || reason.contains("codec") ||
               reason.contains("not available");
    }

    struct Playing {
        std::shared_ptr<PlayerItem> item;
        std::shared_ptr<Player> player;
    };
    // The live channel loaded and playing, muted, its item ready; left empty (the test failed or
    // was skipped) when it cannot be.
    void startLiveChannel(Playing* playing)
    {
        Asset::LoadStatus status{};
        const auto asset = load("/hls/zulpobbo/0/master.m3u8", &status);
        EXPECT_EQ(status, Asset::LoadStatus::Loaded);
        if (status != Asset::LoadStatus::Loaded)
            return;
        auto item = std::make_shared<PlayerItem>(asset);
        auto player = std::make_shared<Player>(item);
        player->setMuted(true);
        player->play();
        if (!waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 10)) {
            ADD_FAILURE() << "the live channel's item never got a status";
            return;
        }
        // GTEST_SKIP returns from here; the caller finds `playing` empty.
        if (cannotPlayHere(*item))
            GTEST_SKIP() << "GStreamer cannot play the test stream here: " << item->error().description().toStdString();
        EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
        if (item->status() != PlayerItem::Status::ReadyToPlay)
            return;
        *playing = {item, player};
    }

    static void pauseFor(double seconds)
    {
        QElapsedTimer timer;
        timer.start();
        waitFor([&] { return timer.elapsed() >= seconds * 1000; }, seconds + 1);
    }
};

TEST_F(QtBackendTest, AProgrammeLoadsPlaysSeeksPausesAndReachesItsEnd)
{
    Asset::LoadStatus loadStatus{};
    const auto asset = load("/hls/demo-birthday-song/0/master.m3u8", &loadStatus);
    ASSERT_EQ(loadStatus, Asset::LoadStatus::Loaded);
    EXPECT_NEAR(asset->duration().toSeconds(), 95, 0.1) << "as long as its media element says";
    EXPECT_TRUE(asset->isPlayable());

    auto item = std::make_shared<PlayerItem>(asset);
    auto player = std::make_shared<Player>(item);
    player->setMuted(true);
    QList<int> statuses;
    item->addObserver(this, "status", nullptr, [&](const KeyValueChange& c) { statuses << c.newValue.toInt(); });
    int ticks = 0;
    player->addPeriodicTimeObserver(0.5, [&](Time) { ++ticks; });
    int ends = 0;
    NotificationCenter::defaultCenter().addObserver(this, playerItemDidPlayToEndNotification,
                                                    static_cast<const PlayerItem*>(item.get()),
                                                    [&](const Notification&) { ++ends; });

    player->play();
    ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 10));
    if (cannotPlayHere(*item))
        GTEST_SKIP() << "GStreamer cannot play the test stream here: " << item->error().description().toStdString();
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
    EXPECT_EQ(statuses, QList<int>{1});

    ASSERT_TRUE(waitFor([&] { return player->currentTime().toSeconds() > 1.0; }, 10)) << "the play head did not move";
    EXPECT_NEAR(item->duration().toSeconds(), 95, 0.5);
    ASSERT_EQ(item->seekableTimeRanges().size(), 1);
    EXPECT_NEAR(item->seekableTimeRanges().first().duration, 95, 0.5);
    ASSERT_FALSE(item->loadedTimeRanges().isEmpty());
    EXPECT_GE(item->loadedTimeRanges().first().end(), player->currentTime().toSeconds() - 0.5);
    // Play-time ticks: a loaded machine can deliver the play head's first second in one step.
    EXPECT_TRUE(waitFor([&] { return ticks > 1; }, 5)) << ticks << " periodic ticks while playing";
    ASSERT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() > 0; }, 5));
    const QSize frame = player->videoOutput()->latestImage().size();
    EXPECT_TRUE(frame == QSize(320, 180) || frame == QSize(480, 270)) << frame.width() << "x" << frame.height();

    bool seekEnded = false;
    bool seekFinished = false;
    player->seekToTime(Time::seconds(20), Time::seconds(5), Time::seconds(5), [&](bool finished) {
        seekEnded = true;
        seekFinished = finished;
    });
    ASSERT_TRUE(waitFor([&] { return seekEnded; }, 5));
    EXPECT_TRUE(seekFinished);
    EXPECT_NEAR(player->currentTime().toSeconds(), 20, 2);

    player->pause();
    pauseFor(0.3);
    const double pausedAt = player->currentTime().toSeconds();
    pauseFor(0.7);
    EXPECT_NEAR(player->currentTime().toSeconds(), pausedAt, 0.15) << "time moved while paused";

    player->seekToTime(Time::seconds(92));
    player->play();
    ASSERT_TRUE(waitFor([&] { return ends > 0; }, 10)) << "the end was not reported";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player->rate(), 0);
    EXPECT_GT(player->currentTime().toSeconds(), 94);

    // After the end it plays again from a seek to the start.
    player->seekToTime(Time::zero());
    player->play();
    EXPECT_TRUE(waitFor(
        [&] {
            const double time = player->currentTime().toSeconds();
            return time > 0.5 && time < 5;
        },
        5))
        << "at " << player->currentTime().toSeconds();
    EXPECT_EQ(ends, 1);
}

// Each play makes a pipeline of its own: the one before must not stay behind with its decoders.
TEST_F(QtBackendTest, APlayersPipelineIsGoneSoonAfterThePlayer)
{
    // Run beside other tests in one process, their players' pipelines may still be going down.
    ASSERT_TRUE(waitFor([] { return QtPlaybackBackend::pipelinesAlive() == 0; }, 10)) << "an earlier pipeline never went";
    const int before = 0;
    for (int play = 0; play < 2; ++play) {
        Asset::LoadStatus loadStatus{};
        const auto asset = load("/hls/demo-birthday-song/0/master.m3u8", &loadStatus);
        ASSERT_EQ(loadStatus, Asset::LoadStatus::Loaded);
        auto item = std::make_shared<PlayerItem>(asset);
        auto player = std::make_shared<Player>(item);
        player->setMuted(true);
        player->play();
        ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 10));
        if (cannotPlayHere(*item))
            GTEST_SKIP() << item->error().description().toStdString();
        EXPECT_EQ(QtPlaybackBackend::pipelinesAlive(), before + 1);
        player.reset();
        item.reset();
        // A leaked pipeline never goes; a loaded machine may take a few seconds to take one down.
        EXPECT_TRUE(waitFor([&] { return QtPlaybackBackend::pipelinesAlive() == before; }, 10))
            << "play " << play << ": the pipeline outlived its player";
    }
}

TEST_F(QtBackendTest, ASeekAsSoonAsAProgrammeIsReadyIsWhereItPlays)
{
    // A programme resumed where it was left: the engine seeks as soon as the item is ready, while
    // the pipeline may still be settling on its first variant and lose the seek. A place a few
    // seconds in (an episode left soon after it began, 5 s the nearest kept) is reached as surely
    // as one far on: a seek lost there leaves the play head a second or so from the start.
    for (const double target : {462.0, 13.0, 5.0}) {
        SCOPED_TRACE(target);
        Asset::LoadStatus status{};
        const auto asset = load("/hls/HVOR08030001/0/master.m3u8", &status);
        ASSERT_EQ(status, Asset::LoadStatus::Loaded);
        ASSERT_GT(asset->duration().toSeconds(), 600);
        auto item = std::make_shared<PlayerItem>(asset);
        auto player = std::make_shared<Player>(item);
        player->setMuted(true);
        player->play();
        ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 10));
        if (cannotPlayHere(*item))
            GTEST_SKIP() << "GStreamer cannot play the test stream here: " << item->error().description().toStdString();
        ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
        bool seekEnded = false;
        double endedAt = -1;
        player->seekToTime(Time::seconds(target), Time::seconds(5), Time::seconds(5), [&](bool) {
            seekEnded = true;
            endedAt = player->currentTime().toSeconds();
        });
        ASSERT_TRUE(waitFor([&] { return seekEnded; }, 15)) << "the seek did not end";
        EXPECT_GE(endedAt, target - 1) << "the seek ended before the play head reached its place";
        pauseFor(3);
        EXPECT_GE(player->currentTime().toSeconds(), target) << "the play head went back to the start";
        EXPECT_LE(player->currentTime().toSeconds(), target + 8);
    }
}

TEST_F(QtBackendTest, AMissingStreamFailsWithinSeconds)
{
    const QString missing = "/hls/NONE00000000/0/master.m3u8";
    Asset::LoadStatus status{};
    Error error;
    load(missing, &status, &error);
    EXPECT_EQ(status, Asset::LoadStatus::Failed);
    EXPECT_EQ(error.statusCode(), 404);

    // Played without loading first, the item itself fails.
    auto item = std::make_shared<PlayerItem>(Asset::make(url(missing)));
    auto player = std::make_shared<Player>(item);
    player->play();
    ASSERT_TRUE(waitFor([&] { return item->status() == PlayerItem::Status::Failed; }, 5));
    EXPECT_EQ(item->error().domain, mediaErrorDomain);
}

TEST_F(QtBackendTest, TheLiveChannelStartsAtTheLiveEdgeOfItsWindow)
{
    Asset::LoadStatus status{};
    const auto asset = load("/hls/zulpobbo/0/master.m3u8", &status);
    ASSERT_EQ(status, Asset::LoadStatus::Loaded);
    EXPECT_TRUE(asset->duration().isIndefinite());
    EXPECT_EQ(asset->liveWindow(), Time::seconds(10800));

    auto item = std::make_shared<PlayerItem>(asset);
    auto player = std::make_shared<Player>(item);
    // Whenever something counts as loaded, the play head is either unknown or at the edge,
    // never at the window's start.
    QList<double> positionsWhenLoaded;
    const int observer = 0;
    item->addObserver(&observer, QStringLiteral("loadedTimeRanges"), nullptr, [&](const KeyValueChange&) {
        const Time time = player->currentTime();
        if (time.isNumeric())
            positionsWhenLoaded << time.toSeconds();
    });
    player->setMuted(true);
    player->play();
    ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 10));
    if (cannotPlayHere(*item))
        GTEST_SKIP() << "GStreamer cannot play the test stream here: " << item->error().description().toStdString();
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
    ASSERT_TRUE(waitFor([&] { return player->currentTime().toSeconds() > 10700; }, 10))
        << "at " << player->currentTime().toSeconds();
    EXPECT_TRUE(item->duration().isIndefinite());
    ASSERT_EQ(item->seekableTimeRanges().size(), 1);
    EXPECT_EQ(item->seekableTimeRanges().first().duration, 10800);
    // Only what was fetched at the live edge is loaded.
    const auto loadedAtPlayHead = [&] {
        const TimeRanges loaded = item->loadedTimeRanges();
        return !loaded.isEmpty() && loaded.first().contains(player->currentTime().toSeconds());
    };
    ASSERT_TRUE(waitFor(loadedAtPlayHead, 5));
    EXPECT_GT(item->loadedTimeRanges().first().start, 10700);
    for (double position : positionsWhenLoaded)
        EXPECT_GT(position, 10700);
    item->removeAllObservations(&observer);
}

TEST_F(QtBackendTest, ASeekBackInsideTheLiveWindowPlaysTheChannelFromThere)
{
    Playing live;
    startLiveChannel(&live);
    if (!live.player)
        return;
    const auto& [item, player] = live;
    ASSERT_TRUE(waitFor([&] { return player->currentTime().toSeconds() > 10700; }, 10));
    ASSERT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() > 0; }, 5));

    // An hour back from the live edge.
    const double target = player->currentTime().toSeconds() - 3600;
    bool seekEnded = false;
    bool seekFinished = false;
    player->seekToTime(Time::seconds(target), Time::seconds(5), Time::seconds(5), [&](bool finished) {
        seekEnded = true;
        seekFinished = finished;
    });
    ASSERT_TRUE(waitFor([&] { return seekEnded; }, 10)) << "the seek did not end";
    EXPECT_TRUE(seekFinished);
    EXPECT_NEAR(player->currentTime().toSeconds(), target, 6) << "the play head is not where the seek went";

    // It plays on from there, pictures and all: a second of new pictures comes while the play
    // head moves on from the target.
    const std::uint64_t framesAtSeek = player->videoOutput()->frameCount();
    ASSERT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() >= framesAtSeek + 25; }, 15))
        << "the picture stayed frozen after the seek: " << player->videoOutput()->frameCount() - framesAtSeek
        << " new pictures while the play head went on to " << player->currentTime().toSeconds();
    ASSERT_TRUE(waitFor([&] { return player->currentTime().toSeconds() > target + 1; }, 10))
        << "at " << player->currentTime().toSeconds();
    EXPECT_LT(player->currentTime().toSeconds(), target + 20) << "the play head went back to the live edge";
    const TimeRanges loaded = item->loadedTimeRanges();
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_TRUE(loaded.first().contains(player->currentTime().toSeconds()));
}

TEST_F(QtBackendTest, ASeekPastTheLiveEdgeAfterASeekBackPlaysTheChannelAtItsEdgeAgain)
{
    Playing live;
    startLiveChannel(&live);
    if (!live.player)
        return;
    const auto& [item, player] = live;
    ASSERT_TRUE(waitFor([&] { return player->currentTime().toSeconds() > 10700; }, 10));
    const double edge = player->currentTime().toSeconds();
    QElapsedTimer sinceEdge;
    sinceEdge.start();
    const auto seekTo = [&](double target) {
        bool ended = false;
        player->seekToTime(Time::seconds(target), Time::seconds(5), Time::seconds(5), [&](bool) { ended = true; });
        return waitFor([&] { return ended; }, 10);
    };

    ASSERT_TRUE(seekTo(edge - 3600)) << "the seek back did not end";
    ASSERT_NEAR(player->currentTime().toSeconds(), edge - 3600, 15);
    // The screen asks for the end of the whole window and the time since it opened, which lies
    // past what the pipeline's playlist holds.
    ASSERT_TRUE(seekTo(10800 + sinceEdge.elapsed() / 1000.0 + 30)) << "the seek to the edge did not end";
    const auto nearTheEdge = [&] {
        return std::abs(player->currentTime().toSeconds() - (edge + sinceEdge.elapsed() / 1000.0)) < 20;
    };
    EXPECT_TRUE(nearTheEdge()) << "at " << player->currentTime().toSeconds() << ", the edge at "
                               << edge + sinceEdge.elapsed() / 1000.0;
    pauseFor(4);
    EXPECT_TRUE(nearTheEdge()) << "fell back to " << player->currentTime().toSeconds();
}

TEST_F(QtBackendTest, ASeekAsSoonAsTheLiveChannelHasLoadedIsWhereItPlays)
{
    Playing live;
    startLiveChannel(&live);
    if (!live.player)
        return;
    const auto& [item, player] = live;
    // The engine asks for its start position once something counts as loaded.
    ASSERT_TRUE(waitFor([&] { return !item->loadedTimeRanges().isEmpty(); }, 10));
    bool seekEnded = false;
    player->seekToTime(Time::seconds(7800), Time::seconds(5), Time::seconds(5), [&](bool) { seekEnded = true; });
    ASSERT_TRUE(waitFor([&] { return seekEnded; }, 10)) << "the seek did not end";
    // The play head is there, not at the live edge where the pipeline first jumps. (Playing on
    // from there is the other test's matter.)
    EXPECT_NEAR(player->currentTime().toSeconds(), 7800, 15) << "the play head is not where the seek went";
}

} // namespace
