#include <gtest/gtest.h>

#include "platform/core/MainLoop.h"
#include "platform/core/MonotonicClock.h"
#include "platform/core/UserDefaults.h"
#include "model/Program.h"
#include "platform/media/ScriptedMedia.h"
#include "player/StreamQuality.h"
#include "player/ZULPlayer.h"
#include "support/CatalogueServerFixture.h"
#include "support/LogCapture.h"

#include <QRegularExpression>
#include <QTcpServer>

#include <chrono>
#include <future>

using catalogue::Answer;
using platform::media::HlsVariant;

namespace {

const QString kMasterPath = QStringLiteral("/streams/msui22009614/master.m3u8");

// The example of the quality choice: two video variants and an audio-only one.
const QByteArray kMasterPlaylist = "#EXTM3U\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=600000,CODECS=\"avc1.4d401f,mp4a.40.2\"\n"
                                   "600/index.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=1400000,CODECS=\"avc1.640028,mp4a.40.2\"\n"
                                   "1400/index.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\n"
                                   "audio/index.m3u8\n";

Answer playlist(const QByteArray& text)
{
    return Answer::text(text, "application/vnd.apple.mpegurl");
}

HlsVariant variant(qint64 bandwidth, const QString& codecs, const QString& uri = QStringLiteral("v/index.m3u8"))
{
    HlsVariant v;
    v.bandwidth = bandwidth;
    v.codecs = codecs.isEmpty() ? QStringList() : codecs.split(',');
    v.uri = QUrl(uri);
    return v;
}

// The master playlists come from the loopback server, which answers on this (the main)
// thread. A pinned load blocks the thread that calls it, so these tests call it from a
// thread of their own and keep the main loop running meanwhile, as the engine's live
// recovery does.
class StreamQualityTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        server.setCannedAnswer("GET", kMasterPath, playlist(kMasterPlaylist));
        platform::UserDefaults::standard().removeObjectForKey(StreamQuality::defaultsKey);
    }
    void TearDown() override
    {
        StreamQuality::setPlaylistFetchTimeoutForTests(0);
        platform::UserDefaults::standard().removeObjectForKey(StreamQuality::defaultsKey);
        CatalogueServerTest::TearDown();
    }

    QUrl master(const QString& query = {}) const
    {
        return url(query.isEmpty() ? kMasterPath : kMasterPath + '?' + query);
    }

    static QUrl onOtherThread(const std::function<QUrl()>& work)
    {
        auto result = std::async(std::launch::async, work);
        EXPECT_TRUE(waitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15));
        return result.get();
    }
    static QUrl pinned(qlonglong quality, const QUrl& url)
    {
        return onOtherThread([=] { return StreamQuality::assetURLForQuality(quality, url); });
    }
};

