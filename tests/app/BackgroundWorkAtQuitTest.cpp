// The background work at a quit: reads are let go, writes to disk are waited for, a wait that
// runs out says in the log what it cut, and a write asked for after the wait is logged, unrun.

#include "HeldRequestServer.h"
#include "LogCapture.h"
#include "TestLoop.h"
#include "model/QtPrinters.h"  // readable Qt values in failure messages

#include "app/BackgroundWorkAtQuit.h"
#include "model/Program.h"
#include "network/ImageCacheFileName.h"
#include "network/ImageCacheFiles.h"
#include "network/ImageFetcher.h"
#include "network/JsonCache.h"
#include "network/JsonCacheFiles.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/Files.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/ScriptedMedia.h"
#include "player/StreamQuality.h"
#include "player/ZULPlayer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <future>

using platform::BackgroundQueue;
using platform::Files;

namespace {

// Holds background work until opened; opens at the latest when it goes.
class Gate {
public:
    ~Gate() { open(); }
    void open()
    {
        if (!opened_.exchange(true))
            promise_.set_value();
    }
    std::shared_future<void> opening() const { return opening_; }

private:
    std::promise<void> promise_;
    std::shared_future<void> opening_ = promise_.get_future().share();
    std::atomic<bool> opened_ { false };
};

// Reads that keep every thread of their pool busy, with more queued behind them, until the
// gate opens: a write must not wait for them.
void holdEveryReadThread(const Gate& gate)
{
    for (int i = 0; i < 256; ++i)
        BackgroundQueue::run([opening = gate.opening()] { opening.wait(); });
}

// A quit's wait leaves the queue taking no writes; the tests go on after it.
class BackgroundWorkAtQuit : public ::testing::Test {
protected:
    void TearDown() override
    {
        ASSERT_TRUE(BackgroundQueue::waitForIdle());
        BackgroundQueue::takeWritesAgainForTests();
    }
};

// A read under way (a picture being decoded) that queues its write once the gate opens.
void readThatWritesOnceOpened(const Gate& gate, const QString& writeName, std::atomic<bool>& written)
{
    BackgroundQueue::run([opening = gate.opening(), writeName, &written] {
        opening.wait();
        BackgroundQueue::write(writeName, [&written] { written = true; });
    });
}

} // namespace

TEST_F(BackgroundWorkAtQuit, TheCachesWritesReachTheDiskWhileEveryReadIsHeld)
{
    struct Case {
        const char* name;
        std::function<void()> askForTheWrite;
        std::function<bool()> isOnDisk;
    };
    JsonCache jsonCache;
    const QString jsonCacheFile = JsonCacheFiles::documentsFilePath(JsonCacheFiles::jsonCacheFileName);
    ImageFetcher& images = ImageFetcher::sharedFetcher();
    const QString imageIndexFile = ImageCacheFileName::pathInsideFolder(Files::applicationSupportPath(),
                                                                        ImageCacheFiles::indexFileName).value_or(QString());
    for (const QString& path : { jsonCacheFile, imageIndexFile }) {
        if (Files::exists(path))
            Files::removeFile(path);
    }
    jsonCache.loadJSONCache();
    jsonCache.loadJSONUsageCache();
    images.reloadCache();

    for (const Case& c : {
             Case { "the JSON cache",
                    [&] {
                        jsonCache.storeValue("barn", QJsonArray { QJsonObject { { "programId", "p1" } } },
                                             JsonCache::RecencyMove::usedProgram);
                        jsonCache.cleanAndWriteJsonCacheToDisk();
                    },
                    [&] {
                        const auto text = Files::readFile(jsonCacheFile);
                        return text && QJsonDocument::fromJson(*text).object().contains("barn");
                    } },
             Case { "the image cache's clean-up", [&] { images.cleanAndWriteCacheToDisk(); },
                    [&] { return Files::exists(imageIndexFile); } },
         }) {
        SCOPED_TRACE(c.name);
        Gate reads;
        holdEveryReadThread(reads);
        c.askForTheWrite();
        EXPECT_EQ(finishBackgroundWorkAtQuit().cut, QStringList());
        EXPECT_TRUE(c.isOnDisk());
        BackgroundQueue::takeWritesAgainForTests();
    }
}

TEST_F(BackgroundWorkAtQuit, AWriteUnderWayIsWaitedFor)
{
    LogCapture log;
    std::atomic<bool> writing { false };
    std::atomic<bool> written { false };
    BackgroundQueue::write("slow write", [&] {
        writing = true;
        QThread::msleep(100);
        written = true;
    });
    while (!writing)
        QThread::yieldCurrentThread();

    EXPECT_EQ(finishBackgroundWorkAtQuit().cut, QStringList());
    EXPECT_TRUE(written);
    EXPECT_EQ(log.messages("pobbo.app.quit"), QStringList());
}

