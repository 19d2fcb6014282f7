/*
 * Keeps one current item and the requested rate, and forwards every command to the backend made in
 * the constructor. Seeks, prerolls and time observers take ids from one counter starting at 1, so
 * an id of 0 marks "no seek pending". The backend answers through finishSeek, finishPreroll,
 * setStatus, playedToEnd and itemStatusChanged, and answers with stale ids are ignored.
 * Completions ended without the backend are posted to a later loop turn by completeLater. Before
 * calling out, code that may be re-entered copies lifeToken_ into a weak pointer and stops once it
 * has expired, since observers may destroy the player.
 */
#include "platform/media/Player.h"

#include "platform/core/MainLoop.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MediaBackends.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/media/PlaybackBackend.h"

#include <algorithm>
#include <vector>

namespace platform::media {

void completeLater(Player::Completion completion, bool finished)
{
    // Posting means a completion ended here never runs inside the command that ended it.
    if (completion)
        MainLoop::post([completion = std::move(completion), finished] { completion(finished); });
}

Player::Player(std::shared_ptr<PlayerItem> item)
    : KeyValueObservable(static_cast<const Player*>(this), {"rate", "status", "currentItem"})
{
    backend_ = MediaBackends::makePlaybackBackend(*this);
    status_ = Status::ReadyToPlay;
    // An item already owned by another player is refused here without any notice.
    if (item)
        replaceCurrentItem(std::move(item));
}

Player::~Player()
{
    // Timer callbacks capture `this`, so they are stopped before anything else goes.
    for (auto& [id, observer] : timeObservers_)
        observer.timer->invalidate();
    // Pending completions are dropped: whoever waits on them is going away with the player.
    detachItem();
    backend_.reset();
    NowPlayingInfoCenter::defaultCenter().setPlayerPlaying(this, false);
}

void Player::detachItem()
{
    if (!item_)
        return;
    // Saved while the backend still plays the item; PlayerItem::currentTime() returns it once
    // player_ is null.
    item_->lastTime_ = currentTime();
    item_->player_ = nullptr;
    item_.reset();
}

bool Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    // Passing the current item again, or null while there is none, succeeds without touching
    // anything.
    if (item == item_)
        return true;
    if (item && item->player_)
        return false;
    // The old item's seeks and prerolls end with false before setItem, as PlaybackBackend::setItem
    // expects.
    cancelSeek();
    cancelPendingPrerolls();
    detachItem();
    item_ = std::move(item);
    if (item_)
        item_->player_ = this;
    backend_->setItem(item_.get());
    const std::weak_ptr<char> alive = lifeToken_;
    didChange(QStringLiteral("currentItem"), {});
    // Observers of "currentItem" may destroy the player; time observers are updated only if it
    // survived.
    if (!alive.expired())
        updateTimeObservers();
    return true;
}

void Player::setRate(double rate)
{
    // Exact comparison: the same rate reaches neither the backend nor the observers.
    if (rate == rate_)
        return;
    backend_->setRate(rate);
    const std::weak_ptr<char> alive = lifeToken_;
    update(rate_, rate, QStringLiteral("rate"));
    if (alive.expired())
        return;
    updateTimeObservers();
    reportPlaying();
}

// The desktop's media controls show whether the app is audibly playing.
void Player::reportPlaying()
{
    // Muted counts as not playing, e.g. rate 1 with muted true reports false.
    NowPlayingInfoCenter::defaultCenter().setPlayerPlaying(this, rate_ > 0 && !muted_);
}

Time Player::currentTime() const
{
    return item_ ? backend_->currentTime() : Time::invalid();
}

void Player::prerollAtRate(double rate, Completion completion)
{
    if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay) {
        completeLater(std::move(completion), false);
        return;
    }
    const std::uint64_t id = nextRequestId_++;
    pendingPrerolls_.emplace(id, std::move(completion));
    backend_->preroll(id, rate);
}

void Player::cancelPendingPrerolls()
{
    if (pendingPrerolls_.empty())
        return;
    backend_->cancelPrerolls();
    // A moved-from map is valid but unspecified, so clear() makes sure the member is empty.
    auto pending = std::move(pendingPrerolls_);
    pendingPrerolls_.clear();
    for (auto& [id, completion] : pending)
        completeLater(std::move(completion), false);
}

void Player::finishPreroll(std::uint64_t id, bool finished)
{
    const auto found = pendingPrerolls_.find(id);
    if (found == pendingPrerolls_.end())
        return;
    // The entry is erased before the call, so the completion may start or cancel prerolls. Unlike
    // a cancellation, a backend-finished preroll completes synchronously.
    Completion completion = std::move(found->second);
    pendingPrerolls_.erase(found);
    if (completion)
        completion(finished);
}

void Player::seekToTime(Time time, Time toleranceBefore, Time toleranceAfter, Completion completion)
{
    // The previous seek ends with false even when this one is then refused; invalid or indefinite
    // times are refused.
    cancelSeek();
    if (!item_ || item_->status() != PlayerItem::Status::ReadyToPlay || !time.isNumeric()) {
        completeLater(std::move(completion), false);
        return;
    }
    pendingSeekId_ = nextRequestId_++;
    pendingSeek_ = std::move(completion);
    backend_->seek(pendingSeekId_, time, toleranceBefore, toleranceAfter);
}

