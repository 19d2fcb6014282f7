#pragma once

#include <functional>
#include <memory>

namespace platform::media {

class AssetLoader;
class MediaFrameworkWarmUp;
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

    // Brings the default backend's media framework up ahead of the first programme without
    // holding the main thread while anything moves on screen: its heavy part on a thread of its
    // own (MediaFrameworkPreload: GStreamer and its registry at once, the plug-ins and libraries
    // once the screen is quiet or something is about to play), then what must be made on the main
    // thread (Qt's media integration and its device lists, a first media player) in short steps,
    // each when `screenIsQuiet` has held for a moment (MediaFrameworkWarmUp). A player made before
    // it ends starts what is missing itself, as it would without it. Once per process: the
    // warm-up, or null (with another backend installed, or called again).
    static std::shared_ptr<MediaFrameworkWarmUp> warmUp(std::function<bool()> screenIsQuiet);
    // Something is about to play (a programme's page or a player screen opens, a stream is set up,
    // a player is made): the warm-up's libraries load now, whatever moves on screen, so that the
    // first picture does not wait for them.
    static void prepareToPlay();
    // Ends the warm-up's thread (libraries not loaded yet are left unloaded) and waits for it, at
    // most `timeoutMs`; true when none runs. The process must not end under it.
    static bool endWarmUpThread(int timeoutMs);

    static std::unique_ptr<PlaybackBackend> makePlaybackBackend(Player& player);
    static std::unique_ptr<AssetLoader> makeAssetLoader();
};

} // namespace platform::media
