#include "platform/media/MediaBackends.h"

#include "platform/media/HlsAssetLoader.h"
#include "platform/media/QtPlaybackBackend.h"
#include "platform/media/StreamingPlugIns.h"

#include <mutex>

namespace platform::media {

namespace {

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

void MediaBackends::loadPlugInsInBackground()
{
    if (isDefault())
        StreamingPlugIns::loadInBackground();
}

void MediaBackends::warmUp()
{
    if (isDefault())
        QtPlaybackBackend::warmUp();
}

std::unique_ptr<PlaybackBackend> MediaBackends::makePlaybackBackend(Player& player)
{
    const Choice choice = current();
    if (choice.playback)
        return choice.playback(player);
    return std::make_unique<QtPlaybackBackend>(player);
}

std::unique_ptr<AssetLoader> MediaBackends::makeAssetLoader()
{
    const Choice choice = current();
    if (choice.assetLoader)
        return choice.assetLoader();
    return std::make_unique<HlsAssetLoader>();
}

} // namespace platform::media
