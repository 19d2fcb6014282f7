#pragma once

#include "catalogue/Answer.h"
#include "catalogue/CannedAnswers.h"
#include "catalogue/LoggedRequest.h"
#include "catalogue/RequestLog.h"
#include "catalogue/RouteTable.h"
#include "catalogue/demo/DemoServices.h"

#include <QHostAddress>
#include <QObject>
#include <QUrl>

#include <memory>

namespace catalogue {

class HttpEndpoint;

// The loopback stand-in for the catalogue's web services. It listens on a loopback address
// only and serves each request, in the thread that owns it, from (in this order) the answers
// canned by tests, the built-in routes, and a 404 with a small JSON body. Every request is
// logged first.
class CatalogueServer : public QObject {
    Q_OBJECT

public:
    // `withStandardRoutes` installs the built-in services; a bare server answers only what
    // tests can or add.
    explicit CatalogueServer(QObject* parent = nullptr, bool withStandardRoutes = true);
    ~CatalogueServer() override;

    // Listens on 127.0.0.1; port 0 lets the system choose. False when the port is taken.
    bool listen(quint16 port = 0);
    // Listens on `address`, which must be a loopback address (127.0.0.0/8 or ::1).
    bool listen(const QHostAddress& address, quint16 port = 0);
    // Stops listening and drops open connections.
    void close();
    bool isListening() const;

    quint16 port() const;
    QHostAddress address() const { return address_; }
    // "http://127.0.0.1:PORT/"; empty while not listening.
    QUrl baseUrl() const;
    // `path` (with an optional "?query") resolved against baseUrl().
    QUrl url(const QString& path) const;

    void setCannedAnswer(const QByteArray& method, const QString& path, const CannedAnswer& answer);
    // First request gets answers[0], the next answers[1], ...; the last one then repeats.
    void setCannedAnswers(const QByteArray& method, const QString& path, const QList<CannedAnswer>& answers);
    void removeCannedAnswer(const QByteArray& method, const QString& path);
    void clearCannedAnswers();

    QList<LoggedRequest> requestLog() const;
    QList<LoggedRequest> requestsTo(const QString& path) const;
    qsizetype requestCount() const;
    void clearRequestLog();

    // The built-in routes; families add theirs here (see StandardRoutes.cpp).
    RouteTable& routes() { return routes_; }

    // The demo data and settings the built-in services answer from: the accepted media-element
    // key, the answer of the geo-IP check, the clock and the demo catalogue.
    demo::DemoServices& demo() { return demo_; }
    const demo::DemoServices& demo() const { return demo_; }

    // The answer the server gives to `request`, logging it first. The listening side calls
    // this for every request; tests of routes may call it directly.
    Answer serve(const LoggedRequest& request);

signals:
    // Emitted for each request after it is logged and before it is answered, in the server's
    // thread: a directly connected slot may still change the canned answers for it.
    void requestLogged(const catalogue::LoggedRequest& request);

private:
    std::unique_ptr<HttpEndpoint> endpoint_;
    QHostAddress address_;
    quint16 port_ = 0;
    RequestLog log_;
    CannedAnswers canned_;
    RouteTable routes_;
    demo::DemoServices demo_;
    int servingDepth_ = 0;
};

}  // namespace catalogue
