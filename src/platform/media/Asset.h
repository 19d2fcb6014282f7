#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::media {

class AssetLoader;

// One choice of a media selection group, e.g. a subtitle language.
struct MediaOption {
    QString displayName;
    QString languageCode;

    bool operator==(const MediaOption& other) const = default;
};

// What a backend found out about a stream before anything plays.
struct AssetDescription {
    Time duration;                  // numeric on demand, indefinite for a live stream
    bool playable = false;          // a backend can play it
    Time liveWindow;                // live: the length of the playlist's window; else invalid
    QList<MediaOption> legibleOptions;  // the subtitle choices the stream offers
};

// A stream at a URL. Nothing is fetched until loadDuration(); the backend chosen by
// MediaBackends finds out the duration and whether the stream can be played.
// Used on the main thread; every completion runs there.
class Asset : public std::enable_shared_from_this<Asset> {
public:
    enum class LoadStatus { Unknown, Loading, Loaded, Failed, Cancelled };
    // The status the load ended in, with its error when it failed (a null error otherwise).
    using LoadCompletion = std::function<void(LoadStatus status, const Error& error)>;

    static std::shared_ptr<Asset> make(const QUrl& url);
    ~Asset();

    QUrl url() const { return url_; }

    // Loads the duration unless it is loaded or loading already; `completion` runs once, on a
    // later turn of the main loop, when the load ends (also when it had ended before).
    void loadDuration(LoadCompletion completion);
    // Ends a load in progress with status Cancelled and no error; nothing when none runs.
    void cancelLoading();

    LoadStatus durationStatus() const { return status_; }
    Error loadError() const { return error_; }

    // Invalid until loaded.
    Time duration() const { return description_.duration; }
    bool isPlayable() const { return description_.playable; }
    Time liveWindow() const { return description_.liveWindow; }
    QList<MediaOption> legibleOptions() const { return description_.legibleOptions; }

    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

private:
    explicit Asset(const QUrl& url);
    void finish(LoadStatus status, const std::optional<AssetDescription>& description, const Error& error);

    QUrl url_;
    LoadStatus status_ = LoadStatus::Unknown;
    Error error_;
    AssetDescription description_;
    std::unique_ptr<AssetLoader> loader_;
    std::vector<LoadCompletion> completions_;
};

// Finds out about one stream for an Asset. Destroying a loader stops it: its callback never runs.
class AssetLoader {
public:
    // A description, or an error when the stream cannot be loaded; an error of the media domain
    // with code LoadingCancelled ends the load as cancelled. Runs on the main thread.
    using Done = std::function<void(const std::optional<AssetDescription>& description, const Error& error)>;

    virtual ~AssetLoader() = default;
    virtual void start(const QUrl& url, Done done) = 0;
};

} // namespace platform::media
