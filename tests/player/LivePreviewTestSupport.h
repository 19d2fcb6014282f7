#pragma once

// The live preview against the loopback catalogue: the channel entry and the live stream's media
// element answered by a test's server, the scripted video backend resolving the stream.

#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "network/JsonCacheFiles.h"
#include "network/JsonFetcher.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/media/ScriptedMedia.h"
#include "player/LivePlayer.h"
#include "player/LivePlayerView.h"
#include "support/TestLoop.h"

#include "catalogue/CatalogueServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <utility>

namespace livepreviewtest {

inline const QString liveStreamUrl = QStringLiteral("http://127.0.0.1:1/hls/zulpobbo/0/master.m3u8");

// One programme of the channel's schedule, `startOffset` seconds from now, `length` seconds long.
inline QJsonObject scheduled(const QString& id, double startOffset, double length)
{
    const double startMs = (platform::MainLoop::nowSeconds() + startOffset) * 1000.0;
    return { { "programId", id }, { "title", id }, { "actualStart", startMs }, { "plannedStart", startMs },
             { "duration", length * 1000.0 } };
}

inline QJsonObject channelEntry(const QJsonArray& programEpg)
{
    return { { "channelId", "zulpobbo" }, { "mediaUrl", "zulpobbo" },
             { "epg", QJsonObject { { "programEpg", programEpg } } } };
}

// Points the catalogue client at `server` for the channel and the live media element (with a
// programme on air now) for its lifetime, and starts and ends with no shared preview. At its
// end it waits for the requests under way, so none outlives the server, and drops the channel
// entry the catalogue client cached, so that no later test is delivered it.
class LivePreviewService {
public:
    LivePreviewService(catalogue::CatalogueServer& server, TestLoop& loop)
        : server_(server), loop_(loop)
    {
        for (const char* key : { "catalogueBaseURL", "mediaElementBaseURL", "mediaElementApiKey" })
            saved_.append({ key, platform::Settings::instance().value(key) });
        platform::Settings::instance().setValue("catalogueBaseURL", server.url("/v1/").toString());
        platform::Settings::instance().setValue("mediaElementBaseURL", server.url("/mediaelement/").toString());
        platform::Settings::instance().setValue("mediaElementApiKey", "0123456789abcdef0123456789abcdef");
        answerChannel({ scheduled("Nå", -600, 3600) });
        answerStream();
        LivePlayerView::resetSharedForTests();
    }

    ~LivePreviewService()
    {
        LivePlayerView::resetSharedForTests();
        loop_.runUntil([] { return NetworkActivityIndicatorHandler::defaultIndicator().numberOfActivities() == 0; });
        loop_.drainPosted();
        JsonFetcher::resetSharedForTests();
        platform::BackgroundQueue::waitForIdle();
        for (const QString& name : { JsonCacheFiles::jsonCacheFileName, JsonCacheFiles::jsonCacheUsageFileName })
            QFile::remove(JsonCacheFiles::documentsFilePath(name));
        for (const auto& [key, value] : saved_)
            platform::Settings::instance().setValue(key, value);
    }

    void answerChannel(const QJsonArray& programEpg)
    {
        server_.setCannedAnswer("GET", "/v1/channels", catalogue::Answer::json(QJsonArray { channelEntry(programEpg) }));
    }

    void answerStream(int status = 200)
    {
        const QJsonObject element { { "mediaAssets", QJsonArray { QJsonObject { { "url", liveStreamUrl } } } },
                                    { "isLive", true } };
        server_.setCannedAnswer("GET", "/mediaelement/zulpobbo",
                                catalogue::Answer::json(status == 200 ? QJsonValue(element) : QJsonValue(), status));
    }

    int channelRequests() const { return int(server_.requestsTo("/v1/channels").size()); }
    int streamRequests() const { return int(server_.requestsTo("/mediaelement/zulpobbo").size()); }

    LivePreviewService(const LivePreviewService&) = delete;
    LivePreviewService& operator=(const LivePreviewService&) = delete;

private:
    catalogue::CatalogueServer& server_;
    TestLoop& loop_;
    QList<std::pair<QString, QString>> saved_;
};

// Runs the loop until the preview plays in `view` (the stream resolved by the scripted backend).
inline bool waitForPreview(TestLoop& loop, const LivePlayerView& view)
{
    return loop.runUntil([&] {
        loop.drainPosted();
        return view.isPlayerRunning();
    });
}

} // namespace livepreviewtest
