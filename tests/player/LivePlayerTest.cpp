// The live preview: the shared muted layer, when it may run, parking and resuming at the live
// edge, and how it follows the channel entry.

#include "LivePreviewTestSupport.h"

#include "model/Program.h"
#include "network/JsonCacheFiles.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Calendar.h"
#include "platform/core/Device.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/net/Reachability.h"
#include "store/DataHandler.h"

#include "CatalogueServerFixture.h"

#include <QFile>
#include <QTimeZone>

using namespace livepreviewtest;
using platform::media::ScriptedMedia;
using platform::media::ScriptedPlayback;
using platform::net::NetworkStatus;
using platform::net::Reachability;

namespace {

// Fixture for the shared live preview: it forces Wi-Fi reachability, clears the JSON cache files,
// serves channel and stream through LivePreviewService on the catalogue server, and gives each
// test two preview views, view being framed at 320 by 180.
class LivePlayerTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // The override in force before the test is kept and put back in TearDown.
        savedStatus = Reachability::statusOverride();
        Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
        removeCacheFiles();
        service = std::make_unique<LivePreviewService>(server, loop);
        // Any request to the search index gets an empty array.
        server.setCannedAnswer("GET", "/v1/search/indexelements", catalogue::Answer::json(QJsonArray {}));
        // Called only to create the shared fetcher; settle then waits until any requests it
        // started are finished.
        JsonFetcher::sharedFetcher();
        settle();
        // Preview layer frames are compared against this rectangle.
        view->setFrame(QRectF(0, 0, 320, 180));
    }

    void TearDown() override
    {
        // No request of this test may still be under way when the server goes.
        settle();
        // The views and the service go before the shared fetcher, data handler and device are
        // reset.
        view.reset();
        other.reset();
        service.reset();
        JsonFetcher::resetSharedForTests();
        DataHandler::resetSharedForTests();
        // The background queue is drained before the cache files are deleted.
        platform::BackgroundQueue::waitForIdle();
        removeCacheFiles();
        platform::Device::resetCurrent();
        Reachability::setStatusOverride(savedStatus);
        CatalogueServerTest::TearDown();
    }

    static void removeCacheFiles()
    {
        for (const QString& name : { JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName })
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
    }

    void settle()
    {
        // Three rounds, each waiting until the activity indicator counts no activities and then
        // draining posted tasks, because a drained task can start a further request.
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(loop.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; }));
            loop.drainPosted();
        }
    }

    // The layer is shared by every preview view and is null until a playLive makes it.
    static std::shared_ptr<LivePlayer> layer() { return LivePlayerView::sharedLivePlayer(); }
    static std::shared_ptr<platform::media::Player> previewPlayer() { return layer() ? layer()->player() : nullptr; }

    // The scripted backend of the preview's player.
    static ScriptedPlayback* previewPlayback()
    {
        // Matches each scripted playback's player to the preview player by address; returns null
        // when there is no preview player or none matches.
        for (ScriptedPlayback* playback : ScriptedMedia::instance().playbacks())
            if (previewPlayer() && &playback->scriptedPlayer() == previewPlayer().get())
                return playback;
        return nullptr;
    }

    static int previewLayersIn(const platform::ui::View& host)
    {
        int count = 0;
        for (const auto& sublayer : host.layer()->sublayers())
            count += std::dynamic_pointer_cast<LivePlayer>(sublayer) ? 1 : 0;
        return count;
    }

    // Plays the preview in `view`, parks it and lets its stream become ready.
    void parkAPlayingPreview()
    {
        // A failed ASSERT here returns only from this helper, so callers go on regardless.
        view->playLive();
        ASSERT_TRUE(waitForPreview(loop, *view));
        previewPlayback()->becomeReady();
        view->removePlayer();
        ASSERT_FALSE(layer()->superlayer());
    }

    // A fixed UTC start time with the device zone set to UTC makes the offsets given to scheduled
    // exact.
    TestLoop loop { QDateTime(QDate(2026, 1, 12), QTime(12, 0), Qt::UTC) };
    platform::ScopedDeviceTimeZone zone { QTimeZone::utc() };
    ScriptedMedia::Installation media;
    std::unique_ptr<LivePreviewService> service;
    std::optional<NetworkStatus> savedStatus;
    std::shared_ptr<LivePlayerView> view = std::make_shared<LivePlayerView>();
    std::shared_ptr<LivePlayerView> other = std::make_shared<LivePlayerView>();
};

} // namespace

