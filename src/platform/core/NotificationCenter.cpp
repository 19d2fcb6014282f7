/*
 * Keeps observations in a vector under a recursive mutex and delivers each post to them
 * synchronously, in the order they were added. Each observation holds its handler and an alive
 * flag through shared pointers, so the copies a post takes as its snapshot share the flag with the
 * stored entry. Removal clears that flag before erasing the entry. A post matches targets under
 * the lock, then calls each handler with the lock released, so handlers may post, add or remove
 * observations.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObservationId NotificationCenter::addObserver(const void* observer, const QString& name,
                                                                  const void* object, Handler handler)
{
    std::lock_guard lock(mutex_);
    const ObservationId id = nextId_++;
    observations_.push_back({id, observer, name, object, std::make_shared<Handler>(std::move(handler)),
                             std::make_shared<bool>(true)});
    return id;
}

void NotificationCenter::removeIf(const std::function<bool(const Observation&)>& matches)
{
    std::lock_guard lock(mutex_);
    // stable_partition moves the matches to the back while keeping the rest in their order, which
    // is the delivery order.
    auto removed = std::stable_partition(observations_.begin(), observations_.end(),
                                         [&](const Observation& o) { return !matches(o); });
    // Clearing the shared flag stops a post already delivering from a snapshot from calling this
    // handler later.
    for (auto it = removed; it != observations_.end(); ++it)
        *it->alive = false;
    observations_.erase(removed, observations_.end());
}

void NotificationCenter::removeObservation(ObservationId id)
{
    removeIf([id](const Observation& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const void* observer)
{
    removeIf([observer](const Observation& o) { return o.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const QString& name, const void* object)
{
    removeIf([&](const Observation& o) {
        return o.observer == observer && o.name == name && (!object || o.object == object);
    });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification& notification)
{
    // Deliver from a snapshot, so handlers may add or remove observations; the alive flag
    // keeps an observation removed meanwhile from being called.
    std::vector<Observation> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observations_) {
            // An empty observed name or a null observed object matches anything: an observation
            // with name "" and object null receives every post.
            if ((o.name.isEmpty() || o.name == notification.name) && (!o.object || o.object == notification.object))
                targets.push_back(o);
        }
    }
    for (const auto& target : targets) {
        bool alive;
        {
            std::lock_guard lock(mutex_);
            // The flag is read under the lock, because a handler on another thread may be removing
            // this observation at the same moment.
            alive = *target.alive;
        }
        if (alive && *target.handler)
            (*target.handler)(notification);
    }
}

std::size_t NotificationCenter::observationCount() const
{
    std::lock_guard lock(mutex_);
    return observations_.size();
}

} // namespace platform
