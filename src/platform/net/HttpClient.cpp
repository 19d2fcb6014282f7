#include "platform/net/HttpClient.h"

#include "platform/core/MainLoop.h"
#include "platform/net/JsonBody.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

#include <memory>
#include <optional>

namespace platform::net {

// What came back for one request, before any interpretation of the body.
struct HttpResponse {
    QUrl url;
    int status = 0; // 0 when no HTTP answer came
    QByteArray body;
    QByteArray contentType;
    std::optional<Error> transportError;
};

namespace {

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

QNetworkRequest toNetworkRequest(const HttpRequest& request)
{
    QNetworkRequest networkRequest(request.url);
    // Always ask the server, and keep nothing for later.
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    networkRequest.setTransferTimeout(qMax(0, request.timeoutMs));
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    return networkRequest;
}

int transportErrorCode(QNetworkReply::NetworkError error, bool hasTimeout)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
        return TimedOut;
    // The client never aborts a request itself, so a cancelled transfer is the transfer timeout.
    case QNetworkReply::OperationCanceledError:
        return hasTimeout ? TimedOut : Cancelled;
    case QNetworkReply::HostNotFoundError:
        return CannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return CannotConnect;
    case QNetworkReply::ProtocolUnknownError:
        return UnsupportedUrl;
    default:
        return NetworkFailure;
    }
}

QString transportErrorText(int code)
{
    switch (code) {
    case TimedOut:
        return QStringLiteral("The request timed out");
    case Cancelled:
        return QStringLiteral("The request was cancelled");
    case CannotFindHost:
        return QStringLiteral("The server's host name could not be found");
    case CannotConnect:
        return QStringLiteral("Could not connect to the server");
    case UnsupportedUrl:
        return QStringLiteral("The URL cannot be fetched");
    default:
        return QStringLiteral("The network connection failed");
    }
}

HttpResponse responseOf(QNetworkReply* reply, const HttpRequest& request)
{
    HttpResponse response;
    response.url = request.url;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply (timeout) is closed and has nothing left to read.
    if (reply->isOpen())
        response.body = reply->readAll();
    response.contentType = reply->rawHeader("Content-Type");

    // An HTTP error status is judged by its status below; a transport error only counts when
    // no full answer came (no status, or a 2xx answer cut short).
    const QNetworkReply::NetworkError networkError = reply->error();
    const bool answered = response.status > 0 && !isSuccessStatus(response.status);
    if (networkError != QNetworkReply::NoError && !answered) {
        const int code = transportErrorCode(networkError, request.timeoutMs > 0);
        Error error = Error::http(code, request.url, transportErrorText(code));
        error.userInfo.insert(userInfoKey::networkError, int(networkError));
        if (response.status > 0)
            error.userInfo.insert(userInfoKey::statusCode, response.status);
        response.transportError = error;
    }
    return response;
}

// The error for an answer that is not fit to use, with the status and content type it had.
Error answerError(const HttpResponse& response, int code, const QString& text)
{
    Error error = Error::http(code, response.url, text);
    error.userInfo.insert(userInfoKey::statusCode, response.status);
    if (!response.contentType.isEmpty())
        error.userInfo.insert(userInfoKey::contentType, QString::fromLatin1(mediaTypeOf(response.contentType)));
    return error;
}

std::optional<Error> statusError(const HttpResponse& response)
{
    // No status at all means a non-HTTP URL (file:, data:) that was read without error.
    if (response.status == 0 || isSuccessStatus(response.status))
        return std::nullopt;
    return answerError(response, BadServerResponse,
                       QStringLiteral("The server answered with status %1").arg(response.status));
}

// The body as text in the charset its content type names; UTF-8 when it names none we know.
QString bodyText(const HttpResponse& response)
{
    if (response.body.isEmpty())
        return {};
    const QByteArray charset = charsetOf(response.contentType);
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(response.body);
    }
    return QString::fromUtf8(response.body);
}

bool isAcceptableContentType(const HttpResponse& response, const QSet<QByteArray>& acceptable)
{
    const QByteArray mediaType = mediaTypeOf(response.contentType);
    if (mediaType.isEmpty())
        return response.body.trimmed().isEmpty();
    if (defaultJsonContentTypes().contains(mediaType))
        return true;
    for (const QByteArray& type : acceptable) {
        if (mediaTypeOf(type) == mediaType)
            return true;
    }
    return false;
}

