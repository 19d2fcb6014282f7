#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <vector>

// A loopback HTTP server that reads each request and holds it unanswered until the test answers
// it: for seeing what the app does while an answer is outstanding. It runs on the test's thread,
// so requests arrive while the test runs the event loop.
class HeldRequestServer {
public:
    HeldRequestServer()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { takeConnections(); });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost); }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

    // Requests read in full and not answered yet.
    int heldCount() const
    {
        return int(std::count_if(held_.begin(), held_.end(), [](const Held& held) { return held.complete && !held.answered; }));
    }

    // Answers every held request: 200 with `body`.
    void answerAll(const QByteArray& body, const QByteArray& contentType)
    {
        for (Held& held : held_) {
            if (!held.complete || held.answered)
                continue;
            held.answered = true;
            held.socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            held.socket->disconnectFromHost();
        }
    }

private:
    struct Held {
        QTcpSocket* socket = nullptr;
        QByteArray received;
        bool complete = false;
        bool answered = false;
    };

    void takeConnections()
    {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            const size_t index = held_.size();
            held_.push_back(Held { socket, {}, false, false });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, index] {
                Held& held = held_[index];
                held.received += held.socket->readAll();
                held.complete = held.received.contains("\r\n\r\n");
            });
        }
    }

    QTcpServer server_;  // owns the sockets
    std::vector<Held> held_;
};
