#pragma once

#include <QList>

#include <memory>
#include <utility>

class QAudioDevice;
class QCameraDevice;

namespace platform::media::QtMedia {

// The one way into Qt Multimedia: every media object the app makes (players, audio outputs,
// video sinks, cameras, sound effects) and every device list it asks Qt for comes through here.
// Qt's media integration starts with the first of them and then keeps a monitor of the
// machine's devices for as long as the app runs; what must hold before it starts (the device
// providers the app takes no device from left out) is applied here first, once per process.

// Applies those rules now, if not yet; any thread. The media framework's preload calls it as
// soon as GStreamer is up, ahead of the first object.
void enter();

template <class T, class... Args>
std::unique_ptr<T> make(Args&&... args)
{
    enter();
    return std::make_unique<T>(std::forward<Args>(args)...);
}

QList<QAudioDevice> audioOutputs();
QList<QCameraDevice> videoInputs();

} // namespace platform::media::QtMedia
