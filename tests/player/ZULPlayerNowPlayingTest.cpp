/*
 * Checks that the shared engine publishes programme information to the default now-playing centre:
 * title, length, position and a picture from the image cache, and that it empties or keeps that
 * information when the screen leaves. The fixture sets a 2x device scale, seeds the cache with two
 * 1000-pixel pictures and reloads the fetcher. It empties the centre before and after each test,
 * so no test's information reaches the next. Picture building crosses threads, so tests either
 * poll with informationWithArtwork or drain the queues with finishBuilding before they assert.
 */
#include "ZULPlayerTestSupport.h"

#include "network/ImageFetcherTestSupport.h"
#include "platform/core/Device.h"
#include "platform/media/NowPlayingInfoCenter.h"

using namespace platform::media;
namespace Key = platform::media::NowPlayingKey;

namespace {

// The engine with the programmes' pictures in the image cache at 2x × 500 = 1000 pixels only, so
// a picture asked for at another width would have to be downloaded (and fails: no service).
class EngineNowPlaying : public ScriptedEngineTest {
protected:
    void SetUp() override
    {
        ScriptedEngineTest::SetUp();
        auto device = platform::Device::pad();
        device.setScale(2);
        platform::Device::setCurrent(device);
        imagetest::clearCacheFolder();
        imagetest::seedCache({{"bamse-bilde", 1000, imagetest::jpeg(1000)}, {"live-bilde", 1000, imagetest::jpeg(1000)}});
        // Reloaded after seeding so the fetcher knows the seeded files; without it the pictures
        // would count as missing.
        ImageFetcher::sharedFetcher().reloadCache();
        centre.setNowPlayingInfo({});
    }
    void TearDown() override
    {
        ScriptedEngineTest::TearDown();
        centre.setNowPlayingInfo({});
        platform::Device::resetCurrent();
        // Folder cleared and the cache reloaded so later tests do not find these pictures.
        imagetest::clearCacheFolder();
        ImageFetcher::sharedFetcher().reloadCache();
    }

    // The image id chooses which seeded cache entry the artwork should come from.
    std::shared_ptr<Program> pictured(const QString& id, const QString& imageId)
    {
        auto program = programme(id);
        program->setImageId(imageId);
        return program;
    }

    // The information once it holds an artwork (or after a while without one).
    QVariantMap informationWithArtwork()
    {
        // Waits at most 3 seconds of loop time and then returns whatever is there, so a missing
        // artwork fails the assertions instead of hanging the test.
        loop.runUntil([&] { return centre.nowPlayingInfo().contains(Key::artwork); }, 3.0);
        return centre.nowPlayingInfo();
    }

    // Lets the picture's journey (main thread, background, main thread) run to its end.
    void finishBuilding()
    {
        // Two drain-and-settle rounds: the first settle can queue further background work, and the
        // second round lets that finish before the test looks.
        platform::BackgroundQueue::waitForIdle();
        settle();
        platform::BackgroundQueue::waitForIdle();
        settle();
    }

