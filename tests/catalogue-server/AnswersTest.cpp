/*
 * Checks what the catalogue test server sends back. It covers canned answers keyed by method and
 * path, carrying status, content type, body and headers. It also covers JSON 404s for unknown
 * paths, canned sequences whose last answer repeats, canned answers that override routes until
 * removed or cleared, and a requestLogged slot that picks the answer for its own request. Requests
 * go through the fixture's fetch and get, whose HttpResult reports whether the reply finished, its
 * status, network error, headers and body.
 */
#include "support/CatalogueServerFixture.h"

#include <QJsonArray>
#include <QJsonObject>

using catalogue::Answer;
using catalogue::CannedAnswer;
using catalogue::LoggedRequest;

TEST_F(CatalogueServerTest, CannedAnswerGivesStatusContentTypeBodyAndHeaders)
{
    CannedAnswer answer;
    answer.status = 201;
    answer.contentType = "text/plain; charset=utf-8";
    answer.body = "made";
    answer.headers = {{"X-Request-Id", "42"}, {"Cache-Control", "no-store"}};
    server.setCannedAnswer("POST", "/v1/series/newepisodes", answer);

    const HttpResult result = fetch("POST", "/v1/series/newepisodes", "[]");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.error, QNetworkReply::NoError);
    EXPECT_EQ(result.status, 201);
    EXPECT_EQ(result.header("Content-Type"), "text/plain; charset=utf-8");
    // header() finds X-Request-Id by its lower-case name, so the lookup does not depend on case.
    EXPECT_EQ(result.header("x-request-id"), "42");
    EXPECT_EQ(result.header("Cache-Control"), "no-store");
    EXPECT_EQ(result.body, "made");

    // Canned for POST only: a GET of the same path is not served by it.
    EXPECT_EQ(get("/v1/series/newepisodes").status, 404);
}

TEST_F(CatalogueServerTest, UnknownPathsAnswer404WithJson)
{
    for (const QByteArray method : {"GET", "POST", "DELETE"}) {
        SCOPED_TRACE(method.constData());
        // Only the POST sends a body, "{}"; the other methods send an empty one.
        const HttpResult result = fetch(method, "/v1/nothing/here?x=1", method == "POST" ? "{}" : "");
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, 404);
        EXPECT_EQ(result.error, QNetworkReply::ContentNotFoundError);
        EXPECT_EQ(result.header("Content-Type"), "application/json");
        // The reported path leaves out the query string, so "/v1/nothing/here?x=1" reports
        // "/v1/nothing/here".
        EXPECT_EQ(result.json().object().value("path").toString(), "/v1/nothing/here");
    }
}

TEST_F(CatalogueServerTest, AnswersWithoutBodyAndErrorStatusesReachTheClient)
{
    struct Case {
        int status;
        QByteArray body;
    };
    // Empty bodies with 200, 204 and 503 and error bodies with 412 and 500 must all finish, and
    // only statuses of 400 and up set a network error.
    const Case cases[] = {{200, ""}, {204, ""}, {412, R"({"errorCode":1})"}, {500, "oops"}, {503, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        server.setCannedAnswer("GET", "/status", Answer::text(c.body, "text/plain", c.status));
        const HttpResult result = get("/status");
        ASSERT_TRUE(result.finished) << "the client did not see the end of the answer";
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
        EXPECT_EQ(result.error != QNetworkReply::NoError, c.status >= 400);
    }
}

TEST_F(CatalogueServerTest, CannedSequenceIsServedInOrderAndItsLastAnswerRepeats)
{
    server.setCannedAnswers("GET", "/v1/channels",
                            {Answer::json(QJsonArray{1}), Answer::json(QJsonArray{2}), Answer::text("", "", 500)});
    EXPECT_EQ(get("/v1/channels").body, "[1]");
    EXPECT_EQ(get("/v1/channels").body, "[2]");
    EXPECT_EQ(get("/v1/channels").status, 500);
    EXPECT_EQ(get("/v1/channels").status, 500);
}

TEST_F(CatalogueServerTest, CannedAnswersWinOverRoutesUntilRemoved)
{
    // The pattern's capture group fills captures; value(0) gives an empty string when nothing was
    // captured.
    server.routes().add("GET", "/test/items/([^/]+)", [](const LoggedRequest&, const QStringList& captures) {
        return Answer::json(QJsonObject{{"itemId", captures.value(0)}});
    });
    EXPECT_EQ(get("/test/items/abc").json().object().value("itemId").toString(), "abc");
    EXPECT_EQ(get("/test/items/abc/extra").status, 404) << "route patterns match the whole path";
    EXPECT_EQ(fetch("POST", "/test/items/abc").status, 404) << "routes match their method only";

    // A canned answer for one exact path overrides the route for that path only, and other paths
    // still reach the route.
    server.setCannedAnswer("GET", "/test/items/abc", Answer::json(QJsonValue::Null));
    EXPECT_EQ(get("/test/items/abc").body, "null");
    EXPECT_EQ(get("/test/items/other").json().object().value("itemId").toString(), "other");

    server.removeCannedAnswer("GET", "/test/items/abc");
    EXPECT_EQ(get("/test/items/abc").json().object().value("itemId").toString(), "abc");

    server.setCannedAnswer("GET", "/test/items/abc", Answer::json(QJsonValue::Null));
    // clearCannedAnswers drops every canned answer, so the route serves again.
    server.clearCannedAnswers();
    EXPECT_EQ(get("/test/items/abc").json().object().value("itemId").toString(), "abc");
}

TEST_F(CatalogueServerTest, ASlotOnRequestLoggedCanChooseTheAnswerForThatRequest)
{
    QObject::connect(&server, &catalogue::CatalogueServer::requestLogged, &server, [this](const LoggedRequest& request) {
        // The slot runs as the request is logged and sets a canned answer for that very request,
        // which is then served: "/echo?echo=hei" answers the JSON string "hei".
        server.setCannedAnswer(request.method, request.path, Answer::json(request.queryItem("echo")));
    });
    EXPECT_EQ(get("/echo?echo=hei").body, "\"hei\"");
}

TEST(CatalogueAnswer, JsonWritesScalarsAndNullAsTopLevelValues)
{
    EXPECT_EQ(Answer::json(QJsonValue::Null).body, "null");
    EXPECT_EQ(Answer::json(true).body, "true");
    // The non-ASCII string comes out unescaped inside its quotes.
    EXPECT_EQ(Answer::json(QString("å")).body, "\"å\"");
    EXPECT_EQ(Answer::json(QJsonObject{{"norwegianAddress", true}}).body, R"({"norwegianAddress":true})");
    // The content type is application/json even for an empty array with an explicit status.
    EXPECT_EQ(Answer::json(QJsonArray{}, 200).contentType, "application/json");
}
