#pragma once

// The live player screen against the loopback catalogue (channel entry and the live media
// element canned per test), the scripted video backend and the virtual clock, with the
// analytics events recorded.

#include "PlayerScreenTestSupport.h"
#include "QueuedAnalytics.h"

#include "network/JsonCacheFiles.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/text/Label.h"
#include "player/LivePlayerCollectionViewCell.h"
#include "player/LivePlayerViewController.h"
#include "player/ZULSlider.h"

#include <QFile>

class LivePlayerScreenTest : public PlayerScreenTest {
protected:
    static constexpr const char* liveStreamUrl = "http://127.0.0.1:1/hls/zulpobbo/0/master.m3u8";

    void SetUp() override
    {
        PlayerScreenTest::SetUp();
        removeCacheFiles();
        recorded = std::make_unique<RecordedAnalytics>();
        ASSERT_TRUE(recorded->isValid());
        ZULGoogleAnalyticsLogger::defaultGALogger().setReporter(recorded->reporter());
        answerLiveStream();
        // The channel: no end, a three-hour window.
        platform::media::ScriptedMedia::AssetRule rule;
        rule.duration = platform::media::Time::indefinite();
        rule.liveWindow = platform::media::Time::seconds(10800);
        platform::media::ScriptedMedia::instance().setAssetRule(QUrl(liveStreamUrl), rule);
    }

    void TearDown() override
    {
        live.reset();
        PlayerScreenTest::TearDown();
        removeCacheFiles();
    }

    static void removeCacheFiles()
    {
        for (const QString& name : {JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName})
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
    }

    // A programme `startOffset` seconds from now, `length` seconds long.
    static QJsonObject scheduled(const QString& id, double startOffset, double length)
    {
        const double startMs = (platform::MainLoop::nowSeconds() + startOffset) * 1000.0;
        return {{"programId", id}, {"seriesId", "S-" + id}, {"title", "Tittel " + id}, {"imageId", "img-" + id},
                {"actualStart", startMs}, {"plannedStart", startMs}, {"duration", length * 1000.0}};
    }

    static QJsonObject channelEntry(const QJsonArray& programEpg)
    {
        return {{"channelId", "zulpobbo"}, {"mediaUrl", "zulpobbo"}, {"epg", QJsonObject {{"programEpg", programEpg}}}};
    }

    void answerChannel(const QJsonArray& programEpg)
    {
        server.setCannedAnswer("GET", "/v1/channels", catalogue::Answer::json(QJsonArray {channelEntry(programEpg)}));
    }

    void cacheChannel(const QJsonArray& programEpg)
    {
        JsonFetcher::sharedFetcher().jsonCache().storeValue(JsonFetcher::channelCacheKey(), channelEntry(programEpg));
    }

    void answerLiveStream(int status = 200)
    {
        const QJsonObject element {{"mediaAssets", QJsonArray {QJsonObject {{"url", liveStreamUrl}}}}, {"isLive", true}};
        server.setCannedAnswer("GET", "/mediaelement/zulpobbo",
                               catalogue::Answer::json(status == 200 ? QJsonValue(element) : QJsonValue(), status));
    }

    int liveStreamRequests() const { return requestsFor(QStringLiteral("/mediaelement/zulpobbo")); }

    // A (ended 4 h ago), B (ended 1 h ago), C (on air, began 50 min ago), D (next), E.
    static QJsonArray standardDay()
    {
        return {scheduled("A", -5 * 3600, 3600), scheduled("B", -7200, 3600), scheduled("C", -3000, 3600),
                scheduled("D", 600, 1800), scheduled("E", 2400, 1800)};
    }

    // The live player over the presenter, as the main screen opens it: nothing set on it.
    std::shared_ptr<LivePlayerViewController> openLivePlayer()
    {
        window = std::make_shared<platform::ui::Window>(platform::Device::current().screenSize());
        presenter = std::make_shared<PresenterScreen>();
        window->setRootScreen(presenter);
        input = std::make_unique<platform::ui::TouchInjector>(window);
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
        live = std::make_shared<LivePlayerViewController>();
        presenter->present(live, false);
        window->layoutIfNeeded();
        return live;
    }

    // The stream loads with a full window, the play head at the live edge, prerolls and buffers;
    // the engine's seek to the start position lands.
    void becomeLiveReady()
    {
        settle();
        ASSERT_TRUE(playback()) << "the engine made no player";
        playback()->setSeekableTimeRanges({{0, 10800}});
        playback()->setCurrentTime(10800);
        playback()->becomeReady();
        playback()->completePrerolls();
        settle();
        playback()->setLoadedTimeRanges({{10790, 60}});
        playback()->setLikelyToKeepUp(true);
        settle();
        if (playback()->hasPendingSeek())
            playback()->completeSeek();
        settle();
    }

    // Half-hour programmes: six in the window, the last of them on air, and the next one. The
    // strip is wider than the screen and opens at its end, on the programme on air ("P5").
    std::shared_ptr<LivePlayerViewController> openLiveOnHalfHourGuide()
    {
        QJsonArray day;
        for (int i = 0; i < 7; ++i)
            day.append(scheduled(QStringLiteral("P%1").arg(i), -170 * 60 + i * 1800, 1800));
        answerChannel(day);
        openLivePlayer();
        becomeLiveReady();
        return live;
    }

    // A tap on the picture if the controls are hidden: whether they show.
    bool showControls()
    {
        if (live->controllerView()->isHidden()) {
            input->tap(QPointF(live->view()->bounds().width() / 2, 200));
            loop.advance(0.2);
        }
        return !live->controllerView()->isHidden();
    }

    std::shared_ptr<LivePlayerCollectionViewCell> tile(int item) const
    {
        auto strip = live->outlets().liveCollectionView.lock();
        return std::dynamic_pointer_cast<LivePlayerCollectionViewCell>(
            strip->cellForItemAtIndexPath(platform::ui::IndexPath(0, item)));
    }

    static std::vector<std::shared_ptr<CustomAlertView>> dialogsOf(const std::shared_ptr<LivePlayerViewController>& screen)
    {
        std::vector<std::shared_ptr<CustomAlertView>> found;
        for (const auto& view : screen->view()->subviews())
            if (auto dialog = std::dynamic_pointer_cast<CustomAlertView>(view))
                found.push_back(dialog);
        return found;
    }

    QStringList liveEvents() const
    {
        QStringList events;
        for (const QString& line : recorded->events())
            if (line.startsWith("Live-TV|"))
                events << line;
        return events;
    }

    std::unique_ptr<RecordedAnalytics> recorded;
    std::shared_ptr<LivePlayerViewController> live;
};
