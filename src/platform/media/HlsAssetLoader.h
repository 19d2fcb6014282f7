#pragma once

#include "platform/media/Asset.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QMediaPlayer;

namespace platform::media {

// Describes a stream for the Qt backend without playing it. An HLS stream is described from
// its playlists over HTTP: a master playlist's first variant (the one players start with) gives
// the media playlist, whose segments add up to the duration; a playlist without an end is live
// (indefinite duration, its length as the live window). Other media (a file, an MP4 over HTTP)
// is opened with a silent QMediaPlayer until its duration is known.
class HlsAssetLoader : public AssetLoader {
public:
    HlsAssetLoader();
    ~HlsAssetLoader() override;

    void start(const QUrl& url, Done done) override;

    // Longest wait for a non-HLS stream to open.
    static constexpr double probeTimeoutSeconds = 20;

private:
    using Body = std::function<void(const QByteArray& body, const QByteArray& contentType)>;

    void fetch(const QUrl& url, Body next);
    void describePlaylist(const QUrl& url, const QByteArray& body, const QByteArray& contentType);
    void describeVariant(const QUrl& masterUrl, const QByteArray& masterBody);
    void probe(const QUrl& url);
    void finish(const std::optional<AssetDescription>& description, const Error& error);

    Done done_;
    std::shared_ptr<char> alive_;
    QMediaPlayer* prober_ = nullptr;
};

} // namespace platform::media
