/*
 * Tests the catalogue server's request log. Each request is stored as a LoggedRequest with its
 * method, decoded path, target, query, headers as sent and body, and is also emitted through the
 * requestLogged signal. The log keeps requests in arrival order until clearRequestLog empties it,
 * and requestsTo filters it by path.
 */
#include "support/CatalogueServerFixture.h"

#include <QJsonArray>
#include <QJsonObject>

using catalogue::LoggedRequest;

namespace {

// Header names in logged order and spelling, which case-blind header() lookups would hide.
QList<QByteArray> headerNames(const LoggedRequest& request)
{
    QList<QByteArray> names;
    for (const auto& header : request.headers)
        names.append(header.first);
    return names;
}

}  // namespace

TEST_F(CatalogueServerTest, GetReachesTheLogWithPathQueryAndHeadersAsSent)
{
    QList<LoggedRequest> signalled;
    // Connected before the request so its signal is caught; the lambda appends to a local list
    // that lives through the test.
    QObject::connect(&server, &catalogue::CatalogueServer::requestLogged, &server,
                     [&signalled](const LoggedRequest& request) { signalled.append(request); });

    // %20 and %2E are escaped in the path; %26 in the query keeps & from splitting q's value.
    const HttpResult result = fetch("GET", "/v1/search/autocomplete/a%20b%2Ec?viewerAgeLimit=6&q=x%26y", {},
                                    {{"X-Zulu", "last"}, {"x-alpha", "first"}, {"User-Agent", "Pobbo/1.0 (test)"}});
    ASSERT_TRUE(result.finished);

    const QList<LoggedRequest> log = server.requestLog();
    ASSERT_EQ(log.size(), 1);
    const LoggedRequest& request = log.first();
    EXPECT_EQ(request.method, "GET");
    // path is fully decoded: a%20b%2Ec becomes "a b.c".
    EXPECT_EQ(request.path, "/v1/search/autocomplete/a b.c");
    // target is not byte for byte what was sent: %2E comes back as '.', while %20 stays escaped.
    EXPECT_EQ(request.target, "/v1/search/autocomplete/a%20b.c?viewerAgeLimit=6&q=x%26y");
    EXPECT_EQ(request.query, "viewerAgeLimit=6&q=x%26y");
    EXPECT_EQ(request.queryItem("viewerAgeLimit"), "6");
    // queryItem decodes values: x%26y gives x&y.
    EXPECT_EQ(request.queryItem("q"), "x&y");
    EXPECT_FALSE(request.hasQueryItem("APIKey"));

    // Names keep their spelling and order; lookup ignores case.
    const QList<QByteArray> names = headerNames(request);
    // X-Zulu was sent before x-alpha and stays before it, so the log doesn't sort headers.
    EXPECT_LT(names.indexOf("X-Zulu"), names.indexOf("x-alpha"));
    EXPECT_TRUE(names.contains("x-alpha"));
    EXPECT_EQ(request.header("X-ALPHA"), "first");
    EXPECT_EQ(request.header("user-agent"), "Pobbo/1.0 (test)");
    // A header that wasn't sent reads as empty.
    EXPECT_TRUE(request.header("X-Missing").isEmpty());
    EXPECT_TRUE(request.body.isEmpty());

    ASSERT_EQ(signalled.size(), 1);
    EXPECT_EQ(signalled.first().target, request.target);
}

TEST_F(CatalogueServerTest, PostReachesTheLogWithItsBody)
{
    // Newlines and indentation in the body check that it is logged byte for byte.
    const QByteArray body = "[\n    {\n        \"lastSeen\": 3,\n        \"seriesId\": \"abc\"\n    }\n]\n";
    ASSERT_TRUE(fetch("POST", "/v1/series/newepisodes", body, {{"Content-Type", "application/json"}}).finished);

    const QList<LoggedRequest> log = server.requestsTo("/v1/series/newepisodes");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().method, "POST");
    EXPECT_EQ(log.first().body, body);
    EXPECT_EQ(log.first().header("content-type"), "application/json");
    // Content-Length was added by the client and equals body.size().
    EXPECT_EQ(log.first().header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(log.first().jsonBody().array().first().toObject().value("seriesId").toString(), "abc");
}

TEST_F(CatalogueServerTest, LogKeepsEveryRequestInOrderUntilCleared)
{
    // Two requests go to /a and one to /b, so requestsTo("/a") must find both.
    for (const char* path : {"/a", "/b", "/a"})
        ASSERT_TRUE(get(path).finished);

    const QList<LoggedRequest> log = server.requestLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].path, "/a");
    EXPECT_EQ(log[1].path, "/b");
    EXPECT_EQ(server.requestsTo("/a").size(), 2);

    server.clearRequestLog();
    // Clearing resets the count to 0, and /c then becomes the only entry.
    EXPECT_EQ(server.requestCount(), 0);
    ASSERT_TRUE(get("/c").finished);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requestLog().first().path, "/c");
}
