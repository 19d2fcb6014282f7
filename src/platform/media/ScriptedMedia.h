#pragma once

#include "platform/media/Asset.h"
#include "platform/media/PlaybackBackend.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::media {

class ScriptedPlayback;

// The scripted backend for tests: asset loads and players that do nothing by themselves but
// what the test tells them, so that the code above them can be driven through every state at
// chosen moments. Install it before the code under test makes its assets and players.
// Main thread.
class ScriptedMedia {
public:
    // How a scripted asset load ends.
    struct AssetRule {
        Asset::LoadStatus outcome = Asset::LoadStatus::Loaded;  // Loaded, Failed or Cancelled
        Time duration = Time::seconds(600);
        bool playable = true;
        Time liveWindow;
        QList<MediaOption> legibleOptions;
        Error error = mediaError(NotAStream, {}, QStringLiteral("Scripted failure"));  // for Failed
    };

    static ScriptedMedia& instance();

    // Makes MediaBackends use the scripted backend and forgets earlier rules and loads.
    void install();
    // Back to the default backend.
    void uninstall();

    void setDefaultAssetRule(const AssetRule& rule) { defaultRule_ = rule; }
    // For loads of exactly this URL.
    void setAssetRule(const QUrl& url, const AssetRule& rule);
    // Held loads wait for completeAssetLoads(); others end by their rule on the next turn of the
    // main loop.
    void setHoldAssetLoads(bool hold) { holdLoads_ = hold; }
    // Loads started and not yet ended (cancelled ones are not counted).
    int pendingAssetLoads() const;
    void completeAssetLoads();
    // Every URL an asset load was started for, oldest first.
    QStringList requestedAssets() const { return requested_; }

    // The scripted players alive now, oldest first; the newest, or null.
    std::vector<ScriptedPlayback*> playbacks() const { return playbacks_; }
    ScriptedPlayback* latest() const { return playbacks_.empty() ? nullptr : playbacks_.back(); }

    // Scope guard for a test: installs on construction, uninstalls on destruction.
    class Installation {
    public:
        Installation() { ScriptedMedia::instance().install(); }
        ~Installation() { ScriptedMedia::instance().uninstall(); }
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
    };

private:
    friend class ScriptedPlayback;
    friend class ScriptedAssetLoader;

    struct PendingLoad {
        QUrl url;
        std::weak_ptr<char> alive;
        AssetLoader::Done done;
    };

    ScriptedMedia() = default;
    AssetRule ruleFor(const QUrl& url) const;
    void startLoad(const QUrl& url, const std::shared_ptr<char>& alive, AssetLoader::Done done);
    static void endLoad(const AssetRule& rule, const AssetLoader::Done& done);

    AssetRule defaultRule_;
    QList<std::pair<QUrl, AssetRule>> rules_;
    bool holdLoads_ = false;
    std::vector<PendingLoad> pending_;
    QStringList requested_;
    std::vector<ScriptedPlayback*> playbacks_;
};

// One scripted player's backend. Commands are recorded; state changes, seeks and prerolls
// happen only when the test calls the operations below. Time moves with the main loop's clock
// while the rate is above 0 and the item is ready (stopping at a numeric duration), and jumps
// with setCurrentTime() and finished seeks.
class ScriptedPlayback : public PlaybackBackend {
public:
    struct SeekRequest {
        Time target;
        Time toleranceBefore;
        Time toleranceAfter;
    };

    explicit ScriptedPlayback(Player& player);
    ~ScriptedPlayback() override;

    Player& scriptedPlayer() const { return player(); }
    PlayerItem* currentItem() const { return item(); }

    // What the player was told, oldest first: "item <url>", "item none", "rate 1", "seek 120",
    // "cancelSeek", "preroll 1", "cancelPrerolls", "volume 0.5", "muted 1", "legible 0",
    // "captions 1".
    QStringList commands() const { return commands_; }
    void clearCommands() { commands_.clear(); }

    // The item's state; each reports only what changes.
    void setStatus(PlayerItem::Status status, const Error& error = {});
    void becomeReady() { setStatus(PlayerItem::Status::ReadyToPlay); }
    void setDuration(Time duration);
    void setLoadedTimeRanges(const TimeRanges& ranges);
    void setSeekableTimeRanges(const TimeRanges& ranges);
    void setLikelyToKeepUp(bool value);
    void setBufferEmpty(bool value);
    void setBufferFull(bool value);
    void setLegibleOptions(const QList<MediaOption>& options);
    void setPlayerStatus(Player::Status status);
    void setCurrentTime(double seconds);
    // The backend does not know where the play head is (a live stream still finding its edge):
    // the time is invalid until setCurrentTime() or a finished seek.
    void forgetCurrentTime();

    int pendingPrerolls() const { return int(prerolls_.size()); }
    void completePrerolls(bool finished = true);

    bool hasPendingSeek() const { return seekId_ != 0; }
    std::optional<SeekRequest> lastSeek() const { return lastSeek_; }
    // A finished seek moves the time to its target.
    void completeSeek(bool finished = true);

    // The item plays to its end (the time goes to its duration, when numeric).
    void playToEnd();
    void failToPlayToEnd(const Error& error = mediaError(StreamInterrupted, {}, QStringLiteral("Scripted interruption")));
    void stall();
    void addErrorLogEntry(const Error& error);
    void presentFrame(const QImage& image);

    // PlaybackBackend
    QString name() const override { return QStringLiteral("scripted"); }
    void setItem(PlayerItem* item) override;
    void setRate(double rate) override;
    Time currentTime() const override;
    void seek(std::uint64_t id, Time target, Time toleranceBefore, Time toleranceAfter) override;
    void cancelSeek() override;
    void preroll(std::uint64_t id, double rate) override;
    void cancelPrerolls() override;
    void setVolume(float volume) override;
    void setMuted(bool muted) override;
    void selectLegibleOption(int index) override;
    void setClosedCaptionDisplayEnabled(bool enabled) override;
    std::shared_ptr<VideoOutput> videoOutput() const override { return output_; }

private:
    bool isTimeMoving() const;
    // Fixes the moving time at now, before anything that changes how it moves.
    void settleTime();

    QStringList commands_;
    std::shared_ptr<VideoOutput> output_;
    double rate_ = 0;
    double time_ = 0;
    double anchorSeconds_ = 0;
    bool timeKnown_ = true;
    std::uint64_t seekId_ = 0;
    std::optional<SeekRequest> lastSeek_;
    std::vector<std::uint64_t> prerolls_;
};

} // namespace platform::media
