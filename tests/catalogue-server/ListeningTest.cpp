/*
 * Tests how the catalogue server binds, both in-process through the fixture and as a separate
 * program started with QProcess. It binds only loopback addresses and reports its base URL from
 * the chosen port. It refuses a port already taken and frees the port on close. The program prints
 * its address first on standard output, serves requests, passes --api-key and --foreign on to the
 * services, exits with code 2 on a non-loopback host, and exits 0 on SIGTERM. The program tests
 * skip when its executable isn't built.
 */
#include "CatalogueServerProgram.h"
#include "support/CatalogueServerFixture.h"

#include "catalogue/LoopbackAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>

using catalogue::CatalogueServer;

TEST_F(CatalogueServerTest, BaseUrlIsTheLoopbackAddressAndTheChosenPort)
{
    EXPECT_TRUE(server.isListening());
    EXPECT_NE(server.port(), 0);
    // The fixture listens on a port the system chose, so port() is non-zero and baseUrl ends with
    // a slash after it.
    EXPECT_EQ(server.baseUrl().toString(), QString("http://127.0.0.1:%1/").arg(server.port()));
    EXPECT_EQ(url("/v1/channels").toString(), QString("http://127.0.0.1:%1/v1/channels").arg(server.port()));
    // url() takes paths with or without a leading slash; the colon stays in the path and the query
    // is split off, so path() is /v1/a:b.
    EXPECT_EQ(url("v1/a:b?x=1").path(), "/v1/a:b");
}

TEST_F(CatalogueServerTest, ATakenPortIsRefusedAndCloseFreesIt)
{
    CatalogueServer second;
    // A second server on a taken port fails and is left without a base URL.
    EXPECT_FALSE(second.listen(server.port()));
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(second.baseUrl().isEmpty());

    const quint16 port = server.port();
    server.close();
    EXPECT_FALSE(server.isListening());
    // After close, another server can bind the same port.
    EXPECT_TRUE(second.listen(port));
}

TEST(CatalogueLoopback, OnlyLoopbackHostsAreAccepted)
{
    struct Case {
        const char* host;
        bool accepted;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.3.2.1", true}, {"localhost", true}, {"::1", true}, {"[::1]", true},
        {"0.0.0.0", false}, {"::", false},        {"192.168.1.2", false}, {"example.org", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(catalogue::loopbackAddress(c.host).has_value(), c.accepted);
    }
    CatalogueServer server;
    // A QHostAddress is checked too, not only host strings: Any is refused.
    EXPECT_FALSE(server.listen(QHostAddress(QHostAddress::Any)));
    EXPECT_FALSE(server.isListening());
}

TEST(CatalogueServerProgram, PrintsItsAddressServesAndStopsOnSigterm)
{
    if (!QFileInfo::exists(catalogueServerProgramPath()))
        GTEST_SKIP() << "pobbo-catalogue-server is not built";

    QProcess program;
    // With --port 0 the system picks the port, so the printed line is the only way to learn it.
    program.start(catalogueServerProgramPath(), {"--port", "0"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString line = QString::fromUtf8(program.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression("^listening on http://127\\.0\\.0\\.1:(\\d+)/$").match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/unknown").arg(match.captured(1))))));
    QElapsedTimer elapsed;
    elapsed.start();
    // Spins the event loop in 10 ms slices for up to 5 s, since no fixture loop runs here; an
    // unfinished reply would read status 0 and fail the check below.
    while (!reply->isFinished() && !elapsed.hasExpired(5000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

    // On Unix, terminate() sends SIGTERM, and the program must end with a normal exit and code 0.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(CatalogueServerProgram, ApiKeyAndForeignOptionsReachTheServices)
{
    if (!QFileInfo::exists(catalogueServerProgramPath()))
        GTEST_SKIP() << "pobbo-catalogue-server is not built";

    QProcess program;
    program.start(catalogueServerProgramPath(), {"--port", "0", "--api-key", "k3y", "--foreign"});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString base = QString::fromUtf8(program.readLine()).trimmed().remove("listening on ");

    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    auto fetch = [&](const QString& path) {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(base + path))));
        QElapsedTimer elapsed;
        elapsed.start();
        while (!reply->isFinished() && !elapsed.hasExpired(5000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
    };
    // --foreign makes the address check answer false.
    EXPECT_EQ(fetch("v1/system/isAddressNorwegian").second, R"({"norwegianAddress":false})");
    // With --api-key set, the default demo-key is refused with 403 and only k3y is accepted.
    EXPECT_EQ(fetch("mediaelement/zulpobbo?APIKey=demo-key").first, 403);
    EXPECT_EQ(fetch("mediaelement/zulpobbo?APIKey=k3y").first, 200);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
}

TEST(CatalogueServerProgram, RefusesANonLoopbackHost)
{
    if (!QFileInfo::exists(catalogueServerProgramPath()))
        GTEST_SKIP() << "pobbo-catalogue-server is not built";

    QProcess program;
    // A non-loopback host makes the program exit with code 2 before it prints anything.
    program.start(catalogueServerProgramPath(), {"--host", "0.0.0.0"});
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

TEST_F(CatalogueServerTest, ClosingFromInsideARequestStillAnswersIt)
{
    // requestLogged fires while the request is being handled; closing the server from there must
    // still let that request be answered. /last is unknown, hence 404.
    QObject::connect(&server, &CatalogueServer::requestLogged, &server, [this] { server.close(); });
    const HttpResult result = get("/last");
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.status, 404);
    EXPECT_FALSE(server.isListening());
}
