#include "platform/media/StreamingPlugIns.h"

#include <gst/gst.h>

namespace platform::media {

namespace {
// Everything an HLS stream of H.264 video and AAC sound in MPEG-TS segments goes through, from
// the URI to the sinks, by plug-in name.
constexpr const char* streamingPlugIns[] = {
    "coreelements",     "playback",      "typefindfunctions", "soup",         "hls",
    "adaptivedemux2",   "mpegtsdemux",   "videoparsersbad",   "audioparsers", "libav",
    "videoconvertscale", "audioconvert", "audioresample",     "volume",       "autodetect",
};
} // namespace

std::vector<std::string> StreamingPlugIns::load()
{
    std::vector<std::string> missing;
    for (const char* name : streamingPlugIns) {
        if (GstPlugin* plugIn = gst_plugin_load_by_name(name))
            gst_object_unref(plugIn);
        else
            missing.emplace_back(name);
    }
    return missing;
}

} // namespace platform::media
