#include "platform/media/StreamingPlugIns.h"

#include <gst/gst.h>

#include <QLoggingCategory>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {
Q_LOGGING_CATEGORY(lcPlugIns, "pobbo.media.plugins")

// Everything an HLS stream of H.264 video and AAC sound in MPEG-TS segments goes through, from
// the URI to the sinks, by plug-in name.
constexpr const char* streamingPlugIns[] = {
    "coreelements",     "playback",      "typefindfunctions", "soup",         "hls",
    "adaptivedemux2",   "mpegtsdemux",   "videoparsersbad",   "audioparsers", "libav",
    "videoconvertscale", "audioconvert", "audioresample",     "volume",       "autodetect",
};

std::mutex mutex;
std::condition_variable ended;
enum class Loading { NotStarted, Running, Ended };
Loading loading = Loading::NotStarted;

void load()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        qCWarning(lcPlugIns) << "GStreamer could not start:" << (error ? error->message : "no reason given");
        g_clear_error(&error);
        return;
    }
    for (const char* name : streamingPlugIns) {
        if (GstPlugin* plugIn = gst_plugin_load_by_name(name))
            gst_object_unref(plugIn);
        else
            qCDebug(lcPlugIns) << "no plug-in" << name;
    }
}
} // namespace

void StreamingPlugIns::loadInBackground()
{
    {
        std::lock_guard lock(mutex);
        if (loading != Loading::NotStarted)
            return;
        loading = Loading::Running;
    }
    std::thread([] {
        load();
        std::lock_guard lock(mutex);
        loading = Loading::Ended;
        ended.notify_all();
    }).detach();
}

bool StreamingPlugIns::waitUntilLoaded(int timeoutMs)
{
    std::unique_lock lock(mutex);
    return ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return loading != Loading::Running; });
}

} // namespace platform::media