void Player::seekToTime(Time time, Completion completion)
{
    // No tolerance given: the backend may land where it is quickest.
    seekToTime(time, Time::indefinite(), Time::indefinite(), std::move(completion));
}

void Player::cancelSeek()
{
    if (pendingSeekId_ == 0)
        return;
    pendingSeekId_ = 0;
    backend_->cancelSeek();
    completeLater(std::exchange(pendingSeek_, nullptr), false);
}

void Player::finishSeek(std::uint64_t id, bool finished)
{
    // A late answer for a cancelled or replaced seek cannot complete the newer one.
    if (id == 0 || id != pendingSeekId_)
        return;
    pendingSeekId_ = 0;
    // Seek state is cleared before observers run, so they may start a new seek. On success, time
    // observers hear first, then the completion, if the player still lives.
    Completion completion = std::exchange(pendingSeek_, nullptr);
    const std::weak_ptr<char> alive = lifeToken_;
    if (finished)
        tellTimeObservers();
    if (completion && !alive.expired())
        completion(finished);
}

Player::TimeObserverId Player::addPeriodicTimeObserver(double intervalSeconds, std::function<void(Time)> observer)
{
    const TimeObserverId id = nextRequestId_++;
    // Intervals are floored at 0.01 s, e.g. 0 becomes 0.01. The callback is shared so a snapshot
    // can outlive its removal.
    TimeObserver entry{std::max(intervalSeconds, 0.01), std::make_shared<std::function<void(Time)>>(std::move(observer)),
                       nullptr};
    timeObservers_.emplace(id, std::move(entry));
    // Only starts the new timer; timeMoving_ does not change, so no immediate call.
    if (timeMoving_)
        updateTimeObservers();
    return id;
}

bool Player::removeTimeObserver(TimeObserverId id)
{
    const auto found = timeObservers_.find(id);
    if (found == timeObservers_.end())
        return false;
    if (found->second.timer)
        found->second.timer->invalidate();
    timeObservers_.erase(found);
    return true;
}

bool Player::isTimeMoving() const
{
    // A negative rate also counts as moving.
    return rate_ != 0 && item_ && item_->status() == PlayerItem::Status::ReadyToPlay;
}

void Player::updateTimeObservers()
{
    const bool moving = isTimeMoving();
    const bool changed = moving != timeMoving_;
    timeMoving_ = moving;
    for (auto& [id, observer] : timeObservers_) {
        // An invalidated timer stays in the entry, hence the isValid() check.
        const bool running = observer.timer && observer.timer->isValid();
        if (moving && !running) {
            const TimeObserverId observerId = id;
            observer.timer = Timer::scheduled(observer.interval, true, [this, observerId](Timer&) {
                const auto found = timeObservers_.find(observerId);
                if (found == timeObservers_.end())
                    return;
                // The callback is copied before the call, so the observer may remove itself while
                // running.
                const auto callback = found->second.callback;
                (*callback)(currentTime());
            });
        } else if (!moving && running) {
            observer.timer->invalidate();
        }
    }
    // The immediate call happens only on a flip, e.g. play from pause with a ready item.
    if (changed)
        tellTimeObservers();
}

void Player::tellTimeObservers()
{
    if (timeObservers_.empty())
        return;
    const Time time = currentTime();
    // The snapshot lets callbacks add or remove observers; removed ones are skipped by the count()
    // check.
    std::vector<std::pair<TimeObserverId, std::shared_ptr<std::function<void(Time)>>>> targets;
    for (const auto& [id, observer] : timeObservers_)
        targets.emplace_back(id, observer.callback);
    const std::weak_ptr<char> alive = lifeToken_;
    for (const auto& [id, callback] : targets) {
        if (alive.expired())
            return;
        if (timeObservers_.count(id))
            (*callback)(time);
    }
}

void Player::playedToEnd()
{
    if (!item_)
        return;
    const std::weak_ptr<char> alive = lifeToken_;
    // The end notification goes out while the rate is still the old one; the rate drops to 0
    // afterwards.
    item_->post(playerItemDidPlayToEndNotification);
    if (!alive.expired())
        setRate(0);
}

void Player::itemStatusChanged()
{
    updateTimeObservers();
}

void Player::setStatus(Status status)
{
    if (status == status_)
        return;
    status_ = status;
    didChange(QStringLiteral("status"), int(status));
}

bool Player::isExternalPlaybackActive() const
{
    return allowsExternalPlayback_ && item_ && AudioSession::shared().currentRoute().isExternal();
}

void Player::setVolume(float volume)
{
    // E.g. 1.5 becomes 1.0 and -0.2 becomes 0.0; the backend is told even when unchanged.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setVolume(volume_);
}

void Player::setMuted(bool muted)
{
    muted_ = muted;
    backend_->setMuted(muted);
    reportPlaying();
}

void Player::setClosedCaptionDisplayEnabled(bool enabled)
{
    closedCaptionDisplay_ = enabled;
    backend_->setClosedCaptionDisplayEnabled(enabled);
}

std::shared_ptr<VideoOutput> Player::videoOutput() const
{
    return backend_->videoOutput();
}

} // namespace platform::media