TEST_F(StreamQualityTest, AutomaticQualityReturnsTheVeryURLWithoutARequest)
{
    const QUrl given = master("cc1=name&b=300-900");
    EXPECT_EQ(StreamQuality::assetURLForQuality(StreamQuality::Automatic, given), given);
    EXPECT_EQ(StreamQuality::assetURLForDefaultQuality(given), given);  // absent reads as automatic
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(StreamQualityTest, APinnedQualityRewritesTheURLWithTheChosenVariantsRate)
{
    struct Case {
        qlonglong quality;
        QString query;
        QString expectedEnd;
    };
    for (const Case& c : { Case { StreamQuality::Highest, "cc1=name&b=300-900", "master.m3u8?cc1=name&b=1400-1400&__a__=off" },
                           Case { StreamQuality::Lowest, "cc1=name&b=300-900", "master.m3u8?cc1=name&b=600-600&__a__=off" },
                           Case { StreamQuality::Highest, "", "master.m3u8?b=1400-1400&__a__=off" },
                           Case { 7, "", "master.m3u8?b=1400-1400&__a__=off" },  // any other value: highest
                           Case { StreamQuality::Lowest, "__a__=off&sub=1&__b__=2&b", "master.m3u8?sub=1&b=600-600&__a__=off" } }) {
        SCOPED_TRACE(QStringLiteral("quality %1, query \"%2\"").arg(c.quality).arg(c.query).toStdString());
        const QUrl result = pinned(c.quality, master(c.query));
        EXPECT_TRUE(result.toString().endsWith(c.expectedEnd)) << result.toString().toStdString();
        EXPECT_TRUE(result.toString().startsWith(url(kMasterPath).toString()));
    }
    EXPECT_EQ(server.requestsTo(kMasterPath).size(), 5);
}

TEST_F(StreamQualityTest, TheStoredQualityIsReadAfreshForEveryLoad)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(StreamQuality::Lowest, StreamQuality::defaultsKey);
    EXPECT_TRUE(onOtherThread([&] { return StreamQuality::assetURLForDefaultQuality(master()); })
                    .toString()
                    .endsWith("?b=600-600&__a__=off"));
    defaults.setInteger(StreamQuality::Highest, StreamQuality::defaultsKey);
    EXPECT_TRUE(onOtherThread([&] { return StreamQuality::assetURLForDefaultQuality(master()); })
                    .toString()
                    .endsWith("?b=1400-1400&__a__=off"));
    defaults.setInteger(StreamQuality::Automatic, StreamQuality::defaultsKey);
    EXPECT_EQ(StreamQuality::assetURLForDefaultQuality(master()), master());
    EXPECT_EQ(server.requestsTo(kMasterPath).size(), 2);
}

// Without a usable variant the stream plays as the catalogue gave it.
TEST_F(StreamQualityTest, WithoutAUsableVariantTheURLComesBackUnchanged)
{
    struct Case {
        const char* name;
        Answer answer;
    };
    const QByteArray audioOnly = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\naudio/index.m3u8\n";
    const QByteArray upperCaseCodec = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=600000,CODECS=\"AVC1.4d401f\"\nv.m3u8\n";
    const QByteArray noCodecs = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=600000\nv.m3u8\n";
    const QByteArray damaged = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=600000,CODECS=\"avc1.4d401f\n";
    for (const Case& c : { Case { "not found", Answer::notFound(kMasterPath) },
                           Case { "server error", Answer::text("oops", "text/plain", 500) },
                           Case { "not a playlist", Answer::text("<html></html>", "text/html") },
                           Case { "damaged", playlist(damaged) },
                           Case { "empty", playlist("") },
                           Case { "audio only", playlist(audioOnly) },
                           Case { "codec case differs", playlist(upperCaseCodec) },
                           Case { "no codecs", playlist(noCodecs) } }) {
        SCOPED_TRACE(c.name);
        server.setCannedAnswer("GET", kMasterPath, c.answer);
        const QUrl given = master("cc1=name&b=300-900");
        EXPECT_EQ(pinned(StreamQuality::Highest, given), given);
    }

    // Nothing listening, or an address that cannot be fetched at all.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/master.m3u8?x=1").arg(closed.serverPort()));
    closed.close();
    for (const QUrl& given : { refused, QUrl("file:///etc/passwd"), QUrl("master.m3u8"), QUrl() })
        EXPECT_EQ(pinned(StreamQuality::Lowest, given), given);
}

// The fetch waits on a thread of its own and never turns the main loop: here the server, which
// answers on the main thread, cannot answer in time, and work posted to the main thread does
// not run during the call.
TEST_F(StreamQualityTest, OnTheMainThreadASlowPlaylistFallsBackWithinTheTimeLimit)
{
    StreamQuality::setPlaylistFetchTimeoutForTests(0.3);
    bool postedWorkRan = false;
    platform::MainLoop::post([&] { postedWorkRan = true; });

    const QUrl given = master("cc1=name");
    EXPECT_EQ(StreamQuality::assetURLForQuality(StreamQuality::Highest, given), given);
    EXPECT_FALSE(postedWorkRan);
    EXPECT_TRUE(waitFor([&] { return postedWorkRan; }));
}

