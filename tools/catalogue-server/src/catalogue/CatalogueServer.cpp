/*
 * Ties a loopback HttpEndpoint to the server's request log, canned answers and route table. listen
 * refuses non-loopback addresses, replaces any running endpoint and keeps the bound port, and
 * close shuts the listening sockets and drops the endpoint. Each request goes through serve, which
 * logs it, emits requestLogged, and then tries the canned answers, the routes and finally a 404.
 * servingDepth_ counts the serve calls in progress, so a close reached from a slot during serve
 * defers deleting the endpoint.
 */
#include "catalogue/CatalogueServer.h"

#include "catalogue/HttpEndpoint.h"
#include "catalogue/LoopbackAddress.h"
#include "catalogue/StandardRoutes.h"

#include <QScopeGuard>
#include <QTcpServer>

namespace catalogue {

CatalogueServer::CatalogueServer(QObject* parent, bool withStandardRoutes)
    : QObject(parent)
{
    // Registered so that LoggedRequest can be carried by queued connections to requestLogged.
    qRegisterMetaType<catalogue::LoggedRequest>();
    if (withStandardRoutes)
        installStandardRoutes(*this);
}

CatalogueServer::~CatalogueServer()
{
    close();
}

bool CatalogueServer::listen(quint16 port)
{
    return listen(QHostAddress(QHostAddress::LocalHost), port);
}

bool CatalogueServer::listen(const QHostAddress& address, quint16 port)
{
    if (!isLoopback(address))
        return false;
    // An earlier endpoint is closed first, so a second listen replaces the old listener instead of
    // adding one beside it.
    close();
    auto endpoint = std::make_unique<HttpEndpoint>([this](const LoggedRequest& request) { return serve(request); });
    const quint16 boundPort = endpoint->listen(address, port);
    // The endpoint reports 0 when binding fails; endpoint_ was already cleared by close, so
    // isListening is false afterwards.
    if (boundPort == 0)
        return false;
    endpoint_ = std::move(endpoint);
    address_ = address;
    // With port 0 the system picks the port; port_ holds the port actually bound, for example
    // 49152, which baseUrl then uses.
    port_ = boundPort;
    return true;
}

void CatalogueServer::close()
{
    if (!endpoint_)
        return;
    for (QTcpServer* server : endpoint_->servers())
        server->close();
    // From inside a request (a slot on requestLogged) the endpoint is still writing its answer.
    if (servingDepth_ > 0)
        endpoint_.release()->deleteLater();
    else
        endpoint_.reset();
    port_ = 0;
}

bool CatalogueServer::isListening() const
{
    return endpoint_ != nullptr;
}

quint16 CatalogueServer::port() const
{
    return port_;
}

QUrl CatalogueServer::baseUrl() const
{
    if (!endpoint_)
        return {};
    QUrl base;
    base.setScheme("http");
    base.setHost(address_.toString());
    base.setPort(port_);
    base.setPath("/");
    return base;
}

QUrl CatalogueServer::url(const QString& path) const
{
    const QUrl base = baseUrl();
    if (base.isEmpty())
        return {};
    QString relative = path;
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    // Joined as text so that a colon in the path cannot be read as a scheme.
    return QUrl(base.toString() + relative);
}

void CatalogueServer::setCannedAnswer(const QByteArray& method, const QString& path, const CannedAnswer& answer)
{
    canned_.set(method, path, answer);
}

void CatalogueServer::setCannedAnswers(const QByteArray& method, const QString& path,
                                       const QList<CannedAnswer>& answers)
{
    canned_.setSequence(method, path, answers);
}

void CatalogueServer::removeCannedAnswer(const QByteArray& method, const QString& path)
{
    canned_.remove(method, path);
}

void CatalogueServer::clearCannedAnswers()
{
    canned_.clear();
}

QList<LoggedRequest> CatalogueServer::requestLog() const
{
    return log_.all();
}

QList<LoggedRequest> CatalogueServer::requestsTo(const QString& path) const
{
    return log_.to(path);
}

qsizetype CatalogueServer::requestCount() const
{
    return log_.size();
}

void CatalogueServer::clearRequestLog()
{
    log_.clear();
}

Answer CatalogueServer::serve(const LoggedRequest& request)
{
    ++servingDepth_;
    // The guard lowers the depth on every return path, including the early returns for canned and
    // routed answers.
    const auto leave = qScopeGuard([this] { --servingDepth_; });
    log_.append(request);
    emit requestLogged(request);
    // take consumes one entry of a sequence, so answers set by a directly connected slot during
    // the emit above already apply to this request.
    if (auto canned = canned_.take(request.method, request.path))
        return *canned;
    if (auto routed = routes_.answer(request))
        return *routed;
    return Answer::notFound(request.path);
}

}  // namespace catalogue
