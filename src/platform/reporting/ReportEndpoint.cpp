/*
 * Reads the endpoint address from the settings on each post and queues the compact JSON body
 * together with that address. sendNext drains the queue one request at a time, and each completion
 * calls sendNext again until the queue is empty. The counters and the queue live in the shared
 * State, so a completion that finishes after the endpoint is gone updates only that State.
 */
#include "platform/reporting/ReportEndpoint.h"

#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

#include <QJsonDocument>

#include <utility>

namespace platform::reporting {

ReportEndpoint::ReportEndpoint(QString settingsKey)
    : settingsKey_(std::move(settingsKey))
{
}

QUrl ReportEndpoint::url() const
{
    // Read on every call, so a settings change applies to the next event posted; a whitespace-only
    // value counts as no address.
    const QString text = Settings::instance().value(settingsKey_).trimmed();
    if (text.isEmpty())
        return {};
    const QUrl address(text, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // A text such as "collector/events" parses as a relative URL with no host and is rejected, as
    // is any scheme other than http or https, matched without case.
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address;
}

void ReportEndpoint::post(const QJsonObject& event)
{
    const QUrl address = url();
    if (!address.isValid()) {
        ++state_->failed;
        return;
    }
    // The address is stored with the event, so a queued event still goes where the settings
    // pointed when it was posted.
    state_->queue.append({ address, QJsonDocument(event).toJson(QJsonDocument::Compact) });
    // With 200 already waiting, the 201st event drops the oldest one and adds one to failed.
    while (state_->queue.size() > maximumQueued) {
        state_->queue.removeFirst();
        ++state_->failed;
    }
    // Starts the chain only when idle; a request in flight picks this event up from its
    // completion.
    if (!state_->inFlight)
        sendNext(state_);
}

void ReportEndpoint::resetCounts()
{
    // The queue and the in-flight flag are left alone, so waiting events still go out and are
    // counted afresh.
    state_->sent = 0;
    state_->delivered = 0;
    state_->failed = 0;
}

void ReportEndpoint::sendNext(const std::shared_ptr<State>& state)
{
    if (state->queue.isEmpty()) {
        state->inFlight = false;
        return;
    }
    const auto [address, body] = state->queue.takeFirst();
    state->inFlight = true;
    ++state->sent;

    net::HttpRequest request(address);
    request.method = "POST";
    request.timeoutMs = requestTimeoutMs;
    request.setHeader("Content-Type", "application/json");
    request.setBody(body);
    // The success callback counts delivered and the error callback counts failed, and each then
    // sends the next event, so only one request is out at a time.
    net::HttpClient::shared().sendData(
        request,
        [state](int, const QByteArray&, const QByteArray&) {
            ++state->delivered;
            sendNext(state);
        },
        [state](const net::Error&) {
            ++state->failed;
            sendNext(state);
        });
}

} // namespace platform::reporting
