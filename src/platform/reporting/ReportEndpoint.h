#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform::reporting {

// Where a reporter sends its events: the address kept in the settings under one key, read
// afresh for every event. Each event goes out as a small JSON POST through the process's HTTP
// client, one at a time and in the order posted, so the collector sees a session's events in
// their order. Nothing of the outcome reaches the reporter's callers; it is only counted.
// Without a usable address (empty, relative or not http/https) an event is counted as failed
// and goes nowhere. Used on the main thread.
class ReportEndpoint {
public:
    // A reporter's events are small; an endpoint that has not answered by then never will.
    static constexpr int requestTimeoutMs = 15000;
    // Events waiting behind a slow endpoint; beyond this the oldest are dropped (and counted
    // as failed), so an endpoint that never answers cannot make the queue grow without end.
    static constexpr int maximumQueued = 200;

    explicit ReportEndpoint(QString settingsKey);

    QString settingsKey() const { return settingsKey_; }
    // The address the settings name now; invalid when there is none worth sending to.
    QUrl url() const;

    void post(const QJsonObject& event);

    // Events handed to the HTTP client, answered with 2xx, and failed (no answer, another
    // status, no address to send to, or dropped from a full queue).
    int sentCount() const { return state_->sent; }
    int deliveredCount() const { return state_->delivered; }
    int failedCount() const { return state_->failed; }
    // Events queued or on their way.
    int pendingCount() const { return int(state_->queue.size()) + (state_->inFlight ? 1 : 0); }
    // Forgets the counts; events on their way still go out.
    void resetCounts();

private:
    struct State {
        int sent = 0;
        int delivered = 0;
        int failed = 0;
        QList<QPair<QUrl, QByteArray>> queue;
        bool inFlight = false;
    };
    static void sendNext(const std::shared_ptr<State>& state);

    QString settingsKey_;
    // Shared with the completions in flight, which may outlive the endpoint.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform::reporting
