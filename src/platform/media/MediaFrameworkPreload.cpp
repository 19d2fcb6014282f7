#include "platform/media/MediaFrameworkPreload.h"

#include "platform/media/StreamingPlugIns.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace platform::media {

namespace {

std::mutex mutex;
std::condition_variable changed;
enum class Preload { NotStarted, StartingGStreamer, GStreamerStarted, Ended };
Preload state = Preload::NotStarted;
enum class Libraries { NotAskedFor, Load, Skip };
Libraries libraries = Libraries::NotAskedFor;
MediaFrameworkPreload::Report result;

// Waits for the libraries to be asked for (or skipped): true to load them.
bool waitForLibrariesToBeAskedFor()
{
    std::unique_lock lock(mutex);
    state = Preload::GStreamerStarted;
    changed.notify_all();
    changed.wait(lock, [] { return libraries != Libraries::NotAskedFor; });
    return libraries == Libraries::Load;
}

// Qt's GStreamer media plug-in, which Qt Multimedia loads when its first media object is made
// (with its own libraries: GStreamer's GL library, GL, Wayland...). Empty when Qt is told to use
// another backend or the plug-in is not installed.
std::string qtGStreamerIntegrationLibrary()
{
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer")
        return {};
    for (const QString& folder : QCoreApplication::libraryPaths()) {
        const QString path = folder + QStringLiteral("/multimedia/libgstreamermediaplugin.so");
        if (QFileInfo::exists(path))
            return QFile::encodeName(path).toStdString();
    }
    return {};
}

// Every device provider started and stopped once: their plug-ins loaded and the libraries and
// drivers their probes open (sound server client, video devices, GPU loaders) mapped.
void probeDeviceProviders()
{
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    if (gst_device_monitor_start(monitor))
        gst_device_monitor_stop(monitor);
    gst_object_unref(monitor);
}

// On the preload's thread: GStreamer and plain libraries only.
MediaFrameworkPreload::Report preload(const std::string& qtIntegrationLibrary)
{
    const auto began = std::chrono::steady_clock::now();
    MediaFrameworkPreload::Report report;
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        report.failure = error ? error->message : "no reason given";
        g_clear_error(&error);
    } else if (waitForLibrariesToBeAskedFor()) {
        // What the first programme needs first.
        report.missingPlugIns = StreamingPlugIns::load();
        // Kept loaded: Qt loads the same file when its media integration starts, and finds it
        // in memory. Its static initialisers make no Qt object.
        if (!qtIntegrationLibrary.empty())
            report.qtIntegrationLoaded = dlopen(qtIntegrationLibrary.c_str(), RTLD_LAZY | RTLD_LOCAL) != nullptr;
        probeDeviceProviders();
    }
    report.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    return report;
}

} // namespace

void MediaFrameworkPreload::start()
{
    {
        std::lock_guard lock(mutex);
        if (state != Preload::NotStarted)
            return;
        state = Preload::StartingGStreamer;
    }
    std::thread([library = qtGStreamerIntegrationLibrary()] {
        Report report = preload(library);
        std::lock_guard lock(mutex);
        result = std::move(report);
        state = Preload::Ended;
        changed.notify_all();
    }).detach();
}

bool MediaFrameworkPreload::isWaitingToLoadLibraries()
{
    std::lock_guard lock(mutex);
    return state == Preload::GStreamerStarted && libraries == Libraries::NotAskedFor;
}

void MediaFrameworkPreload::loadLibraries()
{
    std::lock_guard lock(mutex);
    if (libraries == Libraries::NotAskedFor)
        libraries = Libraries::Load;
    changed.notify_all();
}

void MediaFrameworkPreload::skipLibraries()
{
    std::lock_guard lock(mutex);
    if (libraries == Libraries::NotAskedFor)
        libraries = Libraries::Skip;
    changed.notify_all();
}

bool MediaFrameworkPreload::hasEnded()
{
    std::lock_guard lock(mutex);
    return state == Preload::Ended;
}

bool MediaFrameworkPreload::waitUntilEnded(int timeoutMs)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [] { return state == Preload::NotStarted || state == Preload::Ended; });
}

MediaFrameworkPreload::Report MediaFrameworkPreload::report()
{
    std::lock_guard lock(mutex);
    return result;
}

} // namespace platform::media
