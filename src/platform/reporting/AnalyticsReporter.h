#pragma once

#include "platform/reporting/HitQueue.h"
#include "platform/reporting/MeasurementProtocolTracker.h"

#include <QLatin1String>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {
class Timer;
class UserDefaults;
namespace net {
class HttpClient;
}
} // namespace platform

namespace platform::reporting {

// The usage-analytics reporter: makes trackers, keeps their hits in a queue on disk and sends
// them in batches to the collector every few seconds.
//
//  - Trackers: one per property id; all of a reporter's trackers share its client id, a random
//    id made on first use and kept in the user defaults under clientIdKey, so a device stays
//    one client across starts.
//  - Sending: a repeating timer on the main loop's clock (every 20 seconds unless set
//    otherwise) sends the queued hits, oldest first, up to 20 per POST, to the batch address of
//    the endpoint (MeasurementProtocol::batchUrl). The endpoint is the setting
//    "analyticsEndpoint", read at each send, unless the options give one. A hit leaves the
//    queue only when the collector accepted its batch (a 2xx answer); otherwise it waits for the
//    next round. Only one batch is under way at a time.
//  - Uncaught exceptions: when switched on, a C++ exception that ends the process is written
//    into the queue as a fatal exception hit of the default tracker before the process goes
//    down, and sent on the next start.
//
// Used on the main thread.
class AnalyticsReporter {
public:
    enum class LogLevel { None, Error, Warning, Info, Verbose };

    static constexpr double defaultDispatchInterval = 20;
    static constexpr QLatin1String clientIdKey { "AnalyticsClientId" };
    // The queue's file in the data root's Library folder.
    static constexpr QLatin1String queueFileName { "analytics-hits.queue" };

    struct Options {
        QString queueFilePath;                  // empty: "<Library>/analytics-hits.queue"
        QUrl endpoint;                          // empty: the setting "analyticsEndpoint"
        UserDefaults* userDefaults = nullptr;   // null: UserDefaults::standard()
        net::HttpClient* httpClient = nullptr;  // null: HttpClient::shared()
        int queueCapacity = HitQueue::defaultCapacity;
    };

    // The reporter of the process, made on first use with the default options.
    static AnalyticsReporter& shared();

    // Reads the queue left by earlier runs and starts the dispatch timer.
    AnalyticsReporter();
    explicit AnalyticsReporter(Options options);
    ~AnalyticsReporter();

    // A new tracker for `trackingId` (the property id), sharing this reporter's queue.
    std::shared_ptr<MeasurementTracker> trackerWithTrackingId(const QString& trackingId);
    // The tracker uncaught exceptions are reported with; none until one is set.
    std::shared_ptr<MeasurementTracker> defaultTracker() const { return defaultTracker_; }
    void setDefaultTracker(std::shared_ptr<MeasurementTracker> tracker);

    QString clientId();

    // Uncaught C++ exceptions become fatal exception hits (off until switched on).
    void setTrackUncaughtExceptions(bool track);
    bool trackUncaughtExceptions() const { return trackUncaughtExceptions_; }

    // Seconds between sends; 0 or less sends only when dispatch() is called.
    void setDispatchInterval(double seconds);
    double dispatchInterval() const { return dispatchInterval_; }

    // Which of the reporter's own messages reach the log (errors only by default).
    void setLogLevel(LogLevel level);
    LogLevel logLevel() const;

    // Sends the queued hits now, batch after batch until the queue is empty or a batch fails.
    // Nothing happens while a batch is under way.
    void dispatch();
    bool isDispatching() const;

    // The endpoint hits go to now (options first, else the setting); may be empty.
    QUrl endpoint() const;

    HitQueue& queue() { return *queue_; }
    const HitQueue& queue() const { return *queue_; }

    // Writes a fatal exception hit of the default tracker into the queue at once, without
    // waiting for the main thread; what the uncaught-exception hook calls. False when there is
    // no default tracker or the queue stayed busy.
    bool recordFatalException(const QString& description);

    AnalyticsReporter(const AnalyticsReporter&) = delete;
    AnalyticsReporter& operator=(const AnalyticsReporter&) = delete;

private:
    struct Dispatcher;

    void restartTimer();

    Options options_;
    std::shared_ptr<HitQueue> queue_;
    std::shared_ptr<Dispatcher> dispatcher_;
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<MeasurementTracker> defaultTracker_;
    QString clientId_;
    double dispatchInterval_ = defaultDispatchInterval;
    bool trackUncaughtExceptions_ = false;
};

} // namespace platform::reporting
