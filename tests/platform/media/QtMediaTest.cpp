#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/Bundle.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/Player.h"
#include "platform/media/QtPlaybackBackend.h"
#include "platform/services/QtCamera.h"
#include "platform/services/SystemSound.h"

#include <gst/gst.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

using namespace platform;

namespace {

// Two stand-in device providers that note whether any device monitor ever started or probed
// them: one that lists nothing but video outputs, as a GPU's does (left out), and one that lists
// sound outputs (kept: the app takes those). Every way into Qt's media starts its monitor, which
// starts the second.
std::atomic<bool> videoOutputsStarted { false };
std::atomic<bool> soundOutputsStarted { false };

void stop(GstDeviceProvider*) { }

template <std::atomic<bool>& started>
gboolean noteStarted(GstDeviceProvider*)
{
    started = true;
    return TRUE;
}

template <std::atomic<bool>& started>
GList* noteProbed(GstDeviceProvider*)
{
    started = true;
    return nullptr;
}

template <std::atomic<bool>& started>
void setUpStandIn(GstDeviceProviderClass* provider, const char* name, const char* classes)
{
    provider->start = noteStarted<started>;
    provider->stop = stop;
    provider->probe = noteProbed<started>;
    gst_device_provider_class_set_static_metadata(provider, name, classes, "A stand-in's devices", "Pobbo tests");
}

struct VideoOutputsStandIn {
    GstDeviceProvider parent;
};
struct VideoOutputsStandInClass {
    GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(VideoOutputsStandIn, video_outputs_stand_in, GST_TYPE_DEVICE_PROVIDER)
void video_outputs_stand_in_class_init(VideoOutputsStandInClass* type)
{
    setUpStandIn<videoOutputsStarted>(GST_DEVICE_PROVIDER_CLASS(type), "Stand-in video outputs", "Sink/Video");
}
void video_outputs_stand_in_init(VideoOutputsStandIn*) { }

struct SoundOutputsStandIn {
    GstDeviceProvider parent;
};
struct SoundOutputsStandInClass {
    GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(SoundOutputsStandIn, sound_outputs_stand_in, GST_TYPE_DEVICE_PROVIDER)
void sound_outputs_stand_in_class_init(SoundOutputsStandInClass* type)
{
    setUpStandIn<soundOutputsStarted>(GST_DEVICE_PROVIDER_CLASS(type), "Stand-in sound outputs", "Audio/Sink");
}
void sound_outputs_stand_in_init(SoundOutputsStandIn*) { }

void installStandInProviders()
{
    gst_init(nullptr, nullptr);
    static std::once_flag once;
    std::call_once(once, [] {
        gst_device_provider_register(nullptr, "pobbostandinvideooutputs", GST_RANK_PRIMARY, video_outputs_stand_in_get_type());
        gst_device_provider_register(nullptr, "pobbostandinsoundoutputs", GST_RANK_PRIMARY, sound_outputs_stand_in_get_type());
    });
}

// Ends the child with what its monitor started, for the parent to match.
[[noreturn]] void exitWithWhatStarted()
{
    std::fprintf(stderr, "video outputs %s, sound outputs %s\n", videoOutputsStarted ? "started" : "not started",
                 soundOutputsStarted ? "started" : "not started");
    std::fflush(stderr);
    std::_Exit(0);
}

struct WayIn {
    const char* name;
    std::function<void()> enter;
};

} // namespace

// Qt's media integration starts a monitor of every device with its first media object or device
// list, and keeps it for as long as the app runs; a provider of video outputs started there maps
// a GPU's drivers (or a software renderer and its compiler). Whichever way the app comes in
// first, that provider is never started, while the sound outputs' provider is: the way in did
// reach Qt's media. Each way in a process of its own, as the integration starts once per process.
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
    };
    for (const WayIn& wayIn : waysIn) {
        SCOPED_TRACE(wayIn.name);
        EXPECT_EXIT(
            {
                installStandInProviders();
                wayIn.enter();
                exitWithWhatStarted();
            },
            testing::ExitedWithCode(0), "video outputs not started, sound outputs started");
    }
    // The video outputs' stand-in is what Qt's monitor would start: a media object made around
    // the one way in starts it.
    EXPECT_EXIT(
        {
            installStandInProviders();
            QMediaPlayer bare;
            exitWithWhatStarted();
        },
        testing::ExitedWithCode(0), "video outputs started, sound outputs started");
}

// A sound takes Qt's list of sound outputs and, when there is one, a sound effect: Qt sends both
// to the sound system itself, without its media integration, so neither starts a device monitor
// (with no sound output, a sound goes no further than the list). Should a later Qt start its
// integration for them, a sound would belong with the ways in above: this says so.
TEST(QtMediaDeathTest, QtsSoundsStartNoDeviceMonitor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WayIn sounds[] = {
        {"the app's sound", [] {
             services::SystemSound::shared().setOutputEnabled(true);
             services::SystemSound::shared().playSound(QStringLiteral("Blink"), QStringLiteral("wav"));
         }},
        {"Qt's list of sound outputs", [] { QMediaDevices::audioOutputs(); }},
        {"Qt's sound effect, loaded and played", [] {
             QSoundEffect effect;
             effect.setSource(QUrl::fromLocalFile(Bundle::main().pathForResource(QStringLiteral("Blink"), QStringLiteral("wav"))));
             effect.play();
             TestLoop::processEventsUntil([&] { return effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error; });
             effect.play();
             QCoreApplication::processEvents();
         }},
    };
    for (const WayIn& sound : sounds) {
        SCOPED_TRACE(sound.name);
        EXPECT_EXIT(
            {
                installStandInProviders();
                sound.enter();
                exitWithWhatStarted();
            },
            testing::ExitedWithCode(0), "video outputs not started, sound outputs not started");
    }
}
