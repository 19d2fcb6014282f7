#pragma once

#include <functional>
#include <memory>

namespace platform::media {

class AssetLoader;
class PlaybackBackend;
class Player;

// Chooses what plays the streams: by default the Qt Multimedia backend (QMediaPlayer on
// GStreamer) with assets described from their HLS playlists over HTTP; tests install the
// scripted backend (ScriptedMedia::install). The choice applies to players and asset loads
// made afterwards. Main thread.
class MediaBackends {
public:
    using PlaybackFactory = std::function<std::unique_ptr<PlaybackBackend>(Player& player)>;
    using AssetLoaderFactory = std::function<std::unique_ptr<AssetLoader>()>;

    static void use(PlaybackFactory playback, AssetLoaderFactory assetLoader);
    // Back to the Qt backend.
    static void useDefault();
    static bool isDefault();

    // Loads the default backend's streaming plug-ins on a thread of their own (StreamingPlugIns),
    // so that the first programme played does not load them; returns at once. Nothing with
    // another backend installed.
    static void loadPlugInsInBackground();
    // Brings the default backend's media framework up (its plug-ins found, its devices listed),
    // so that the first player made afterwards does not wait for it: a few tens of ms on the
    // main thread, once. Nothing with another backend installed.
    static void warmUp();

    static std::unique_ptr<PlaybackBackend> makePlaybackBackend(Player& player);
    static std::unique_ptr<AssetLoader> makeAssetLoader();
};

} // namespace platform::media
