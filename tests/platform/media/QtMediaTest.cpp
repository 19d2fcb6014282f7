#include <gtest/gtest.h>

#include "platform/media/Asset.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/Player.h"
#include "platform/media/QtPlaybackBackend.h"
#include "platform/services/QtCamera.h"
#include "platform/services/SystemSound.h"

#include <gst/gst.h>

#include <QMediaPlayer>
#include <QUrl>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>

using namespace platform;

namespace {

// A device provider that lists nothing but video outputs, as a GPU's does; it notes whether any
// device monitor ever started or probed it.
std::atomic<bool> standInStarted { false };

struct StandInProvider {
    GstDeviceProvider parent;
};
struct StandInProviderClass {
    GstDeviceProviderClass parent;
};

G_DEFINE_TYPE(StandInProvider, stand_in_provider, GST_TYPE_DEVICE_PROVIDER)

gboolean standInStart(GstDeviceProvider*)
{
    standInStarted = true;
    return TRUE;
}

void standInStop(GstDeviceProvider*) { }

GList* standInProbe(GstDeviceProvider*)
{
    standInStarted = true;
    return nullptr;
}

void stand_in_provider_class_init(StandInProviderClass* type)
{
    auto* provider = GST_DEVICE_PROVIDER_CLASS(type);
    provider->start = standInStart;
    provider->stop = standInStop;
    provider->probe = standInProbe;
    gst_device_provider_class_set_static_metadata(provider, "Stand-in video outputs", "Sink/Video",
                                                  "Lists the displays of a stand-in GPU", "Pobbo tests");
}

void stand_in_provider_init(StandInProvider*) { }

void installStandInProvider()
{
    gst_init(nullptr, nullptr);
    static std::once_flag once;
    std::call_once(once, [] {
        gst_device_provider_register(nullptr, "pobbostandinvideooutputs", GST_RANK_PRIMARY, stand_in_provider_get_type());
    });
}

struct WayIn {
    const char* name;
    std::function<void()> enter;
};

} // namespace

// Qt's media integration starts a monitor of every device with its first media object or device
// list, and keeps it for as long as the app runs; a provider of video outputs started there maps
// a GPU's drivers (or a software renderer and its compiler). Whichever way the app comes in
// first, that provider is never started. Each way in a process of its own, as the integration
// starts once per process.
TEST(QtMediaDeathTest, NoWayIntoQtsMediaStartsAProviderOfVideoOutputs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WayIn waysIn[] = {
        {"a stream's prober (a file's duration)",
         [] {
             auto loader = media::MediaBackends::makeAssetLoader();
             loader->start(QUrl::fromLocalFile(QStringLiteral("/nonexistent/clip.mp4")), [](auto&&...) { });
         }},
        {"a player", [] { media::Player player; }},
        {"the warm-up's first player", [] { media::QtPlaybackBackend::warmUp(); }},
        {"the list of cameras", [] { services::QtCameraBackend().devices(); }},
        {"a sound", [] {
             services::SystemSound::shared().setOutputEnabled(true);
             services::SystemSound::shared().playSound(QStringLiteral("Blink"), QStringLiteral("wav"));
         }},
    };
    for (const WayIn& wayIn : waysIn) {
        SCOPED_TRACE(wayIn.name);
        EXPECT_EXIT(
            {
                installStandInProvider();
                wayIn.enter();
                std::_Exit(standInStarted ? 1 : 0);
            },
            testing::ExitedWithCode(0), "");
    }
    // The stand-in is what Qt's monitor would start: a media object made around the one way in
    // starts it.
    EXPECT_EXIT(
        {
            installStandInProvider();
            QMediaPlayer bare;
            std::_Exit(standInStarted ? 1 : 0);
        },
        testing::ExitedWithCode(1), "");
}
