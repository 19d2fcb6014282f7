#pragma once

namespace platform::media {

// GStreamer's device providers that list nothing but video outputs (a GPU's displays, through
// Vulkan) are left out of every device monitor, the app's and Qt's: the app draws its pictures
// itself and takes no such device, and starting that provider loads the GPU's drivers or, with no
// GPU, the software renderer and its compiler (tens of megabytes, for as long as the app runs).
// Qt's media integration starts a monitor of all devices when it first starts (its first media
// object or device list), so this must come before it: QtMedia::enter applies it, and every way
// into Qt's media passes there. Starts GStreamer if it has not started; once per process, any
// thread.
void leaveOutVideoOutputProviders();

} // namespace platform::media
