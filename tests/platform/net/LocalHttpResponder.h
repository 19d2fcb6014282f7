#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A tiny HTTP/1.1 server on 127.0.0.1 for the client's tests: it answers each path with a set
// answer (or leaves the request unanswered) and keeps every request it received, headers in
// the order they arrived. One request per connection.
class LocalHttpResponder : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        bool neverAnswer = false;
        qsizetype declaredLength = -1; // a Content-Length other than the body's, to cut it short
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };

    LocalHttpResponder();

    void answer(const QByteArray& path, const Answer& answer) { answers_.insert(path, answer); }
    QUrl url(const QByteArray& path) const;
    const QList<Request>& requests() const { return requests_; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QByteArray, Answer> answers_;
    QList<Request> requests_;
};