void deliverParsed(const HttpResponse& response, const JsonBodyResult& parsed,
                   const HttpClient::JsonSuccess& success, const HttpClient::JsonFailure& failure)
{
    if (parsed.ok()) {
        if (success)
            success(parsed.value);
        return;
    }
    Error error = answerError(response, CannotParseResponse,
                              QStringLiteral("The answer is not valid JSON: %1").arg(parsed.error.errorString()));
    error.userInfo.insert(userInfoKey::parseError, parsed.error.errorString());
    error.userInfo.insert(userInfoKey::parseOffset, parsed.error.offset);
    if (failure)
        failure(error, bodyText(response));
}

} // namespace

HttpClient& HttpClient::shared()
{
    // Never destroyed: completions may still be in flight while static objects are torn down.
    static HttpClient* const client = new HttpClient();
    return *client;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient()
{
    delete manager_.data();
}

QNetworkAccessManager* HttpClient::manager()
{
    if (!manager_ && QCoreApplication::instance())
        manager_ = new QNetworkAccessManager(QCoreApplication::instance());
    return manager_;
}

void HttpClient::send(const HttpRequest& request, Completion completion)
{
    // The manager and all replies live on the main thread, so their signals, and with them
    // every completion, arrive there.
    if (MainLoop::isMainThread()) {
        start(request, std::move(completion));
    } else {
        MainLoop::post([this, request, completion = std::move(completion)]() mutable {
            start(request, std::move(completion));
        });
    }
}

void HttpClient::start(const HttpRequest& request, Completion completion)
{
    QNetworkAccessManager* const networkManager = manager();
    if (!networkManager) {
        // No application object (shutting down): report on a later turn, as for any request.
        MainLoop::post([request, completion = std::move(completion)] {
            HttpResponse response;
            response.url = request.url;
            response.transportError = Error::http(Cancelled, request.url, transportErrorText(Cancelled));
            completion(response);
        });
        return;
    }

    const QNetworkRequest networkRequest = toNetworkRequest(request);
    QNetworkReply* reply = nullptr;
    if (request.hasBody)
        reply = networkManager->sendCustomRequest(networkRequest, request.method, request.body);
    else if (request.method == "GET")
        reply = networkManager->get(networkRequest);
    else
        reply = networkManager->sendCustomRequest(networkRequest, request.method);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, request, completion = std::move(completion)] {
        reply->deleteLater();
        completion(responseOf(reply, request));
    });
}

void HttpClient::sendJson(const HttpRequest& request, const QSet<QByteArray>& acceptableContentTypes,
                          JsonSuccess success, JsonFailure failure)
{
    send(request, [acceptableContentTypes, success = std::move(success), failure = std::move(failure)](
                      const HttpResponse& response) {
        const auto fail = [&](const Error& error) {
            if (failure)
                failure(error, bodyText(response));
        };
        if (response.transportError)
            return fail(*response.transportError);
        if (const auto error = statusError(response))
            return fail(*error);
        if (!isAcceptableContentType(response, acceptableContentTypes)) {
            return fail(answerError(response, UnacceptableContentType,
                                    QStringLiteral("The answer's content type \"%1\" is not accepted")
                                        .arg(QString::fromLatin1(mediaTypeOf(response.contentType)))));
        }

        if (response.body.size() <= backgroundParseThreshold)
            return deliverParsed(response, parseJsonBody(response.body), success, failure);

        // Large answers are parsed off the main thread; the callbacks still run on it.
        BackgroundQueue::run([response, success, failure] {
            JsonBodyResult parsed = parseJsonBody(response.body);
            MainLoop::post([response, parsed = std::move(parsed), success, failure] {
                deliverParsed(response, parsed, success, failure);
            });
        });
    });
}

void HttpClient::sendData(const HttpRequest& request, DataSuccess success, DataFailure failure, DataAnswers answers)
{
    send(request, [success = std::move(success), failure = std::move(failure), answers](const HttpResponse& response) {
        std::optional<Error> error = response.transportError;
        if (!error && answers == DataAnswers::SuccessStatusOnly)
            error = statusError(response);
        if (error) {
            if (failure)
                failure(*error);
            return;
        }
        if (success)
            success(response.status, response.body, response.contentType);
    });
}

} // namespace platform::net
