/*
 * Keeps a list of registrations, each holding its handler and an alive flag through shared
 * pointers. addObserver appends to the list, and each removal erases the newest match and clears
 * its flag. didChange calls handlers from a copy of the matching registrations and skips any whose
 * flag was cleared in the meantime. The destructor clears every flag, so handlers still waiting in
 * a running snapshot are not called after the object is gone.
 */
#include "platform/media/KeyValueObservable.h"

#include <algorithm>

namespace platform::media {

KeyValueObservable::KeyValueObservable(const void* object, QStringList keyPaths)
    : object_(object), keyPaths_(std::move(keyPaths))
{
}

KeyValueObservable::~KeyValueObservable()
{
    for (auto& observation : observations_)
        *observation.alive = false;
}

bool KeyValueObservable::addObserver(const void* observer, const QString& keyPath, const void* context,
                                     Handler handler)
{
    // An unknown key path or an empty handler registers nothing, so didChange never has to test a
    // handler for emptiness.
    if (!keyPaths_.contains(keyPath) || !handler)
        return false;
    // The handler and the flag are shared, so a snapshot copy in didChange sees a flag cleared
    // through the list entry.
    observations_.push_back({nextId_++, observer, keyPath, context, std::make_shared<Handler>(std::move(handler)),
                             std::make_shared<bool>(true)});
    return true;
}

bool KeyValueObservable::removeNewest(const std::function<bool(const Observation&)>& matches)
{
    // The search runs from the back, so of two identical registrations one removal takes the later
    // and leaves the earlier.
    const auto found = std::find_if(observations_.rbegin(), observations_.rend(), matches);
    if (found == observations_.rend())
        return false;
    *found->alive = false;
    // std::next(found).base() is the forward iterator to the element that found points at.
    observations_.erase(std::next(found).base());
    return true;
}

bool KeyValueObservable::removeObserver(const void* observer, const QString& keyPath, const void* context)
{
    return removeNewest([&](const Observation& o) {
        return o.observer == observer && o.keyPath == keyPath && o.context == context;
    });
}

bool KeyValueObservable::removeObserver(const void* observer, const QString& keyPath)
{
    return removeNewest([&](const Observation& o) { return o.observer == observer && o.keyPath == keyPath; });
}

void KeyValueObservable::removeAllObservations(const void* observer)
{
    // Each pass removes one registration and searches again from the end, so n registrations take
    // n+1 searches.
    while (removeNewest([&](const Observation& o) { return o.observer == observer; })) { }
}

int KeyValueObservable::observationCount(const QString& keyPath) const
{
    return int(std::count_if(observations_.begin(), observations_.end(),
                             [&](const Observation& o) { return o.keyPath == keyPath; }));
}

int KeyValueObservable::observationCount() const
{
    return int(observations_.size());
}

void KeyValueObservable::didChange(const QString& keyPath, const QVariant& newValue)
{
    // From a snapshot: handlers may add or remove observations, or drop the object itself
    // (the alive flags and shared handlers outlive it).
    std::vector<Observation> targets;
    for (const auto& observation : observations_) {
        if (observation.keyPath == keyPath)
            targets.push_back(observation);
    }
    // A handler may destroy this object, so object_ is read once before any handler runs.
    const void* const object = object_;
    for (const auto& target : targets) {
        // This check stops a handler removed by an earlier handler in the same call from running.
        if (*target.alive)
            (*target.handler)({keyPath, object, newValue, target.context});
    }
}

} // namespace platform::media
