#pragma once

namespace platform::media {

// The GStreamer plug-ins a stream's pipeline is built from (HTTP source, HLS and MPEG-TS
// demuxers, parsers, decoders, converters, audio sink). The first pipeline of a process loads
// them one by one as it meets them (the decoders' library alone takes tens of ms), which would
// delay the first picture of the first programme a child plays. Loading them ahead, on a thread
// of their own, leaves only what every pipeline does to the first play.
class StreamingPlugIns {
public:
    // Starts the loading on a thread of its own and returns at once; once per process (later
    // calls do nothing). A plug-in that is not installed is skipped: the pipeline will report
    // what it misses when it needs it.
    static void loadInBackground();
    // Waits (at most `timeoutMs`) for a loading started above to end; true when none runs.
    static bool waitUntilLoaded(int timeoutMs);
};

} // namespace platform::media