// The wait ends in time; a read under way then queues its write: nothing was cut, and the write
// is named in the log as asked after the wait, and never run.
TEST_F(BackgroundWorkAtQuit, AWriteAskedRightAfterAWaitDoneInTimeIsLoggedAndNotRun)
{
    LogCapture log;
    Gate read;
    std::atomic<bool> written { false };
    readThatWritesOnceOpened(read, "image cache picture p1 at width 300", written);

    const auto writes = finishBackgroundWorkAtQuit();
    read.open();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());

    EXPECT_EQ(writes.cut, QStringList());
    EXPECT_FALSE(written);
    EXPECT_EQ(log.messages("pobbo.app.quit"),
              QStringList { "not started, asked after the quit's wait for writes: image cache picture p1 at width 300" });
}

// The wait runs out: the log gives the time it lasted and names what was unfinished then; a write
// a read asks for after it is not among them, and is logged on its own and never run.
TEST_F(BackgroundWorkAtQuit, AWaitThatRunsOutLogsTheNameOfEveryWriteItCut)
{
    LogCapture log;
    Gate writes;
    Gate read;
    const QStringList names { "JSON cache", "image cache picture p1 at width 300", "now-playing artwork a.png" };
    for (const QString& name : names)
        BackgroundQueue::write(name, [opening = writes.opening()] { opening.wait(); });
    std::atomic<bool> lateWritten { false };
    readThatWritesOnceOpened(read, "image cache picture p2 at width 300", lateWritten);

    const auto result = finishBackgroundWorkAtQuit(50);
    read.open();
    writes.open();
    ASSERT_TRUE(BackgroundQueue::waitForIdle());

    EXPECT_EQ(result.cut, names);  // under way or still queued, in the order they were asked for
    EXPECT_GE(result.waitedMs, 50);
    EXPECT_FALSE(lateWritten);
    const QStringList lines = log.messages("pobbo.app.quit");
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QString("the quit's wait for writes ran out after %1 ms; cut: %2").arg(result.waitedMs).arg(names.join(", ")));
    EXPECT_EQ(lines[1], "not started, asked after the quit's wait for writes: image cache picture p2 at width 300");
}

namespace {

const QByteArray kMasterPlaylist = "#EXTM3U\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=600000,CODECS=\"avc1.4d401f,mp4a.40.2\"\n"
                                   "600/index.m3u8\n"
                                   "#EXT-X-STREAM-INF:BANDWIDTH=1400000,CODECS=\"avc1.640028,mp4a.40.2\"\n"
                                   "1400/index.m3u8\n";

// A play at the lowest quality against a media server that holds the master playlist.
class QuitDuringAPinnedLoad : public BackgroundWorkAtQuit {
protected:
    void SetUp() override
    {
        BackgroundWorkAtQuit::SetUp();
        ASSERT_TRUE(server.listen());
        platform::UserDefaults::standard().setInteger(StreamQuality::Lowest, StreamQuality::defaultsKey);
    }
    void TearDown() override
    {
        server.answerAll(kMasterPlaylist, "application/vnd.apple.mpegurl");
        TestLoop::processEventsUntil([] { return BackgroundQueue::waitForIdle(0); });
        engine.resetForTests();
        platform::UserDefaults::standard().removeObjectForKey(StreamQuality::defaultsKey);
        BackgroundWorkAtQuit::TearDown();
    }
    void play()
    {
        auto program = std::make_shared<Program>();
        program->setProgramId(QStringLiteral("MSUI22009614"));
        program->setDuration(600000);
        program->setMediaUrl(server.url("/streams/msui22009614/master.m3u8").toString());
        engine.setGlobalStartTime(0);
        engine.setUpWithProgram(program, [] {}, [](const platform::media::Error&) {});
    }
    static QStringList requestedAssets() { return platform::media::ScriptedMedia::instance().requestedAssets(); }

    HeldRequestServer server;
    platform::media::ScriptedMedia::Installation media;
    ZULPlayer& engine = ZULPlayer::sharedPlayer();
};

} // namespace

// The fetch gives up after its own limit (3 s), inside the quit's wait for writes (5 s): a quit
// that waited for it would find the stream loaded unpinned once the fetch gave up. With no write
// to wait for, the quit is over in well under a second, however busy the machine: far from the
// fetch's 3 s.
TEST_F(QuitDuringAPinnedLoad, TheQuitDoesNotWaitForTheHeldPlaylist)
{
    play();
    ASSERT_TRUE(TestLoop::processEventsUntil([&] { return server.heldCount() == 1; }));

    QElapsedTimer quit;
    quit.start();
    EXPECT_EQ(finishBackgroundWorkAtQuit().cut, QStringList());
    EXPECT_LT(quit.elapsed(), 1000);

    // Back with the request still held: the fetch has not given up...
    QCoreApplication::processEvents();
    EXPECT_EQ(requestedAssets(), QStringList());
    EXPECT_EQ(server.heldCount(), 1);
    // ...and, answered now, pins the stream as ever.
    server.answerAll(kMasterPlaylist, "application/vnd.apple.mpegurl");
    ASSERT_TRUE(TestLoop::processEventsUntil([] { return !requestedAssets().isEmpty(); }));
    EXPECT_TRUE(requestedAssets().last().endsWith("master.m3u8?b=600-600&__a__=off")) << requestedAssets().last().toStdString();
}
