#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform::net {

// How the device reaches the internet.
enum class NetworkStatus {
    NotReachable,
    ReachableViaWiFi,
    // A mobile (cellular) connection.
    ReachableViaWWAN,
};

// A monitor of the internet connection. Each owner makes its own and starts its notifier; from
// then on every change of the status is posted on the default notification centre as
// changedNotification() with the monitor itself as the object, on the main thread. Stopping (or
// destroying) the monitor ends its notices.
//
// The status comes from the system's network information (the NetworkManager backend, else the
// GLib one): online is reachable, by cellular when the transport is a mobile modem and by Wi-Fi
// otherwise; disconnected, local-only and site-only are not reachable. Without a backend, or
// while the system does not know, the connection counts as Wi-Fi.
//
// A process-wide status (setStatusOverride) replaces the system's answer for every monitor;
// setting it notifies every started monitor. Its first value is read from the environment
// variable POBBO_REACHABILITY ("wifi", "cellular" or "none"), so test programs start on a known
// connection. Monitors are made and used on the main thread.
class Reachability {
public:
    // "kNetworkReachabilityChangedNotification"
    static QString changedNotification();

    static std::shared_ptr<Reachability> reachabilityForInternetConnection();

    Reachability();
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Starts the notices (again after a stop); true when the monitor now notifies.
    bool startNotifier();
    void stopNotifier();
    bool isNotifierStarted() const { return started_; }

    NetworkStatus currentReachabilityStatus() const;

    // --- The process-wide status -------------------------------------------------------------
    // Set: every monitor answers `status` from now on; none: the system's answer again. Either
    // way every started monitor posts its notice (on the main thread, also when called from
    // another thread).
    static void setStatusOverride(std::optional<NetworkStatus> status);
    static std::optional<NetworkStatus> statusOverride();
    // "wifi", "cellular" or "none" (case and surrounding blanks ignored); none for other text.
    static std::optional<NetworkStatus> statusFromName(const QString& name);
    static QString nameOfStatus(NetworkStatus status);

    // --- The system's answer -----------------------------------------------------------------
    // Qt's network information values, by their numbers (QNetworkInformation::Reachability and
    // ::TransportMedium), mapped as the class comment says.
    static NetworkStatus statusForSystemValues(int reachability, int transportMedium);
    // The name of the system backend in use; empty when none could be loaded (or none was tried
    // yet: the first started notifier tries).
    static QString systemBackendName();

private:
    bool started_ = false;
};

} // namespace platform::net
