#include <gtest/gtest.h>

#include "platform/media/VideoOutputProviders.h"

#include <gst/gst.h>

#include <QFile>
#include <QMediaPlayer>

#include <cstdlib>

using namespace platform::media;

namespace {

bool mapsFileWith(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

bool installed(const char* feature)
{
    GstPluginFeature* found = gst_registry_lookup_feature(gst_registry_get(), feature);
    if (found)
        gst_object_unref(found);
    return found != nullptr;
}

} // namespace

// Qt's media integration starts a monitor of every device with its first player: without the
// providers of video outputs left out, the GPU's provider brings its drivers (or the software
// renderer and its compiler) into memory for good. Each in a process of its own, as the
// integration starts once per process.
TEST(VideoOutputProvidersDeathTest, TheFirstPlayerStartsNoGpuDriver)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gst_init(nullptr, nullptr);
    if (!installed("vulkandeviceprovider"))
        GTEST_SKIP() << "no provider of video outputs is installed here";
    if (mapsFileWith("libgstvulkan"))
        GTEST_SKIP() << "an earlier test of this process started it";
    EXPECT_EXIT(
        {
            leaveOutVideoOutputProviders();
            QMediaPlayer player;
            // (The decoders' own library maps Vulkan's loader; its drivers are what weighs.)
            std::_Exit(mapsFileWith("libgstvulkan") || mapsFileWith("libvulkan_") || mapsFileWith("libLLVM") ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    // The sound outputs' and the cameras' providers stay: they are what the app takes.
    leaveOutVideoOutputProviders();
    for (const char* kept : {"pulsedeviceprovider", "v4l2deviceprovider"}) {
        GstPluginFeature* provider = gst_registry_lookup_feature(gst_registry_get(), kept);
        if (!provider)
            continue;
        EXPECT_GT(gst_plugin_feature_get_rank(provider), 0u) << kept;
        gst_object_unref(provider);
    }
}
