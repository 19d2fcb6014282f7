/*
 * Runs the loopback server the header describes. The constructor listens on a free local port, and
 * accept() ties each new socket's readyRead to readFrom(). readFrom() gathers bytes until a whole
 * request with its body is there and records it. It then looks up the answer for the path without
 * its query and writes one response before closing. Bytes not yet used are kept in a "buffer"
 * property on each socket, so every connection holds its own partial request between signals.
 */
#include "LocalHttpResponder.h"

#include <QTcpSocket>

// Returns the value of the first header whose name matches in any case, or a null array when none
// does.
QByteArray LocalHttpResponder::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

LocalHttpResponder::LocalHttpResponder()
{
    // No port is given, so the system picks a free one; url() reads it back.
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpResponder::accept);
}

QUrl LocalHttpResponder::url(const QByteArray& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path)));
}

void LocalHttpResponder::accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // Parenting ends any sockets still open together with the responder; deleteLater frees
        // closed ones sooner.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpResponder::readFrom(QTcpSocket* socket)
{
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    // The head ends at the first empty line. Until it arrives, the bytes wait in the property for
    // the next readyRead.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    Request request;
    // Splitting on '\n' leaves a '\r' at each line's end, which trimmed() removes from the request
    // line and from each header.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.append({ lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed() });
    }
    // A missing Content-Length reads as 0, so a bodiless request is complete with its head. A head
    // ending at index 40 with "Content-Length: 3" needs 47 bytes before it is handled.
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() < headEnd + 4 + length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    socket->setProperty("buffer", QByteArray());
    requests_.append(request);

    // "/feed?x=1" is looked up as "/feed"; a path without '?' is taken whole.
    const QByteArray pathOnly = request.path.left(request.path.indexOf('?') < 0 ? request.path.size()
                                                                                : request.path.indexOf('?'));
    const Answer answer = answers_.value(pathOnly, Answer { 404, "text/plain", "no such path" });
    // The request was already recorded above, so tests see it even when no reply comes.
    if (answer.neverAnswer)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
    if (!answer.contentType.isEmpty())
        response += "Content-Type: " + answer.contentType + "\r\n";
    // A declaredLength above the body size promises bytes that never arrive before the close.
    response += "Content-Length: " + QByteArray::number(answer.declaredLength < 0 ? answer.body.size() : answer.declaredLength) + "\r\n";
    response += "Connection: close\r\n\r\n" + answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}