TEST(StreamQualityChoice, TheLowestOrHighestVideoVariantWins)
{
    const QList<HlsVariant> rates { variant(300000, "avc1.42e01e,mp4a.40.2"), variant(800000, "avc1.4d401f"),
                                    variant(2000000, "avc1.640028,mp4a.40.2") };
    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Lowest, rates), 300000);
    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Highest, rates), 2000000);

    // Only variants with a URI and "avc1" (exactly so) in their codecs count.
    const QList<HlsVariant> mixed { variant(64000, "mp4a.40.2"), variant(100000, ""), variant(150000, "AVC1.42e01e"),
                                    variant(200000, "avc1.42e01e", ""), variant(500000, "mp4a.40.2,avc1.4d401f"),
                                    variant(500000, "avc1.4d401f"), variant(9000000, "hvc1.2.4.L123") };
    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Lowest, mixed), 500000);
    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Highest, mixed), 500000);

    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Highest, {}), std::nullopt);
    EXPECT_EQ(StreamQuality::chosenBandwidth(StreamQuality::Lowest, { variant(64000, "mp4a.40.2") }), std::nullopt);
}

TEST(StreamQualityChoice, PinningReplacesAnEarlierPinningAndKeepsEveryOtherComponent)
{
    struct Case {
        QString given;
        qint64 kilobits;
        QString expected;
    };
    for (const Case& c : {
             Case { "https://m.example.net/a/master.m3u8", 600, "https://m.example.net/a/master.m3u8?b=600-600&__a__=off" },
             Case { "https://m.example.net/a/master.m3u8?cc1=name&b=300-900&__a__=off", 1400,
                    "https://m.example.net/a/master.m3u8?cc1=name&b=1400-1400&__a__=off" },
             Case { "https://m.example.net/a/master.m3u8?__b__=1&sub=1&bb=2&ab=3&b=1", 1499,
                    "https://m.example.net/a/master.m3u8?sub=1&bb=2&ab=3&b=1499-1499&__a__=off" },
             Case { "https://m.example.net/a/master.m3u8?t=a%26b#start", 300,
                    "https://m.example.net/a/master.m3u8?t=a%26b&b=300-300&__a__=off" },
         }) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(StreamQuality::pinnedURL(QUrl(c.given), c.kilobits).toString(QUrl::FullyEncoded), c.expected);
    }
    // The rate in kilobits is truncated: 1 499 999 bit/s gives 1499.
    EXPECT_EQ(StreamQuality::pinnedURL(QUrl("https://m.example.net/m.m3u8"), 1499999 / 1000).query(), "b=1499-1499&__a__=off");
}

TEST(StreamQualityExternalScreen, TheSameProgrammeContinuesOnlyWhileItPlaysThereWithAValidDuration)
{
    const QString programme = QStringLiteral("https://m.example.net/a/master.m3u8?cc1=name");
    const QUrl pinnedWithQuery(programme + "&b=1400-1400&__a__=off");
    const QUrl pinnedWithoutQuery(QStringLiteral("https://m.example.net/a/master.m3u8?b=1400-1400&__a__=off"));
    using Item = StreamQuality::PlayingItem;
    struct Case {
        const char* name;
        QString url;
        std::optional<Item> item;
        bool expected;
    };
    for (const Case& c : {
             Case { "pinned, on the external screen", programme, Item { pinnedWithQuery, true, false }, true },
             Case { "automatic, on the external screen", programme, Item { QUrl(programme), true, false }, true },
             Case { "external playback off", programme, Item { pinnedWithQuery, false, false }, false },
             Case { "invalid duration", programme, Item { pinnedWithQuery, true, true }, false },
             Case { "another programme", programme + "2", Item { pinnedWithQuery, true, false }, false },
             Case { "no item", programme, std::nullopt, false },
             // Its pinning follows "?", not "&", so nothing is cut and it never matches.
             Case { "pinned without a query", "https://m.example.net/a/master.m3u8", Item { pinnedWithoutQuery, true, false },
                    false },
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamQuality::isContinuingSameProgramOnExternalScreen(c.url, c.item), c.expected);
    }
}