TEST_F(LivePlayerTest, PlaysTheLiveStreamMutedInTheViewThenParksAndResumesAtTheLiveEdge)
{
    view->playLive();
    // Right after playLive the shared layer does not exist yet.
    EXPECT_FALSE(layer()) << "the layer is made on a later turn";
    ASSERT_TRUE(waitForPreview(loop, *view));

    EXPECT_EQ(previewLayersIn(*view), 1);
    EXPECT_EQ(layer()->frame(), QRectF(0, 0, 320, 180));
    // Exactly one stream was requested, the live one.
    EXPECT_EQ(ScriptedMedia::instance().requestedAssets(), QStringList { liveStreamUrl });
    EXPECT_TRUE(previewPlayer()->isMuted());
    EXPECT_EQ(previewPlayer()->rate(), 1);
    EXPECT_EQ(layer()->channelProgramsArray()->size(), 1);
    EXPECT_EQ(layer()->mediaUrl(), "zulpobbo");
    previewPlayback()->becomeReady();

    // Parked: paused and out of the view, layer and player kept.
    const auto player = previewPlayer();
    // removePlayer parks the preview: the player is paused, the layer leaves the view, and both
    // stay alive.
    view->removePlayer();
    EXPECT_FALSE(layer()->superlayer());
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(view->isPlayerRunning());

    // Ten minutes after the layer was made: the window's end moved on by 600 seconds. Resumed in
    // another view, the layer moves there without a new fetch.
    loop.advance(600.4);
    // Taken after the advance, so any channel fetch caused by the resume below would show up.
    const int channelRequests = service->channelRequests();
    other->setFrame(QRectF(0, 0, 200, 100));
    other->playLive();
    EXPECT_EQ(previewPlayer(), player);
    EXPECT_TRUE(other->isPlayerRunning());
    EXPECT_EQ(previewLayersIn(*other), 1);
    EXPECT_EQ(previewLayersIn(*view), 0);
    EXPECT_EQ(layer()->frame(), QRectF(0, 0, 200, 100));
    const auto seek = previewPlayback()->lastSeek();
    ASSERT_TRUE(seek);
    // The resume seeks to the live edge as moved on by the 600 seconds that passed, with a
    // tolerance of 5 seconds each way.
    EXPECT_EQ(seek->target.toSeconds(), 11400);
    EXPECT_EQ(seek->toleranceBefore.toSeconds(), 5);
    EXPECT_EQ(seek->toleranceAfter.toSeconds(), 5);
    EXPECT_EQ(service->channelRequests(), channelRequests);

    // A new seek ends the one under way; the oldest point of the window is 1 second in.
    std::vector<bool> endings;
    // Only this seek's completion is recorded, and it is expected to end unfinished.
    layer()->seekToTime(42.5, [&](bool finished) { endings.push_back(finished); });
    layer()->setBrodcastFromBeginningOfBuffer();
    EXPECT_EQ(previewPlayback()->lastSeek()->target.toSeconds(), 1);
    previewPlayback()->completeSeek();
    loop.drainPosted();
    // The superseded seek ends with false; the one that completes afterwards adds no entry because
    // it carries no completion.
    EXPECT_EQ(endings, std::vector<bool> { false });
}

