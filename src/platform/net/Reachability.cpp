/*
 * Tracks whether the internet is reachable and tells started monitors when that changes. A monitor
 * registers itself in a main-thread list when started. The first start loads a QNetworkInformation
 * backend once, and that backend's change signals post changedNotification for each registered
 * monitor unless a process-wide override is set. The override sits behind a mutex and takes its
 * first value from POBBO_REACHABILITY on first access. Setting it notifies the monitors directly
 * on the main thread, or through MainLoop::post from any other thread. currentReachabilityStatus
 * prefers the override and otherwise maps the system's values to the three statuses.
 */
#include "platform/net/Reachability.h"

#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkInformation>
#include <QObject>

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::net {

namespace {

Q_LOGGING_CATEGORY(lcReachability, "pobbo.net.reachability")

// Main thread only: the monitors whose notifier runs.
std::vector<Reachability*>& startedMonitors()
{
    // The list holds raw pointers; the destructor calls stopNotifier, which removes the monitor,
    // so no destroyed monitor stays listed.
    static std::vector<Reachability*> monitors;
    return monitors;
}

// The process-wide status; read and written from any thread.
struct Override {
    std::mutex mutex;
    // Tells whether the environment was read. The status stays empty both when the variable is
    // unset and when its text was not recognised.
    bool initialised = false;
    std::optional<NetworkStatus> status;
};

Override& processOverride()
{
    static Override value;
    return value;
}

std::optional<NetworkStatus> overrideLocked(Override& state)
{
    // Must be called with the mutex held. The variable is read once, so later changes to it go
    // unseen. " None " gives NotReachable; "ethernet" is warned about and ignored.
    if (!state.initialised) {
        state.initialised = true;
        const QString fromEnvironment = qEnvironmentVariable("POBBO_REACHABILITY");
        if (!fromEnvironment.trimmed().isEmpty()) {
            state.status = Reachability::statusFromName(fromEnvironment);
            if (!state.status)
                qCWarning(lcReachability).noquote()
                    << QStringLiteral("POBBO_REACHABILITY=\"%1\" is not wifi, cellular or none; ignored").arg(fromEnvironment);
        }
    }
    return state.status;
}

void notifyStartedMonitors()
{
    // A monitor stopped or destroyed by an observer of an earlier notice gets none.
    const std::vector<Reachability*> monitors = startedMonitors();
    for (Reachability* monitor : monitors) {
        const auto& current = startedMonitors();
        if (std::find(current.begin(), current.end(), monitor) == current.end())
            continue;
        NotificationCenter::defaultCenter().post(Reachability::changedNotification(), monitor);
    }
}

// The system's network information, loaded once by the first started notifier (main thread).
class SystemNetwork {
public:
    static SystemNetwork& instance()
    {
        static SystemNetwork network;
        return network;
    }

    void loadOnce()
    {
        // Without an application object nothing is tried and tried_ stays false, so a later start
        // tries again. Once tried, a failed load is never retried.
        if (tried_ || !QCoreApplication::instance())
            return;
        tried_ = true;
        // NetworkManager goes first; the loop stops at the first backend that loads.
        for (const QString& backend : { QStringLiteral("networkmanager"), QStringLiteral("glib") }) {
            if (QNetworkInformation::loadBackendByName(backend))
                break;
        }
        QNetworkInformation* information = QNetworkInformation::instance();
        if (!information) {
            qCInfo(lcReachability) << "no network information backend; the connection counts as Wi-Fi";
            return;
        }
        backendName_ = information->backendName();
        // context_ is the receiver of both connections, so they end when it is destroyed; it lives
        // as long as the singleton.
        context_ = std::make_unique<QObject>();
        const auto changed = [] {
            // While an override is set, system changes post nothing, because the answer cannot
            // change.
            if (!Reachability::statusOverride())
                notifyStartedMonitors();
        };
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, context_.get(), changed);
        QObject::connect(information, &QNetworkInformation::transportMediumChanged, context_.get(), changed);
    }

    NetworkStatus status() const
    {
        // Until loadOnce has got past its guard, the system is not asked and the connection counts
        // as Wi-Fi.
        QNetworkInformation* information = tried_ ? QNetworkInformation::instance() : nullptr;
        if (!information)
            return NetworkStatus::ReachableViaWiFi;
        return Reachability::statusForSystemValues(int(information->reachability()),
                                                   int(information->transportMedium()));
    }

    QString backendName() const { return backendName_; }

private:
    bool tried_ = false;
    QString backendName_;
    std::unique_ptr<QObject> context_;
};

} // namespace

