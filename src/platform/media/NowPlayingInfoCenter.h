#pragma once

#include <QImage>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace platform::media {

// The picture shown with the now-playing information, made from an image.
class NowPlayingArtwork {
public:
    NowPlayingArtwork() = default;
    explicit NowPlayingArtwork(QImage image) : image_(std::move(image)) { }
    // A copy (sharing the pixels) from a temporary artwork, as read out of the dictionary, so
    // no reference outlives it.
    const QImage& image() const& { return image_; }
    QImage image() const&& { return image_; }
    bool isNull() const { return image_.isNull(); }
    // Tells pictures apart without comparing their pixels.
    qint64 cacheKey() const { return image_.cacheKey(); }

private:
    QImage image_;
};

// The entries of the now-playing information.
namespace NowPlayingKey {
inline const QString title = QStringLiteral("title");                   // QString
inline const QString artist = QStringLiteral("artist");                 // QString
inline const QString playbackDuration = QStringLiteral("playbackDuration");  // double, seconds
inline const QString elapsedPlaybackTime = QStringLiteral("elapsedPlaybackTime");  // double, seconds
inline const QString artwork = QStringLiteral("artwork");               // NowPlayingArtwork
} // namespace NowPlayingKey

// What the app says is playing, for the desktop's media controls: one process-wide dictionary,
// always written whole; an empty one says nothing plays. It may be set and read from any thread;
// observers hear of each change on the main thread.
//
// Whether the media plays or is paused is not part of the dictionary: the centre learns it from
// the app's players (any unmuted player with a rate above 0 plays).
class NowPlayingInfoCenter {
public:
    using ObserverId = std::uint64_t;

    static NowPlayingInfoCenter& defaultCenter();

    void setNowPlayingInfo(const QVariantMap& info);
    QVariantMap nowPlayingInfo() const;
    // Whether an unmuted player of the app plays now.
    bool isPlaying() const;

    // Called on the main thread after each change of the dictionary or of isPlaying.
    ObserverId addObserver(std::function<void()> changed);
    void removeObserver(ObserverId id);

    // The players report here whether each of them is audibly playing. Main thread.
    void setPlayerPlaying(const void* player, bool playing);

    NowPlayingInfoCenter(const NowPlayingInfoCenter&) = delete;
    NowPlayingInfoCenter& operator=(const NowPlayingInfoCenter&) = delete;

private:
    NowPlayingInfoCenter() = default;
    void changed();

    mutable QMutex mutex_;
    QVariantMap info_;
    std::set<const void*> playingPlayers_;
    ObserverId nextObserver_ = 1;
    std::map<ObserverId, std::function<void()>> observers_;
};

} // namespace platform::media

Q_DECLARE_METATYPE(platform::media::NowPlayingArtwork)
