/*
 * Keeps the process's audio session state behind one mutex and turns route changes into
 * notifications. The category and activity setters record each request in requests_ and always
 * report success. setRoute, used by connectExternalRoute, disconnectRoute and selectOutput, swaps
 * the route under the lock and posts only once the lock is released, and only when the route
 * really changed. availableOutputs combines the current route with the external output announced
 * through setExternalOutputAvailable. reset restores the starting state and posts nothing.
 */
#include "platform/media/AudioSession.h"

#include "platform/core/NotificationCenter.h"

namespace platform::media {

AudioSession& AudioSession::shared()
{
    // A function-local static is built once, on first use, even when several threads call at the
    // same time.
    static AudioSession session;
    return session;
}

AudioSession::AudioSession() : route_(speakerRoute()) { }

AudioSession::Route AudioSession::speakerRoute()
{
    return {{{PortType::Speaker, QStringLiteral("Speaker")}}};
}

bool AudioSession::setCategory(Category category, int options, Error* error)
{
    std::lock_guard lock(mutex_);
    category_ = category;
    options_ = options;
    // Example: Playback with no options is recorded as "category Playback 0"; the options go in as
    // the raw integer.
    requests_.append(QStringLiteral("category %1 %2").arg(categoryName(category)).arg(options));
    // On success the caller's error is set to a null error, so a value left from an earlier call
    // does not remain.
    if (error)
        *error = {};
    return true;
}

AudioSession::Category AudioSession::category() const
{
    std::lock_guard lock(mutex_);
    return category_;
}

int AudioSession::categoryOptions() const
{
    std::lock_guard lock(mutex_);
    return options_;
}

bool AudioSession::setActive(bool active, Error* error)
{
    std::lock_guard lock(mutex_);
    active_ = active;
    requests_.append(QStringLiteral("active %1").arg(active ? 1 : 0));
    if (error)
        *error = {};
    return true;
}

bool AudioSession::isActive() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

QStringList AudioSession::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

AudioSession::Route AudioSession::currentRoute() const
{
    std::lock_guard lock(mutex_);
    return route_;
}

void AudioSession::setRoute(const Route& route, RouteChangeReason reason)
{
    // Only the outgoing outputs' names are kept, copied while the lock is held, for the
    // notification's "previousRoute".
    QStringList previousNames;
    {
        std::lock_guard lock(mutex_);
        // Routes compare port by port on type and name, so connecting "TV" twice posts once; the
        // second call returns here.
        if (route == route_)
            return;
        for (const Port& port : route_.outputs)
            previousNames.append(port.name);
        route_ = route;
    }
    // Posted after the lock is released, so an observer that calls back into the session while the
    // post runs does not wait on mutex_.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(audioSessionRouteChangeNotification), this,
                                             {{"reason", int(reason)},
                                              {"reasonName", reasonName(reason)},
                                              {"previousRoute", previousNames}});
}

void AudioSession::connectExternalRoute(const QString& name)
{
    setRoute({{{PortType::External, name}}}, RouteChangeReason::NewDeviceAvailable);
}

void AudioSession::disconnectRoute()
{
    setRoute(speakerRoute(), RouteChangeReason::OldDeviceUnavailable);
}

QList<AudioSession::Port> AudioSession::availableOutputs() const
{
    std::lock_guard lock(mutex_);
    // Example: on the speaker with "TV" announced, the result is Speaker, then External "TV".
    // While "TV" is the current route, the current port is listed instead of the announced name.
    QList<Port> outputs = speakerRoute().outputs;
    if (route_.isExternal())
        outputs.append(route_.outputs.first());
    else if (!knownExternalOutput_.isEmpty())
        outputs.append({PortType::External, knownExternalOutput_});
    return outputs;
}

void AudioSession::setExternalOutputAvailable(const QString& name)
{
    std::lock_guard lock(mutex_);
    knownExternalOutput_ = name;
}

void AudioSession::selectOutput(const Port& output)
{
    // A Speaker port always maps to speakerRoute, whatever name it carries, so choosing it while
    // already on the speaker posts nothing; any other port becomes a one-output route.
    setRoute(output.type == PortType::Speaker ? speakerRoute() : Route {{output}}, RouteChangeReason::Override);
}

void AudioSession::loseMediaServices()
{
    {
        std::lock_guard lock(mutex_);
        // Only the activity flag changes; requests_ and the route stay as they were.
        active_ = false;
    }
    NotificationCenter::defaultCenter().post(QString::fromLatin1(audioSessionMediaServicesLostNotification), this);
}

void AudioSession::reset()
{
    // No notification is posted, even when the route being dropped was external.
    std::lock_guard lock(mutex_);
    category_ = Category::SoloAmbient;
    options_ = 0;
    active_ = false;
    requests_.clear();
    route_ = speakerRoute();
    knownExternalOutput_.clear();
}

QString AudioSession::reasonName(RouteChangeReason reason)
{
    switch (reason) {
    case RouteChangeReason::NewDeviceAvailable:
        return QStringLiteral("NewDeviceAvailable");
    case RouteChangeReason::OldDeviceUnavailable:
        return QStringLiteral("OldDeviceUnavailable");
    case RouteChangeReason::CategoryChange:
        return QStringLiteral("CategoryChange");
    case RouteChangeReason::Override:
        return QStringLiteral("Override");
    case RouteChangeReason::Unknown:
        // Unknown falls through to the shared return, which also names any value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("Unknown");
}

QString AudioSession::categoryName(Category category)
{
    switch (category) {
    case Category::Ambient:
        return QStringLiteral("Ambient");
    case Category::Playback:
        return QStringLiteral("Playback");
    case Category::Record:
        return QStringLiteral("Record");
    case Category::PlayAndRecord:
        return QStringLiteral("PlayAndRecord");
    case Category::SoloAmbient:
        // SoloAmbient shares the fallback return with any value outside the enumerators.
        break;
    }
    return QStringLiteral("SoloAmbient");
}

} // namespace platform::media