TEST_F(LivePlayerTest, WithoutWiFiOrWithAnimationsOffNothingStartsAndAParkedPreviewStaysParked)
{
    struct Case {
        const char* what;
        NetworkStatus network;
        bool animations;
    };
    const Case cases[] = {
        { "cellular", NetworkStatus::ReachableViaWWAN, true },
        { "no network", NetworkStatus::NotReachable, true },
        { "animations switched off", NetworkStatus::ReachableViaWiFi, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case starts from Wi-Fi, animations on and no shared layer, so an earlier case
        // leaves nothing behind.
        Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
        DataHandler::sharedDataHandler().setAnimationSupported(true);
        LivePlayerView::resetSharedForTests();

        // Nothing there yet: nothing is made.
        Reachability::setStatusOverride(test.network);
        DataHandler::sharedDataHandler().setAnimationSupported(test.animations);
        view->playLive();
        settle();
        EXPECT_FALSE(layer());

        // A parked preview is not resumed.
        Reachability::setStatusOverride(NetworkStatus::ReachableViaWiFi);
        DataHandler::sharedDataHandler().setAnimationSupported(true);
        parkAPlayingPreview();
        Reachability::setStatusOverride(test.network);
        DataHandler::sharedDataHandler().setAnimationSupported(test.animations);
        // The seek count before the second playLive shows that no resume seek follows.
        const auto seeks = previewPlayback()->commands().filter("seek").size();
        view->playLive();
        settle();
        EXPECT_FALSE(layer()->superlayer());
        EXPECT_EQ(previewPlayer()->rate(), 0);
        EXPECT_EQ(previewPlayback()->commands().filter("seek").size(), seeks);
    }
    // Animations are switched back on for later tests.
    DataHandler::sharedDataHandler().setAnimationSupported(true);
}

TEST_F(LivePlayerTest, TwoQuickCallsBeforeTheStreamIsResolvedLeaveOneLayerAndOnePlayingPlayer)
{
    view->playLive();
    view->playLive();
    ASSERT_TRUE(waitForPreview(loop, *view));
    settle();
    EXPECT_EQ(previewLayersIn(*view), 1);
    int playing = 0;
    for (ScriptedPlayback* playback : ScriptedMedia::instance().playbacks())
        playing += playback->scriptedPlayer().rate() > 0 ? 1 : 0;
    EXPECT_EQ(playing, 1);

    // Still resolving, the layer ignores removePlayer; a later playLive replaces it.
    LivePlayerView::resetSharedForTests();
    // The stream answer is now 404, and only posted tasks are drained, so the layer is left still
    // resolving.
    service->answerStream(404);
    view->playLive();
    loop.drainPosted();
    const auto resolving = layer();
    ASSERT_TRUE(resolving);
    // While resolving, removePlayer keeps the layer in the view.
    view->removePlayer();
    EXPECT_EQ(resolving->superlayer(), view->layer().get());
    // A later playLive puts a new layer in place of the resolving one and takes the old one out of
    // the view.
    view->playLive();
    loop.drainPosted();
    EXPECT_NE(layer(), resolving);
    EXPECT_FALSE(resolving->superlayer());
    EXPECT_EQ(previewLayersIn(*view), 1);
}

TEST_F(LivePlayerTest, OffAirThePadStaysDarkWhileAPhonePlaysTheFirstProgrammeOfTheSchedule)
{
    struct Case {
        const char* what;
        platform::Device device;
        bool plays;
    };
    const Case cases[] = {
        { "pad", platform::Device::pad(), false },
        { "phone", *platform::Device::fromName("phone-667"), true },
    };
    // The schedule ended hours ago by its planned times.
    service->answerChannel({ scheduled("Kveld", -6 * 3600.0, 3600), scheduled("Natt", -5 * 3600.0, 3600) });
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        platform::Device::setCurrent(test.device);
        LivePlayerView::resetSharedForTests();
        // Stream requests are counted per case, so a phone shows one more and a pad none.
        const int streams = service->streamRequests();
        view->playLive();
        settle();
        // On a busy machine the stream's request may follow the schedule's answer after a pause
        // in the network's activity.
        if (test.plays)
            loop.runUntil([&] { return view->isPlayerRunning(); });
        ASSERT_TRUE(layer());
        EXPECT_EQ(layer()->channelProgramsArray()->size(), 2);
        EXPECT_EQ(view->isPlayerRunning(), test.plays);
        EXPECT_EQ(service->streamRequests() - streams, test.plays ? 1 : 0);
    }
}

