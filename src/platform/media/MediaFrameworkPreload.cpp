#include "platform/media/MediaFrameworkPreload.h"

#include "platform/media/StreamingPlugIns.h"
#include "platform/media/QtMedia.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <dlfcn.h>

namespace platform::media {

struct MediaFrameworkPreload::State {
    explicit State(Work work) : work(std::move(work)) { }

    const Work work;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    enum class Preload { NotStarted, StartingFramework, FrameworkStarted, Ended } preload = Preload::NotStarted;
    enum class Libraries { NotAskedFor, Load, Skip } libraries = Libraries::NotAskedFor;
    Report result;

    // On the thread: the whole preload, its report kept here.
    void run()
    {
        const auto began = std::chrono::steady_clock::now();
        Report report;
        report.failure = work.startFramework();
        if (report.failure.empty() && waitForLibrariesToBeAskedFor())
            work.loadLibraries(report);
        report.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        std::lock_guard lock(mutex);
        result = std::move(report);
        preload = Preload::Ended;
        changed.notify_all();
    }

    // True to load them.
    bool waitForLibrariesToBeAskedFor()
    {
        std::unique_lock lock(mutex);
        preload = Preload::FrameworkStarted;
        changed.notify_all();
        changed.wait(lock, [this] { return libraries != Libraries::NotAskedFor; });
        return libraries == Libraries::Load;
    }

    void askForLibraries(Libraries asked)
    {
        std::lock_guard lock(mutex);
        if (libraries == Libraries::NotAskedFor)
            libraries = asked;
        changed.notify_all();
    }
};

namespace {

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

// The sound outputs' device providers started and stopped once: their plug-ins loaded and the
// client libraries of the sound systems they find mapped, as the first programme needs them.
// The app draws its pictures itself and takes no other device to play, so the other providers
// (video devices, GPUs, network renderers) and the drivers and compilers they map are left
// alone.
void probeSoundOutputs()
{
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    if (gst_device_monitor_start(monitor))
        gst_device_monitor_stop(monitor);
    gst_object_unref(monitor);
}

MediaFrameworkPreload::Work gstreamerWork()
{
    // Found here, on the thread that makes the preload: the thread itself asks Qt for nothing.
    return {
        [] {
            GError* error = nullptr;
            if (gst_init_check(nullptr, nullptr, &error)) {
                QtMedia::enter();
                return std::string();
            }
            std::string failure = error ? error->message : "no reason given";
            g_clear_error(&error);
            return failure;
        },
        [qtIntegrationLibrary = qtGStreamerIntegrationLibrary()](MediaFrameworkPreload::Report& report) {
            // What the first programme needs first.
            report.missingPlugIns = StreamingPlugIns::load();
            // Kept loaded: Qt loads the same file when its media integration starts, and finds it
            // in memory. Its static initialisers make no Qt object.
            if (!qtIntegrationLibrary.empty())
                report.qtIntegrationLoaded = dlopen(qtIntegrationLibrary.c_str(), RTLD_LAZY | RTLD_LOCAL) != nullptr;
            probeSoundOutputs();
        },
    };
}

} // namespace

MediaFrameworkPreload::MediaFrameworkPreload() : MediaFrameworkPreload(gstreamerWork()) { }

MediaFrameworkPreload::MediaFrameworkPreload(Work work) : state_(std::make_shared<State>(std::move(work))) { }

MediaFrameworkPreload::~MediaFrameworkPreload()
{
    skipLibraries();
}

MediaFrameworkPreload& MediaFrameworkPreload::shared()
{
    static MediaFrameworkPreload preload;
    return preload;
}

void MediaFrameworkPreload::start()
{
    {
        std::lock_guard lock(state_->mutex);
        if (state_->preload != State::Preload::NotStarted)
            return;
        state_->preload = State::Preload::StartingFramework;
    }
    // The thread holds the state with its owner: whichever lets go last frees it.
    std::thread([state = state_] { state->run(); }).detach();
}

bool MediaFrameworkPreload::isWaitingToLoadLibraries() const
{
    std::lock_guard lock(state_->mutex);
    return state_->preload == State::Preload::FrameworkStarted && state_->libraries == State::Libraries::NotAskedFor;
}

void MediaFrameworkPreload::loadLibraries()
{
    state_->askForLibraries(State::Libraries::Load);
}

void MediaFrameworkPreload::skipLibraries()
{
    state_->askForLibraries(State::Libraries::Skip);
}

bool MediaFrameworkPreload::hasEnded() const
{
    std::lock_guard lock(state_->mutex);
    return state_->preload == State::Preload::Ended;
}

bool MediaFrameworkPreload::waitUntilEnded(int timeoutMs) const
{
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return state_->preload == State::Preload::NotStarted || state_->preload == State::Preload::Ended;
    });
}

MediaFrameworkPreload::Report MediaFrameworkPreload::report() const
{
    std::lock_guard lock(state_->mutex);
    return state_->result;
}

} // namespace platform::media