    // The process-wide centre, shared by every test, which is why SetUp and TearDown both empty
    // it.
    NowPlayingInfoCenter& centre = NowPlayingInfoCenter::defaultCenter();
};

TEST_F(EngineNowPlaying, OnDemandTheLoadedStreamPublishesTitleLengthPositionAndPicture)
{
    setUp(pictured("MSUS12345618", "bamse-bilde"));
    becomeReady();
    loop.advance(3);
    finishBuilding();
    // Even three seconds into playback, with all building done, nothing is published until a
    // loaded range arrives.
    EXPECT_TRUE(centre.nowPlayingInfo().isEmpty()) << "nothing before the loaded-ranges step";

    playback().setLoadedTimeRanges({{0, 60}});
    // Expected values: the programme is 600 s long and the loop advanced 3 s, so elapsed time is
    // about 3.
    const QVariantMap info = informationWithArtwork();
    EXPECT_EQ(info.value(Key::title).toString(), "Bamsens tur");
    EXPECT_EQ(info.value(Key::playbackDuration).toDouble(), 600);
    EXPECT_NEAR(info.value(Key::elapsedPlaybackTime).toDouble(), 3, 0.01);
    // A width of 1000 shows the cached picture was used; any other width would have needed a
    // download, which fails here.
    EXPECT_EQ(info.value(Key::artwork).value<NowPlayingArtwork>().image().width(), 1000);
    EXPECT_FALSE(info.contains(Key::artist));

    // Leaving the screen on the device empties it.
    ZULPlayer::setDelegate(nullptr);
    engine.thisViewWillDisappear(screen.get());
    settle();
    EXPECT_TRUE(centre.nowPlayingInfo().isEmpty());
}

TEST_F(EngineNowPlaying, OnTheExternalScreenLeavingKeepsTheInformation)
{
    setUp(pictured("MSUS12345618", "bamse-bilde"));
    playLoaded();
    ASSERT_FALSE(informationWithArtwork().isEmpty());
    // With audio on an external route, leaving the screen below no longer empties the centre.
    AudioSession::shared().connectExternalRoute("Stua");
    settle();
    ZULPlayer::setDelegate(nullptr);
    engine.thisViewWillDisappear(screen.get());
    settle();
    EXPECT_EQ(centre.nowPlayingInfo().value(Key::title).toString(), "Bamsens tur");
}

TEST_F(EngineNowPlaying, LiveShowsTheChannelAloneUntilAProgrammeIsKnownThenItsTitleAndPicture)
{
    engine.setIsLive(true);
    // Live and no programme yet: the channel name alone is the title.
    engine.setupInfoCenter();
    EXPECT_EQ(centre.nowPlayingInfo(), (QVariantMap {{Key::title, "ZUL Pobbo"}}));

    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    ScriptedMedia::instance().setDefaultAssetRule(live);
    auto program = pictured("zulpobbo", "live-bilde");
    program->setTitle(QStringLiteral("Morgensending"));
    setUp(program, -1, true);
    becomeReady();
    // Becoming ready on a live stream starts the timer that refreshes live programme information.
    ASSERT_TRUE(engine.isLiveMetadataTimerRunning());
    // Once loaded, the programme's title becomes the title, the channel moves to the artist, and a
    // live stream gets no length.
    playback().setLoadedTimeRanges({{10740, 60}});
    const QVariantMap info = informationWithArtwork();
    EXPECT_EQ(info.value(Key::title).toString(), "Morgensending");
    EXPECT_EQ(info.value(Key::artist).toString(), "ZUL Pobbo");
    EXPECT_EQ(info.value(Key::artwork).value<NowPlayingArtwork>().image().width(), 1000);
    EXPECT_FALSE(info.contains(Key::playbackDuration));
}

TEST_F(EngineNowPlaying, ALiveProgrammeWithoutPictureOrTitleGetsNothingFromTheRefresh)
{
    ScriptedMedia::AssetRule live;
    live.duration = Time::indefinite();
    ScriptedMedia::instance().setDefaultAssetRule(live);
    // Each case lacks one thing; an empty string in the table marks the missing one and is turned
    // into nullopt below.
    for (const auto& [imageId, title] : {std::pair<QString, QString> {"", "Morgensending"}, {"live-bilde", ""}}) {
        SCOPED_TRACE(imageId.toStdString());
        auto program = pictured("zulpobbo", imageId);
        if (imageId.isEmpty())
            program->setImageId(std::nullopt);
        if (title.isEmpty())
            program->setTitle(std::nullopt);
        setUp(program, -1, true);
        playLoaded();
        // One full refresh interval passes, so a refresh runs; it publishes nothing, and the timer
        // keeps running.
        loop.advance(ZULPlayer::liveMetadataIntervalSeconds);
        finishBuilding();
        EXPECT_TRUE(centre.nowPlayingInfo().isEmpty());
        EXPECT_TRUE(engine.isLiveMetadataTimerRunning());
    }
}

TEST_F(EngineNowPlaying, APictureArrivingAfterTheProgrammeChangedOrTheInformationWasEmptiedIsDropped)
{
    setUp(pictured("MSUS12345618", "bamse-bilde"));
    playLoaded();
    ASSERT_FALSE(informationWithArtwork().isEmpty());

    // Emptied while the picture is on its way.
    engine.setupInfoCenter();
    ZULPlayer::setDelegate(nullptr);
    engine.thisViewWillDisappear(screen.get());
    finishBuilding();
    EXPECT_TRUE(centre.nowPlayingInfo().isEmpty());

    // Another programme set up while the picture is on its way.
    setUp(pictured("MSUS11111111", "bamse-bilde"));
    playLoaded(10);  // loaded, but not past the readiness test: no information of its own yet
    // Starts a build for the first programme, which is replaced on the next line before the build
    // finishes.
    engine.setupInfoCenter();
    setUp(pictured("MSUS22222222", "live-bilde"));
    finishBuilding();
    EXPECT_TRUE(centre.nowPlayingInfo().isEmpty());
}

} // namespace