// The engine with a pinned quality: the playlist is read off the main thread (the server here
// answers on the main thread, so a fetch that blocked it would run into its deadline and play
// the stream unpinned), and an answer for a load that was outrun is dropped.
class PinnedEngineLoad : public StreamQualityTest {
protected:
    void TearDown() override
    {
        engine.resetForTests();
        StreamQualityTest::TearDown();
    }
    void load(const QString& query)
    {
        auto program = std::make_shared<Program>();
        program->setProgramId(QStringLiteral("MSUI22009614"));
        program->setDuration(600000);
        program->setMediaUrl(master(query).toString());
        engine.setGlobalStartTime(0);
        engine.setUpWithProgram(program, [] {}, [](const platform::media::Error&) {});
    }
    static QStringList requestedAssets() { return platform::media::ScriptedMedia::instance().requestedAssets(); }

    platform::media::ScriptedMedia::Installation media;
    ZULPlayer& engine = ZULPlayer::sharedPlayer();
};

TEST_F(PinnedEngineLoad, ThePlaylistIsReadOffTheMainThreadAndAnOutrunLoadIsDropped)
{
    platform::UserDefaults::standard().setInteger(StreamQuality::Lowest, StreamQuality::defaultsKey);
    load(QStringLiteral("first=1"));
    EXPECT_TRUE(requestedAssets().isEmpty());  // nothing loads before the playlist is read
    ASSERT_TRUE(waitFor([&] { return !requestedAssets().isEmpty(); }, 10));
    EXPECT_TRUE(requestedAssets().last().endsWith("master.m3u8?first=1&b=600-600&__a__=off")) << requestedAssets().last().toStdString();

    // A second load before the first one's playlist arrives: only the second is loaded.
    engine.resetForTests();
    platform::media::ScriptedMedia::instance().install();
    load(QStringLiteral("outrun=1"));
    load(QStringLiteral("second=1"));
    ASSERT_TRUE(waitFor([&] { return server.requestsTo(kMasterPath).size() == 3 && !requestedAssets().isEmpty(); }, 10));
    waitFor([] { return false; }, 0.5);  // room for the outrun answer to arrive
    ASSERT_EQ(requestedAssets().size(), 1);
    EXPECT_TRUE(requestedAssets().first().contains("second=1&b=600-600")) << requestedAssets().first().toStdString();

    // Automatic loads at once, without a request.
    platform::UserDefaults::standard().setInteger(StreamQuality::Automatic, StreamQuality::defaultsKey);
    load(QStringLiteral("auto=1"));
    EXPECT_EQ(requestedAssets().last(), master("auto=1").toString());
    EXPECT_EQ(server.requestsTo(kMasterPath).size(), 3);
}

// The line the bench times a quit during a slow playlist read from: written as a pinned quality's
// read starts, on the clock the bench reads, and never for automatic quality, which reads nothing.
TEST_F(PinnedEngineLoad, OnlyAPinnedQualityLogsTheStartOfItsPlaylistRead)
{
    LogCapture log;

    platform::UserDefaults::standard().setInteger(StreamQuality::Automatic, StreamQuality::defaultsKey);
    load(QStringLiteral("auto=1"));
    ASSERT_EQ(requestedAssets().size(), 1);

    platform::UserDefaults::standard().setInteger(StreamQuality::Lowest, StreamQuality::defaultsKey);
    const double before = platform::monotonicMs();
    load(QStringLiteral("pinned=1"));
    ASSERT_TRUE(waitFor([&] { return requestedAssets().size() == 2; }, 10));
    const double after = platform::monotonicMs();

    const QStringList lines = log.messages("pobbo.player.quality");
    ASSERT_EQ(lines.size(), 1) << lines.join(" | ").toStdString();
    const QRegularExpressionMatch match =
        QRegularExpression("^reading the master playlist of a pinned quality at monotonic ([0-9]+\\.[0-9]) ms$").match(lines.first());
    ASSERT_TRUE(match.hasMatch()) << lines.first().toStdString();
    EXPECT_GE(match.captured(1).toDouble(), before - 0.1);
    EXPECT_LE(match.captured(1).toDouble(), after);
}

} // namespace