QString Reachability::changedNotification()
{
    return QStringLiteral("kNetworkReachabilityChangedNotification");
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return std::make_shared<Reachability>();
}

Reachability::Reachability() = default;

Reachability::~Reachability()
{
    stopNotifier();
}

bool Reachability::startNotifier()
{
    // A second start neither registers the monitor twice nor fails; the result is always true.
    if (started_)
        return true;
    SystemNetwork::instance().loadOnce();
    startedMonitors().push_back(this);
    started_ = true;
    return true;
}

void Reachability::stopNotifier()
{
    if (!started_)
        return;
    auto& monitors = startedMonitors();
    // Erase-remove drops every entry for this monitor.
    monitors.erase(std::remove(monitors.begin(), monitors.end(), this), monitors.end());
    started_ = false;
}

NetworkStatus Reachability::currentReachabilityStatus() const
{
    if (const auto status = statusOverride())
        return *status;
    return SystemNetwork::instance().status();
}

void Reachability::setStatusOverride(std::optional<NetworkStatus> status)
{
    {
        Override& state = processOverride();
        std::lock_guard lock(state.mutex);
        // Running overrideLocked first uses up the environment now; otherwise a later first read
        // would overwrite the value set here with the variable's.
        overrideLocked(state);
        state.status = status;
    }
    // Notices go out even when the status did not change.
    if (MainLoop::isMainThread())
        notifyStartedMonitors();
    else
        MainLoop::post(notifyStartedMonitors);
}

std::optional<NetworkStatus> Reachability::statusOverride()
{
    Override& state = processOverride();
    std::lock_guard lock(state.mutex);
    return overrideLocked(state);
}

std::optional<NetworkStatus> Reachability::statusFromName(const QString& name)
{
    // "  WiFi " becomes "wifi" and gives ReachableViaWiFi.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("wifi"))
        return NetworkStatus::ReachableViaWiFi;
    if (key == QLatin1String("cellular"))
        return NetworkStatus::ReachableViaWWAN;
    if (key == QLatin1String("none"))
        return NetworkStatus::NotReachable;
    return std::nullopt;
}

QString Reachability::nameOfStatus(NetworkStatus status)
{
    switch (status) {
    case NetworkStatus::NotReachable:
        return QStringLiteral("none");
    case NetworkStatus::ReachableViaWiFi:
        return QStringLiteral("wifi");
    case NetworkStatus::ReachableViaWWAN:
        return QStringLiteral("cellular");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return {};
}

NetworkStatus Reachability::statusForSystemValues(int reachability, int transportMedium)
{
    using Information = QNetworkInformation;
    switch (Information::Reachability(reachability)) {
    case Information::Reachability::Online:
        // Online over Ethernet or any other medium that is not cellular counts as Wi-Fi.
        return Information::TransportMedium(transportMedium) == Information::TransportMedium::Cellular
                   ? NetworkStatus::ReachableViaWWAN
                   : NetworkStatus::ReachableViaWiFi;
    case Information::Reachability::Disconnected:
    case Information::Reachability::Local:
    case Information::Reachability::Site:
        return NetworkStatus::NotReachable;
    // Unknown, like any number outside the enum, falls through to Wi-Fi.
    case Information::Reachability::Unknown:
        break;
    }
    return NetworkStatus::ReachableViaWiFi;
}

QString Reachability::systemBackendName()
{
    // Empty until a backend has loaded.
    return SystemNetwork::instance().backendName();
}

} // namespace platform::net
