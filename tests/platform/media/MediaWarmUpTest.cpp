#include <gtest/gtest.h>

#include "TestLoop.h"
#include "TestStreams.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/MediaFrameworkPreload.h"
#include "platform/media/MediaFrameworkWarmUp.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoOutput.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <chrono>
#include <functional>
#include <thread>

#include <dlfcn.h>

using namespace platform;
using namespace platform::media;

// Qt's table of hooks for debugging tools (qhooks_p.h): its fourth entry, when set, is called
// with every QObject being made.
extern quintptr qtHookData[];

namespace {

constexpr int addQObjectHook = 3;
std::thread::id mainThread;
std::atomic<int> objectsMadeOffTheMainThread { 0 };

void noteQObject(QObject*)
{
    if (std::this_thread::get_id() != mainThread)
        ++objectsMadeOffTheMainThread;
}

// Counts the QObjects made on other threads than this one while it lives.
class QObjectsOffTheMainThread {
public:
    QObjectsOffTheMainThread()
    {
        mainThread = std::this_thread::get_id();
        objectsMadeOffTheMainThread = 0;
        previous_ = qtHookData[addQObjectHook];
        qtHookData[addQObjectHook] = reinterpret_cast<quintptr>(&noteQObject);
    }
    ~QObjectsOffTheMainThread() { qtHookData[addQObjectHook] = previous_; }
    int count() const { return objectsMadeOffTheMainThread; }

private:
    quintptr previous_;
};

QString qtGStreamerIntegrationLibrary()
{
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QString path = folder + QStringLiteral("/multimedia/libgstreamermediaplugin.so");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool isInMemory(const QString& library)
{
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

bool plugInLoaded(GstPluginFeature* feature)
{
    GstPlugin* plugIn = gst_plugin_feature_get_plugin(feature);
    const bool loaded = plugIn && gst_plugin_is_loaded(plugIn);
    if (plugIn)
        gst_object_unref(plugIn);
    return loaded;
}

// Polls `done` every few ms for at most `timeoutMs` (a thread of the code under test decides it).
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Steps that note their names, gated by two switches the test turns.
struct Gates {
    bool backgroundEnded = false;
    bool screenQuiet = false;
    std::vector<QString> ran;

    std::shared_ptr<MediaFrameworkWarmUp> start(MediaFrameworkWarmUp::Timing timing = {})
    {
        std::vector<MediaFrameworkWarmUp::Step> steps;
        for (const char* name : {"devices", "integration", "player"})
            steps.push_back({QString::fromLatin1(name), [this, name] { ran.push_back(QString::fromLatin1(name)); },
                             [this] { return backgroundEnded; }});
        return MediaFrameworkWarmUp::start(std::move(steps), [this] { return screenQuiet; }, timing);
    }
};

} // namespace

// Looks every 1/8 s: whole numbers of looks on the virtual clock, with no rounding at the edges.
constexpr double look = 0.125;

TEST(MediaFrameworkWarmUpTest, MainThreadStepsWaitForTheBackgroundPartAndAQuietScreenAndRunOnePerLook)
{
    TestLoop loop;
    Gates gates;
    std::weak_ptr<MediaFrameworkWarmUp> warmUp = gates.start({look, 10});

    // A quiet screen, but the part off the main thread still runs: nothing.
    gates.screenQuiet = true;
    loop.advance(8 * look);
    EXPECT_TRUE(gates.ran.empty());

    // That part ended, but something moves (the start's animations): nothing.
    gates.backgroundEnded = true;
    gates.screenQuiet = false;
    loop.advance(8 * look);
    EXPECT_TRUE(gates.ran.empty());

    // Quiet at one look is not enough (a pause between two animations): two looks in a row.
    gates.screenQuiet = true;
    loop.advance(look);
    EXPECT_TRUE(gates.ran.empty());
    loop.advance(look);
    EXPECT_EQ(gates.ran, (std::vector<QString>{"devices"}));
    loop.advance(look);
    EXPECT_EQ(gates.ran, (std::vector<QString>{"devices", "integration"}));

    // Something moves again: the last step waits for the next quiet moment.
    gates.screenQuiet = false;
    loop.advance(8 * look);
    EXPECT_EQ(gates.ran.size(), 2u);
    gates.screenQuiet = true;
    loop.advance(2 * look);
    EXPECT_EQ(gates.ran, (std::vector<QString>{"devices", "integration", "player"}));

    // Done: the loop lets it go, and nothing runs twice.
    loop.advance(8 * look);
    EXPECT_EQ(gates.ran.size(), 3u);
    EXPECT_TRUE(warmUp.expired());
}

TEST(MediaFrameworkWarmUpTest, PastItsDeadlineTheStepsNoLongerWaitForTheScreenButStillForTheBackgroundPart)
{
    TestLoop loop;
    Gates gates;
    const auto warmUp = gates.start({look, 5});

    // Something moves all the time, and the part off the main thread outlasts the deadline.
    loop.advance(48 * look);
    EXPECT_TRUE(gates.ran.empty());

    gates.backgroundEnded = true;
    loop.advance(look);
    EXPECT_EQ(gates.ran.size(), 1u) << "one short step per look, even so";
    loop.advance(2 * look);
    EXPECT_EQ(gates.ran.size(), 3u);
    EXPECT_TRUE(warmUp->isFinished());
}

TEST(MediaFrameworkWarmUpTest, ACancelledWarmUpRunsNoMoreSteps)
{
    TestLoop loop;
    Gates gates;
    gates.backgroundEnded = gates.screenQuiet = true;
    const auto warmUp = gates.start({look, 10});
    loop.advance(2 * look);
    ASSERT_EQ(gates.ran.size(), 1u);
    warmUp->cancel();
    loop.advance(8 * look);
    EXPECT_EQ(gates.ran.size(), 1u);
    EXPECT_FALSE(warmUp->isFinished());
}

TEST(MediaFrameworkWarmUpTest, EachStepWaitsForWhatItNeedsAndAStepThatNeedsNothingOnlyForTheQuiet)
{
    TestLoop loop;
    bool threadWaiting = false;
    std::vector<QString> ran;
    auto note = [&ran](const char* name) { return [&ran, name] { ran.push_back(QString::fromLatin1(name)); }; };
    const auto warmUp = MediaFrameworkWarmUp::start(
        {{QStringLiteral("signal"), note("signal"), [&] { return threadWaiting; }},
         {QStringLiteral("any time"), note("any time"), {}},
         {QStringLiteral("after the signal"), note("after the signal"), [&] { return threadWaiting; }}},
        [] { return true; }, {look, 10});

    loop.advance(8 * look);
    EXPECT_TRUE(ran.empty()) << "the first step waits, and the rest stay in order behind it";
    threadWaiting = true;
    loop.advance(3 * look);
    EXPECT_EQ(ran, (std::vector<QString>{"signal", "any time", "after the signal"}));
    EXPECT_TRUE(warmUp->isFinished());
}

// Files of this process's memory whose path holds `part`.
bool mapsFileWith(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

TEST(MediaFrameworkPreloadTest, TheHeavyPartIsDoneOnAThreadOfItsOwnWithoutMakingAQtObject)
{
    const QString qtIntegration = qtGStreamerIntegrationLibrary();
    if (qtIntegration.isEmpty())
        GTEST_SKIP() << "Qt Multimedia's GStreamer plug-in is not installed here";
    if (isInMemory(qtIntegration))
        GTEST_SKIP() << "an earlier test of this process started Qt's media integration";
    // A GPU driver or a shader compiler is never what the first programme needs.
    const bool gpuDriverMappedBefore = mapsFileWith("libLLVM") || mapsFileWith("libvulkan_") || mapsFileWith("libgstvulkan");

    MediaFrameworkPreload preload;
    // Nothing started: nothing to wait for.
    EXPECT_FALSE(preload.hasEnded());
    EXPECT_TRUE(preload.waitUntilEnded(0));
    {
        QObjectsOffTheMainThread watch;
        preload.start();
        preload.start();
        // GStreamer starts, and the libraries wait until they are asked for (while something
        // moves on screen, a library loading would stall the frames).
        ASSERT_TRUE(waitUntil([&] { return preload.isWaitingToLoadLibraries(); }, 60000));
        EXPECT_FALSE(preload.waitUntilEnded(200));
        EXPECT_FALSE(isInMemory(qtIntegration));
        preload.loadLibraries();
        EXPECT_FALSE(preload.isWaitingToLoadLibraries());
        ASSERT_TRUE(preload.waitUntilEnded(60000));
        EXPECT_EQ(watch.count(), 0) << "Qt objects belong to the thread that makes them";
    }
    EXPECT_TRUE(preload.hasEnded());
    const auto report = preload.report();
    ASSERT_TRUE(report.failure.empty()) << report.failure;
    EXPECT_TRUE(report.missingPlugIns.empty());

    // Qt's integration library is in memory before any media object was made.
    EXPECT_TRUE(report.qtIntegrationLoaded);
    EXPECT_TRUE(isInMemory(qtIntegration));

    // What the pipeline of an HLS programme (H.264 and AAC in MPEG-TS) is made of.
    for (const char* name : {"uridecodebin", "decodebin", "typefind", "souphttpsrc", "hlsdemux", "tsdemux", "h264parse",
                             "aacparse", "avdec_h264", "avdec_aac", "multiqueue", "queue", "videoconvert",
                             "audioconvert", "audioresample", "volume", "autoaudiosink"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory) {
            ADD_FAILURE() << name << " is not installed here (scripts/setup installs it)";
            continue;
        }
        EXPECT_TRUE(plugInLoaded(GST_PLUGIN_FEATURE(factory))) << name << " was not loaded ahead";
        gst_object_unref(factory);
    }
    // The sound outputs' providers are started once, and no other: the app draws its pictures
    // itself, and the others bring GPU drivers and their compiler into memory.
    GList* providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList* item = providers; item; item = item->next) {
        auto* feature = GST_PLUGIN_FEATURE(item->data);
        if (gst_device_provider_factory_has_classes(GST_DEVICE_PROVIDER_FACTORY(item->data), "Audio/Sink"))
            EXPECT_TRUE(plugInLoaded(feature)) << gst_plugin_feature_get_name(feature) << " was not loaded ahead";
    }
    gst_plugin_feature_list_free(providers);
    if (!gpuDriverMappedBefore) {
        EXPECT_FALSE(mapsFileWith("libLLVM")) << "a shader compiler was mapped";
        EXPECT_FALSE(mapsFileWith("libvulkan_")) << "a GPU driver was mapped";
        EXPECT_FALSE(mapsFileWith("libgstvulkan")) << "the GPU's device provider was started";
    }
}

// The thread holds what it uses: its owner may go first (a bounded wait at the end of the
// process ran out), and the thread still ends without touching anything freed (the sanitized
// build reports any such touch), then lets its state go.
TEST(MediaFrameworkPreloadTest, TheThreadEndsSafelyAfterItsOwnerIsGone)
{
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool entered = false, open = false;
    };
    auto gate = std::make_shared<Gate>();
    auto librariesLoaded = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<Gate> heldByTheThread = gate;
    auto preload = std::make_unique<MediaFrameworkPreload>(MediaFrameworkPreload::Work {
        [gate] {
            std::unique_lock lock(gate->mutex);
            gate->entered = true;
            gate->opened.notify_all();
            gate->opened.wait(lock, [&] { return gate->open; });
            return std::string();
        },
        [librariesLoaded](MediaFrameworkPreload::Report&) { *librariesLoaded = true; },
    });
    preload->start();
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->opened.wait_for(lock, std::chrono::seconds(60), [&] { return gate->entered; }));
    }
    // The owner goes while the framework starts; then the start ends.
    preload.reset();
    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
        gate->opened.notify_all();
    }
    gate.reset();
    ASSERT_TRUE(waitUntil([&] { return heldByTheThread.expired(); }, 60000)) << "the thread ended and let its state go";
    EXPECT_FALSE(*librariesLoaded) << "an owner that goes lets the libraries go";
}

