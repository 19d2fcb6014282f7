#include "CatalogueServerFixture.h"

#include "TestLoop.h"

#include "platform/core/MainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QNetworkRequest>

#include <memory>

QByteArray HttpResult::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void CatalogueServerTest::SetUp()
{
    // A proxy from the environment must not stand between the tests and the loopback server.
    network.setProxy(QNetworkProxy::NoProxy);
    // The demo services tell time by the app's one clock, so that under a test loop the rights
    // windows and today's schedule agree with what the app's rules see. The catalogue is
    // anchored at the first request, when a test's virtual clock is already in place.
    server.demo().setClock([] { return platform::MainLoop::now(); });
    ASSERT_TRUE(server.listen()) << "the loopback catalogue server could not listen";
}

void CatalogueServerTest::TearDown()
{
    server.close();
}

bool CatalogueServerTest::waitFor(const std::function<bool()>& done, double realTimeoutSeconds)
{
    return TestLoop::processEventsUntil(done, realTimeoutSeconds);
}

HttpResult CatalogueServerTest::fetch(const QByteArray& method, const QString& path, const QByteArray& body,
                                      const QList<QPair<QByteArray, QByteArray>>& headers, double realTimeoutSeconds)
{
    QNetworkRequest request(url(path));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));

    HttpResult result;
    result.finished = waitFor([&reply] { return reply->isFinished(); }, realTimeoutSeconds);
    if (!result.finished) {
        reply->abort();
        return result;
    }
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    result.body = reply->readAll();
    return result;
}
