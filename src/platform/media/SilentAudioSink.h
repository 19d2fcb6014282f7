#pragma once

namespace platform::media {

// With no sound output on the machine, Qt's audio output falls back to GStreamer's automatic
// audio sink, which at every play tries each sound system it has a plug-in for (server, JACK,
// OSS, OpenAL...), loading their libraries and waiting for each to fail, before it settles for
// a silent sink that keeps the sound's clock. Tens of ms before the first picture, each play.
// Told that there is no output, the sound systems' sinks are taken out of the automatic choice
// so it settles at once; told that there is one again (a device plugged in), they are put back.
class SilentAudioSink {
public:
    // Main thread, before a player's audio output is made.
    static void followSoundOutputs(bool machineHasSoundOutput);
    // Whether the sound systems' sinks are out of the automatic choice now.
    static bool soundSystemsSkipped();
};

} // namespace platform::media
