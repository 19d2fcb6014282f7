#include "platform/media/MediaBackends.h"

#include "platform/media/HlsAssetLoader.h"
#include "platform/media/MediaFrameworkPreload.h"
#include "platform/media/MediaFrameworkWarmUp.h"
#include "platform/media/QtPlaybackBackend.h"
#include "platform/media/SilentAudioSink.h"
#include "platform/media/QtMedia.h"

#include <QLoggingCategory>
#include <QAudioDevice>
#include <QCameraDevice>

#include <mutex>
#include <utility>

namespace platform::media {

namespace {
Q_LOGGING_CATEGORY(lcMediaStart, "pobbo.media.warmup")

struct Choice {
    MediaBackends::PlaybackFactory playback;
    MediaBackends::AssetLoaderFactory assetLoader;
};

std::mutex choiceMutex;
Choice chosen;

Choice current()
{
    std::lock_guard lock(choiceMutex);
    return chosen;
}

} // namespace

void MediaBackends::use(PlaybackFactory playback, AssetLoaderFactory assetLoader)
{
    std::lock_guard lock(choiceMutex);
    chosen = {std::move(playback), std::move(assetLoader)};
}

void MediaBackends::useDefault()
{
    use(nullptr, nullptr);
}

bool MediaBackends::isDefault()
{
    std::lock_guard lock(choiceMutex);
    return !chosen.playback && !chosen.assetLoader;
}

namespace {

bool preloadEnded();

// The main thread's steps, each a few ms to a few tens of ms once the preload has ended, and
// each nearly nothing when a player made earlier has started the framework already. The first
// only lets the preload load its libraries, while nothing moves on screen.
std::vector<MediaFrameworkWarmUp::Step> mainThreadSteps()
{
    return {
        {QStringLiteral("libraries let load off the main thread"), [] { MediaFrameworkPreload::shared().loadLibraries(); },
         [] { return MediaFrameworkPreload::shared().isWaitingToLoadLibraries() || MediaFrameworkPreload::shared().hasEnded(); }},
        // Qt's list of sound outputs decides how the sound's sink is chosen (SilentAudioSink).
        {QStringLiteral("sound outputs listed"),
         [] { SilentAudioSink::followSoundOutputs(!QtMedia::audioOutputs().isEmpty()); }, preloadEnded},
        // Qt's GStreamer integration starts with the first use of its device list of cameras,
        // which probes the device providers again.
        {QStringLiteral("media integration started"), [] { QtMedia::videoInputs(); }, preloadEnded},
        {QStringLiteral("first media player made"), [] { QtPlaybackBackend::warmUp(); }, preloadEnded},
    };
}

// The preload's report, logged once on the main thread when it is first seen ended.
bool preloadEnded()
{
    if (!MediaFrameworkPreload::shared().hasEnded())
        return false;
    static bool reported = false;
    if (!std::exchange(reported, true)) {
        const auto report = MediaFrameworkPreload::shared().report();
        if (!report.failure.empty())
            qCWarning(lcMediaStart) << "GStreamer could not start:" << report.failure.c_str();
        for (const std::string& name : report.missingPlugIns)
            qCDebug(lcMediaStart) << "no plug-in" << name.c_str();
        qCInfo(lcMediaStart).noquote() << QStringLiteral("media framework prepared off the main thread in %1 ms%2")
                                              .arg(report.milliseconds, 0, 'f', 1)
                                              .arg(report.qtIntegrationLoaded ? QString()
                                                                              : QStringLiteral(" (without Qt's integration library)"));
    }
    return true;
}

} // namespace

std::shared_ptr<MediaFrameworkWarmUp> MediaBackends::warmUp(std::function<bool()> screenIsQuiet)
{
    static bool started = false;
    if (!isDefault() || std::exchange(started, true))
        return nullptr;
    MediaFrameworkPreload::shared().start();
    return MediaFrameworkWarmUp::start(mainThreadSteps(), std::move(screenIsQuiet), {});
}

void MediaBackends::prepareToPlay()
{
    MediaFrameworkPreload::shared().loadLibraries();
}

bool MediaBackends::endWarmUpThread(int timeoutMs)
{
    MediaFrameworkPreload::shared().skipLibraries();
    return MediaFrameworkPreload::shared().waitUntilEnded(timeoutMs);
}

std::unique_ptr<PlaybackBackend> MediaBackends::makePlaybackBackend(Player& player)
{
    const Choice choice = current();
    if (choice.playback)
        return choice.playback(player);
    prepareToPlay();
    return std::make_unique<QtPlaybackBackend>(player);
}

std::unique_ptr<AssetLoader> MediaBackends::makeAssetLoader()
{
    const Choice choice = current();
    if (choice.assetLoader)
        return choice.assetLoader();
    prepareToPlay();
    return std::make_unique<HlsAssetLoader>();
}

} // namespace platform::media
