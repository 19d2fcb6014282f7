#pragma once

#include <string>
#include <vector>

namespace platform::media {

// The GStreamer plug-ins a stream's pipeline is built from (HTTP source, HLS and MPEG-TS
// demuxers, parsers, decoders, converters, audio sink). The first pipeline of a process loads
// them one by one as it meets them (the decoders' library alone takes tens of ms), which would
// delay the first picture of the first programme a child plays. MediaFrameworkPreload loads them
// ahead, on a thread of its own, leaving only what every pipeline does to the first play.
class StreamingPlugIns {
public:
    // Loads them now, on the calling thread (any thread; GStreamer started before; nothing of Qt
    // is used). A plug-in that is not installed is skipped, and named in what is returned: the
    // pipeline will report what it misses when it needs it.
    static std::vector<std::string> load();
};

} // namespace platform::media
