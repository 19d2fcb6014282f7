#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

// Counts the requests in flight (JSON and image downloads) and keeps the network-activity
// indicator on while there is at least one. Requests start and end on any thread, so the count
// changes under the handler's own lock; the indicator is user-interface state and is only
// changed on the main thread.
class NetworkActivityIndicatorHandler {
public:
    // The shared handler, made on first use (from any thread) and kept to the end of the process.
    static NetworkActivityIndicatorHandler& defaultIndicator();

    // One more request in flight; the indicator shows.
    void addActivity();
    // One request fewer (never below 0); the indicator shows while any remain and hides at 0.
    void removeActivity();

    // Plain accessors of the count: they neither lock nor touch the indicator.
    std::size_t numberOfActivities() const { return numberOfActivities_.load(); }
    void setNumberOfActivities(std::size_t count) { numberOfActivities_.store(count); }

    // The indicator as the main thread last set it. A change made off the main thread shows
    // here once the main loop has run the work it posted.
    bool isNetworkActivityIndicatorVisible() const { return indicatorVisible_.load(); }

    NetworkActivityIndicatorHandler() = default;
    NetworkActivityIndicatorHandler(const NetworkActivityIndicatorHandler&) = delete;
    NetworkActivityIndicatorHandler& operator=(const NetworkActivityIndicatorHandler&) = delete;

private:
    // Called with lock_ held.
    void showIndicatorLocked(bool visible);

    std::mutex lock_;
    std::atomic<std::size_t> numberOfActivities_ { 0 };
    std::atomic<bool> indicatorVisible_ { false };
};
