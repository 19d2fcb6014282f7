/*
 * Keeps the process-wide now-playing dictionary and the set of playing players behind one mutex,
 * and tells observers of changes by posting to the main loop. Setters change state under the lock,
 * let it go, then call changed. That copies the observer map under the lock and calls each copy
 * outside it, so an observer may read the centre or add and remove observers without deadlocking.
 */
#include "platform/media/NowPlayingInfoCenter.h"

#include "platform/core/MainLoop.h"

namespace platform::media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter()
{
    // Never destroyed: players going away at exit still report to it.
    static NowPlayingInfoCenter* const centre = new NowPlayingInfoCenter();
    return *centre;
}

void NowPlayingInfoCenter::setNowPlayingInfo(const QVariantMap& info)
{
    {
        const QMutexLocker lock(&mutex_);
        info_ = info;
    }
    // Every set notifies, even when the new dictionary equals the old one.
    changed();
}

QVariantMap NowPlayingInfoCenter::nowPlayingInfo() const
{
    const QMutexLocker lock(&mutex_);
    return info_;
}

bool NowPlayingInfoCenter::isPlaying() const
{
    const QMutexLocker lock(&mutex_);
    return !playingPlayers_.empty();
}

void NowPlayingInfoCenter::setPlayerPlaying(const void* player, bool playing)
{
    bool wasPlaying = false;
    bool isPlayingNow = false;
    {
        const QMutexLocker lock(&mutex_);
        wasPlaying = !playingPlayers_.empty();
        if (playing)
            playingPlayers_.insert(player);
        else
            playingPlayers_.erase(player);
        isPlayingNow = !playingPlayers_.empty();
    }
    // Only a flip between none playing and some playing notifies; a second player starting while
    // one plays is silent.
    if (wasPlaying != isPlayingNow)
        changed();
}

NowPlayingInfoCenter::ObserverId NowPlayingInfoCenter::addObserver(std::function<void()> changed)
{
    const QMutexLocker lock(&mutex_);
    // Ids start at 1 and only grow, so 0 never names an observer, which lets callers hold 0 to
    // mean none.
    const ObserverId id = nextObserver_++;
    observers_.emplace(id, std::move(changed));
    return id;
}

void NowPlayingInfoCenter::removeObserver(ObserverId id)
{
    const QMutexLocker lock(&mutex_);
    observers_.erase(id);
}

// Observers always hear on the main thread, after the setter has returned.
void NowPlayingInfoCenter::changed()
{
    MainLoop::post([this] {
        std::map<ObserverId, std::function<void()>> observers;
        {
            const QMutexLocker lock(&mutex_);
            // The copy means an observer removed after this point is still called in this pass.
            observers = observers_;
        }
        for (const auto& [id, observer] : observers) {
            if (observer)
                observer();
        }
    });
}

} // namespace platform::media