// The process ends while the thread waits for the libraries to be asked for: it ends, whatever
// the thread was doing (a test failing in that window fails rather than hangs at its exit).
TEST(MediaFrameworkPreloadDeathTest, AnExitWhileTheThreadWaitsEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MediaFrameworkPreload::shared().start();
            if (!waitUntil([] { return MediaFrameworkPreload::shared().isWaitingToLoadLibraries(); }, 60000))
                std::_Exit(2);
            std::exit(7);  // static objects destroyed, the thread still waiting
        },
        testing::ExitedWithCode(7), "");
}

// The process ends while the thread waits to load the libraries: it ends at once, loading nothing.
TEST(MediaFrameworkPreloadDeathTest, LibrariesSkippedAsTheProcessEndsAreNotLoaded)
{
    const QString qtIntegration = qtGStreamerIntegrationLibrary();
    if (qtIntegration.isEmpty())
        GTEST_SKIP() << "Qt Multimedia's GStreamer plug-in is not installed here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MediaFrameworkPreload preload;
            preload.start();
            if (!waitUntil([&] { return preload.isWaitingToLoadLibraries(); }, 60000))
                std::_Exit(2);
            preload.skipLibraries();
            if (!preload.waitUntilEnded(5000))
                std::_Exit(3);
            std::_Exit(isInMemory(qtIntegration) ? 4 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// A programme opened at once, while the warm-up's thread still runs and before its steps: it
// plays, and so does the next one once the warm-up has finished.
class MediaWarmUpWhilePlayingTest : public StreamServerTest {
protected:
    std::shared_ptr<Player> play(std::shared_ptr<PlayerItem>* item)
    {
        *item = std::make_shared<PlayerItem>(Asset::make(url("/hls/demo-birthday-song/0/master.m3u8")));
        auto player = std::make_shared<Player>(*item);
        player->setMuted(true);
        player->play();
        return player;
    }
};

TEST_F(MediaWarmUpWhilePlayingTest, AProgrammeOpenedWhileTheWarmUpRunsPlaysAndSoDoesTheNext)
{
    ASSERT_TRUE(MediaBackends::isDefault());
    const auto warmUp = MediaBackends::warmUp([] { return true; });
    ASSERT_TRUE(warmUp);
    EXPECT_FALSE(MediaBackends::warmUp([] { return true; })) << "once per process";

    std::shared_ptr<PlayerItem> item;
    auto player = play(&item);
    ASSERT_TRUE(waitFor([&] { return item->status() != PlayerItem::Status::Unknown; }, 30));
    ASSERT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << item->error().description().toStdString();
    ASSERT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() > 0; }, 15));

    ASSERT_TRUE(waitFor([&] { return warmUp->isFinished(); }, 60)) << warmUp->stepsRun() << " steps run";
    const auto framesThen = player->videoOutput()->frameCount();
    EXPECT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() > framesThen; }, 10)) << "the picture stood still";

    player.reset();
    item.reset();
    player = play(&item);
    ASSERT_TRUE(waitFor([&] { return player->videoOutput()->frameCount() > 0; }, 15));
    player.reset();
    EXPECT_TRUE(MediaBackends::endWarmUpThread(0));
}