TEST_F(LivePlayerTest, AViewThatGoesAwayStopsThePreviewAndTheNextPlayLiveFetchesAgain)
{
    view->playLive();
    ASSERT_TRUE(waitForPreview(loop, *view));
    const auto player = previewPlayer();
    const std::weak_ptr<LivePlayer> gone = layer();
    const int channelRequests = service->channelRequests();

    other.reset();  // any preview view's end tears the shared layer down
    EXPECT_EQ(player->rate(), 0);
    EXPECT_FALSE(layer());
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(previewLayersIn(*view), 0);

    // After the teardown a new playLive makes a new player and fetches the channel again.
    view->playLive();
    ASSERT_TRUE(waitForPreview(loop, *view));
    EXPECT_NE(previewPlayer(), player);
    EXPECT_GT(service->channelRequests(), channelRequests);
}

TEST_F(LivePlayerTest, TheSameEntryAgainIsSkippedAndADifferentOneResolvesTheStreamAgain)
{
    // Cached and fresh alike: one stream.
    JsonFetcher::sharedFetcher().jsonCache().storeValue(JsonFetcher::channelCacheKey(),
                                                        channelEntry({ scheduled("Nå", -600, 3600) }));
    view->playLive();
    ASSERT_TRUE(waitForPreview(loop, *view));
    settle();
    EXPECT_EQ(service->streamRequests(), 1);
    // The layer keeps the last channel entry, which lets the same entry again be skipped.
    EXPECT_TRUE(layer()->previousChannelJSON());

    // Another entry: a new player, muted and playing, in place of the first, which stops.
    const auto first = previewPlayer();
    layer()->parseChannelJson(channelEntry({ scheduled("Før", -1200, 3600) }));
    // The switch happens on posted turns, so each wait round drains them before checking for a new
    // player.
    ASSERT_TRUE(loop.runUntil([&] {
        loop.drainPosted();
        return previewPlayer() != first;
    }));
    EXPECT_EQ(first->rate(), 0);
    EXPECT_TRUE(previewPlayer()->isMuted());
    EXPECT_TRUE(view->isPlayerRunning());

    // A fresh entry that differs from the cached one: both resolve, one player is left playing.
    LivePlayerView::resetSharedForTests();
    // The cached entry differs from the service's fresh one, so each resolves a stream.
    JsonFetcher::sharedFetcher().jsonCache().storeValue(JsonFetcher::channelCacheKey(),
                                                        channelEntry({ scheduled("Før", -1200, 3600) }));
    // Holding asset loads keeps both loads pending until completeAssetLoads finishes them
    // together.
    ScriptedMedia::instance().setHoldAssetLoads(true);
    const int streams = service->streamRequests();
    view->playLive();
    settle();
    EXPECT_EQ(service->streamRequests() - streams, 2);
    EXPECT_EQ(ScriptedMedia::instance().pendingAssetLoads(), 2);
    ScriptedMedia::instance().completeAssetLoads();
    settle();
    ScriptedMedia::instance().setHoldAssetLoads(false);
    std::vector<const platform::media::Player*> playing;
    for (ScriptedPlayback* playback : ScriptedMedia::instance().playbacks())
        if (playback->scriptedPlayer().rate() > 0)
            playing.push_back(&playback->scriptedPlayer());
    // Of all the scripted players, only the current preview player is left playing.
    EXPECT_EQ(playing, std::vector<const platform::media::Player*> { previewPlayer().get() });
}

TEST_F(LivePlayerTest, AFailedStreamRequestOrLoadLeavesThePreviewDark)
{
    struct Case {
        const char* what;
        int streamStatus;
        platform::media::Asset::LoadStatus load;
    };
    const Case cases[] = {
        { "media element not found", 404, platform::media::Asset::LoadStatus::Loaded },
        { "duration does not load", 200, platform::media::Asset::LoadStatus::Failed },
        { "load cancelled", 200, platform::media::Asset::LoadStatus::Cancelled },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LivePlayerView::resetSharedForTests();
        service->answerStream(test.streamStatus);
        ScriptedMedia::AssetRule rule;
        rule.outcome = test.load;
        // The default rule applies the load outcome to any asset, whatever URL it has.
        ScriptedMedia::instance().setDefaultAssetRule(rule);
        view->playLive();
        settle();
        ASSERT_TRUE(layer());
        // The layer exists, but it has no player after the failure.
        EXPECT_FALSE(layer()->player());
        EXPECT_FALSE(view->isPlayerRunning());
    }
    // The default asset rule is reset for later tests.
    ScriptedMedia::instance().setDefaultAssetRule({});
}
