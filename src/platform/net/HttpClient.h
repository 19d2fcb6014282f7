#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

#include <QByteArray>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QNetworkAccessManager;

namespace platform::net {

struct HttpResponse;

// Sends HTTP requests on QNetworkAccessManager and reports each outcome exactly once, on the
// main thread: either the success callback or the failure callback runs, never both, never
// neither (except for requests still open when the client itself is destroyed). Requests may
// be sent from any thread; each is started at once, with no queue in between. The client says
// nothing about network activity itself: callers that show it count their own requests.
class HttpClient {
public:
    // The parsed answer; undefined (QJsonValue::Undefined) when the body was empty.
    using JsonSuccess = std::function<void(const QJsonValue& json)>;
    // The error and the answer's body as text (null when no answer came).
    using JsonFailure = std::function<void(const Error& error, const QString& responseText)>;
    // The status, the body and the Content-Type header exactly as the server sent it.
    using DataSuccess = std::function<void(int status, const QByteArray& body, const QByteArray& contentType)>;
    using DataFailure = std::function<void(const Error& error)>;

    // Bodies larger than this are parsed on the background queue.
    static constexpr qsizetype backgroundParseThreshold = 256 * 1024;

    // The client of the process. It lives to the end of the process; its network manager
    // belongs to the application object and ends with it.
    static HttpClient& shared();

    // A client of one's own (tests). It must outlive the requests sent through it from other
    // threads until they have started; destroying it drops its open requests without callbacks.
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends the request and parses the answer as JSON. Success needs a status of 200..299, a
    // content type among `acceptableContentTypes` or defaultJsonContentTypes() (an empty body
    // without a content type also passes) and a body that is empty or one JSON value.
    // Otherwise the failure callback gets an error of domain "platform.net.http":
    // a transport code (CannotConnect, TimedOut, ...), BadServerResponse, UnacceptableContentType
    // or CannotParseResponse, each with the status in its user info whenever one came.
    void sendJson(const HttpRequest& request, const QSet<QByteArray>& acceptableContentTypes,
                  JsonSuccess success, JsonFailure failure);

    // Which answers sendData hands to its success callback.
    enum class DataAnswers {
        SuccessStatusOnly, // 200..299; any other status fails with BadServerResponse
        AnyStatus,         // every HTTP answer, error pages included; only transport errors fail
    };

    // Sends the request and hands over the raw body of any 200..299 answer (or, with AnyStatus,
    // of any answer at all), whatever its type. Otherwise the failure callback gets the transport
    // error or, for an error status, BadServerResponse with the status in its user info.
    void sendData(const HttpRequest& request, DataSuccess success, DataFailure failure,
                  DataAnswers answers = DataAnswers::SuccessStatusOnly);

private:
    using Completion = std::function<void(const HttpResponse& response)>;

    void send(const HttpRequest& request, Completion completion);
    void start(const HttpRequest& request, Completion completion);
    QNetworkAccessManager* manager();

    QPointer<QNetworkAccessManager> manager_;
};

} // namespace platform::net
