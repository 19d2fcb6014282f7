#include "catalogue/HttpEndpoint.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace catalogue {

namespace {

bool hasHeader(const HeaderList& headers, const QByteArray& name)
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void writeAnswer(QHttpServerResponder& responder, const Answer& answer, bool headOnly)
{
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    if (!answer.contentType.isEmpty() && !hasHeader(answer.headers, "Content-Type"))
        responder.writeHeader("Content-Type", answer.contentType);
    for (const auto& [name, value] : answer.headers)
        responder.writeHeader(name, value);
    if (!hasHeader(answer.headers, "Content-Length"))
        responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    // The blank line that ends the headers is written with the body, even an empty one.
    responder.writeBody(headOnly ? QByteArray() : answer.body);
}

}  // namespace

HttpEndpoint::HttpEndpoint(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent)
    , handler_(std::move(handler))
{
}

bool HttpEndpoint::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const LoggedRequest logged = toLoggedRequest(request);
    const Answer answer = handler_(logged);
    const bool headOnly = logged.method == "HEAD";
    if (answer.delayMs > 0) {
        // Kept on a timer, never waited for: the server answers everything else meanwhile. The
        // socket is the timer's context, so a connection closed in the meantime drops the answer.
        auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
        QTimer::singleShot(answer.delayMs, socket, [socket, responder, answer, headOnly] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return;
            writeAnswer(*responder, answer, headOnly);
            socket->flush();
        });
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    writeAnswer(responder, answer, headOnly);
    // Hand the answer to the system now: the server may be closed before the loop turns.
    socket->flush();
    return true;
}

void HttpEndpoint::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    // Not reached: handleRequest takes every request. Answer 404 all the same.
    QHttpServerResponder responder = makeResponder(request, socket);
    writeAnswer(responder, Answer::notFound(request.url().path()), false);
}

QByteArray methodName(const QHttpServerRequest& request)
{
    using Method = QHttpServerRequest::Method;
    switch (request.method()) {
    case Method::Get: return "GET";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Post: return "POST";
    case Method::Head: return "HEAD";
    case Method::Options: return "OPTIONS";
    case Method::Patch: return "PATCH";
    case Method::Connect: return "CONNECT";
    case Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

LoggedRequest toLoggedRequest(const QHttpServerRequest& request)
{
    const QUrl url = request.url();
    LoggedRequest logged;
    logged.method = methodName(request);
    logged.path = url.path(QUrl::FullyDecoded);
    logged.query = url.query(QUrl::PrettyDecoded);
    logged.target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    if (logged.target.isEmpty())
        logged.target = "/";
    logged.headers = request.headers();
    logged.body = request.body();
    return logged;
}

}  // namespace catalogue
