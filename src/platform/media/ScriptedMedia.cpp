/*
 * A scripted media backend. The process-wide ScriptedMedia object decides by per-URL rules how
 * asset loads end, and install() makes every new player use ScriptedPlayback and
 * ScriptedAssetLoader. A load normally ends on a later main loop turn. While holdLoads_ is set,
 * loads wait instead until completeAssetLoads(), and a load whose loader is gone by then is never
 * ended. Each ScriptedPlayback registers in playbacks_, logs the commands it receives as text in
 * commands_, and reports state only when one of its set, complete or report methods is called.
 */
#include "platform/media/ScriptedMedia.h"

#include "platform/core/MainLoop.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/VideoOutput.h"

#include <algorithm>

namespace platform::media {

// The asset loads of the scripted backend: they end as ScriptedMedia's rules say.
class ScriptedAssetLoader : public AssetLoader {
public:
    ~ScriptedAssetLoader() override = default;
    void start(const QUrl& url, Done done) override
    {
        // Passing alive_ ties the load to this loader, so a load that ends after the loader is
        // destroyed calls no done.
        ScriptedMedia::instance().startLoad(url, alive_, std::move(done));
    }

private:
    // Only its expiry is ever checked; its value is never read.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// ScriptedMedia

ScriptedMedia& ScriptedMedia::instance()
{
    // A function-local static, made on the first call and shared by every loader and playback.
    static ScriptedMedia media;
    return media;
}

void ScriptedMedia::install()
{
    // Resets all scripted state, so each install starts from the default rule with no held loads
    // and an empty request log.
    defaultRule_ = {};
    rules_.clear();
    holdLoads_ = false;
    pending_.clear();
    requested_.clear();
    MediaBackends::use([](Player& player) { return std::make_unique<ScriptedPlayback>(player); },
                       [] { return std::make_unique<ScriptedAssetLoader>(); });
}

void ScriptedMedia::uninstall()
{
    // Held loads are dropped without their done being called; rules and requested_ are kept.
    pending_.clear();
    MediaBackends::useDefault();
}

void ScriptedMedia::setAssetRule(const QUrl& url, const AssetRule& rule)
{
    // One rule per URL: a new rule replaces the old one and goes to the end of the list.
    rules_.removeIf([&](const auto& entry) { return entry.first == url; });
    rules_.append({url, rule});
}

ScriptedMedia::AssetRule ScriptedMedia::ruleFor(const QUrl& url) const
{
    // The first matching URL wins; a URL with no rule gets defaultRule_.
    for (const auto& [ruleUrl, rule] : rules_) {
        if (ruleUrl == url)
            return rule;
    }
    return defaultRule_;
}

int ScriptedMedia::pendingAssetLoads() const
{
    // Only counts held loads whose loader still exists; the others stay in pending_ until
    // completeAssetLoads clears it.
    return int(std::count_if(pending_.begin(), pending_.end(),
                             [](const PendingLoad& load) { return !load.alive.expired(); }));
}

void ScriptedMedia::startLoad(const QUrl& url, const std::shared_ptr<char>& alive, AssetLoader::Done done)
{
    // Every load is logged, whether held or posted.
    requested_.append(url.toString());
    if (holdLoads_) {
        pending_.push_back({url, alive, std::move(done)});
        return;
    }
    const std::weak_ptr<char> weak = alive;
    // The rule is captured now, so a rule set before the posted call runs does not change this
    // load's outcome.
    MainLoop::post([weak, rule = ruleFor(url), done = std::move(done)] {
        if (!weak.expired())
            endLoad(rule, done);
    });
}

void ScriptedMedia::completeAssetLoads()
{
    // Moving the list out first lets a done callback start new loads, which may be held again,
    // without changing this loop. Held loads take the rule as it is now.
    auto pending = std::move(pending_);
    pending_.clear();
    for (const PendingLoad& load : pending) {
        if (!load.alive.expired())
            endLoad(ruleFor(load.url), load.done);
    }
}

void ScriptedMedia::endLoad(const AssetRule& rule, const AssetLoader::Done& done)
{
    switch (rule.outcome) {
    case Asset::LoadStatus::Loaded: {
        AssetDescription description;
        description.duration = rule.duration;
        description.playable = rule.playable;
        description.liveWindow = rule.liveWindow;
        description.legibleOptions = rule.legibleOptions;
        done(description, {});
        return;
    }
    case Asset::LoadStatus::Cancelled:
        done(std::nullopt, mediaError(LoadingCancelled, {}, QStringLiteral("Cancelled")));
        return;
    // Any other outcome reports the rule's error and no description.
    default:
        done(std::nullopt, rule.error);
        return;
    }
}

// ScriptedPlayback

ScriptedPlayback::ScriptedPlayback(Player& player) : PlaybackBackend(player), output_(VideoOutput::make())
{
    // The time_ value advances from this main-loop moment while time is moving.
    anchorSeconds_ = MainLoop::nowSeconds();
    ScriptedMedia::instance().playbacks_.push_back(this);
}

ScriptedPlayback::~ScriptedPlayback()
{
    auto& playbacks = ScriptedMedia::instance().playbacks_;
    playbacks.erase(std::remove(playbacks.begin(), playbacks.end(), this), playbacks.end());
}

bool ScriptedPlayback::isTimeMoving() const
{
    // Time moves only when playing forward on an item that is ready to play.
    return rate_ > 0 && item() && item()->status() == PlayerItem::Status::ReadyToPlay;
}

Time ScriptedPlayback::currentTime() const
{
    if (!item() || !timeKnown_)
        return Time::invalid();
    // For example, time_ 2, rate 2 and 1.5 s since the anchor give 5 s. The result is capped at
    // the duration when it is numeric.
    double seconds = time_;
    if (isTimeMoving())
        seconds += (MainLoop::nowSeconds() - anchorSeconds_) * rate_;
    const Time duration = item()->duration();
    if (duration.isNumeric())
        seconds = std::min(seconds, duration.toSeconds());
    return Time::seconds(seconds);
}

void ScriptedPlayback::settleTime()
{
    // Folds the elapsed play into time_ and re-anchors. A following change of rate, status or
    // duration then applies from now, not back to the last anchor.
    if (item() && timeKnown_)
        time_ = currentTime().toSeconds();
    anchorSeconds_ = MainLoop::nowSeconds();
}

void ScriptedPlayback::setStatus(PlayerItem::Status status, const Error& error)
{
    settleTime();
    reportItemStatus(status, error);
}

void ScriptedPlayback::setDuration(Time duration)
{
    settleTime();
    reportDuration(duration);
}

void ScriptedPlayback::setLoadedTimeRanges(const TimeRanges& ranges)
{
    reportLoadedTimeRanges(ranges);
}

void ScriptedPlayback::setSeekableTimeRanges(const TimeRanges& ranges)
{
    reportSeekableTimeRanges(ranges);
}

void ScriptedPlayback::setLikelyToKeepUp(bool value)
{
    reportLikelyToKeepUp(value);
}

void ScriptedPlayback::setBufferEmpty(bool value)
{
    reportBufferEmpty(value);
}

void ScriptedPlayback::setBufferFull(bool value)
{
    reportBufferFull(value);
}

void ScriptedPlayback::setLegibleOptions(const QList<MediaOption>& options)
{
    reportLegibleOptions(options);
}

void ScriptedPlayback::setPlayerStatus(Player::Status status)
{
    reportPlayerStatus(status);
}

void ScriptedPlayback::setCurrentTime(double seconds)
{
    time_ = seconds;
    timeKnown_ = true;
    anchorSeconds_ = MainLoop::nowSeconds();
}

void ScriptedPlayback::forgetCurrentTime()
{
    timeKnown_ = false;
}

void ScriptedPlayback::completePrerolls(bool finished)
{
    auto prerolls = std::move(prerolls_);
    prerolls_.clear();
    for (const std::uint64_t id : prerolls)
        reportPrerollFinished(id, finished);
}

void ScriptedPlayback::completeSeek(bool finished)
{
    // The id is cleared before reporting, so a seek asked from the report's handler is not wiped.
    // With no seek under way, nothing is reported.
    const std::uint64_t id = std::exchange(seekId_, 0);
    if (!id)
        return;
    // On success the play head jumps exactly to the target; the tolerances play no part.
    if (finished && lastSeek_)
        setCurrentTime(lastSeek_->target.toSeconds());
    reportSeekFinished(id, finished);
}

void ScriptedPlayback::playToEnd()
{
    if (!item())
        return;
    const Time duration = item()->duration();
    // An unknown duration leaves the play head where it is.
    if (duration.isNumeric())
        setCurrentTime(duration.toSeconds());
    reportPlayedToEnd();
}

void ScriptedPlayback::failToPlayToEnd(const Error& error)
{
    reportFailedToPlayToEnd(error);
}

void ScriptedPlayback::stall()
{
    reportStalled();
}

void ScriptedPlayback::addErrorLogEntry(const Error& error)
{
    reportErrorLogEntry(error);
}

void ScriptedPlayback::presentFrame(const QImage& image)
{
    output_->present(image);
}

void ScriptedPlayback::setItem(PlayerItem* item)
{
    // The command is logged before the state is reset.
    commands_.append(item && item->asset() ? QStringLiteral("item ") + item->asset()->url().toString()
                                           : QStringLiteral("item none"));
    // A pending seek and any prerolls are dropped unreported; the play head restarts at a known 0.
    seekId_ = 0;
    prerolls_.clear();
    time_ = 0;
    timeKnown_ = true;
    anchorSeconds_ = MainLoop::nowSeconds();
    output_->clear();
}

void ScriptedPlayback::setRate(double rate)
{
    settleTime();
    rate_ = rate;
    commands_.append(QStringLiteral("rate %1").arg(rate));
}

void ScriptedPlayback::seek(std::uint64_t id, Time target, Time toleranceBefore, Time toleranceAfter)
{
    // A newer seek replaces the id; the previous seek is never reported.
    seekId_ = id;
    lastSeek_ = SeekRequest{target, toleranceBefore, toleranceAfter};
    commands_.append(QStringLiteral("seek %1").arg(target.toSeconds()));
}

void ScriptedPlayback::cancelSeek()
{
    // Cancelling reports nothing; lastSeek_ is kept.
    seekId_ = 0;
    commands_.append(QStringLiteral("cancelSeek"));
}

void ScriptedPlayback::preroll(std::uint64_t id, double rate)
{
    // Prerolls wait until completePrerolls reports them.
    prerolls_.push_back(id);
    commands_.append(QStringLiteral("preroll %1").arg(rate));
}

void ScriptedPlayback::cancelPrerolls()
{
    prerolls_.clear();
    commands_.append(QStringLiteral("cancelPrerolls"));
}

void ScriptedPlayback::setVolume(float volume)
{
    commands_.append(QStringLiteral("volume %1").arg(volume));
}

void ScriptedPlayback::setMuted(bool muted)
{
    commands_.append(QStringLiteral("muted %1").arg(muted ? 1 : 0));
}

void ScriptedPlayback::selectLegibleOption(int index)
{
    commands_.append(QStringLiteral("legible %1").arg(index));
}

void ScriptedPlayback::setClosedCaptionDisplayEnabled(bool enabled)
{
    commands_.append(QStringLiteral("captions %1").arg(enabled ? 1 : 0));
}

} // namespace platform::media
