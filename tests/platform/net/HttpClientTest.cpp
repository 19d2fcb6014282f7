/*
 * Tests HttpClient's JSON and raw-data requests against LocalHttpResponder, a local server whose
 * answer each test sets per path. Each send hands the client callbacks that fill a shared Outcome.
 * waitFor then runs the TestLoop until one fires, lingers briefly to catch a second, and checks
 * that exactly one ran, on the main thread. Failures are judged by error domain, code, HTTP status
 * and the body text handed back, while refusingUrl and a never-answering path cover connection and
 * timeout failures.
 */
#include "LocalHttpResponder.h"
#include "support/TestLoop.h"

#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>

using namespace platform::net;
using platform::BackgroundQueue;
using platform::MainLoop;

namespace {

// Everything the callbacks saw, shared through a shared_ptr between the client's callbacks and the
// test so it stays valid however late they run.
struct Outcome {
    int successes = 0;
    int failures = 0;
    // Starts true and turns false for good once any callback runs off the main thread.
    bool allOnMainThread = true;
    QJsonValue json;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    Error error;
    QString responseText;

    int calls() const { return successes + failures; }
    // Called first in every callback; the AND keeps one off-thread call from being hidden by later
    // main-thread calls.
    void record() { allOnMainThread = allOnMainThread && MainLoop::isMainThread(); }
};

class HttpClientTest : public ::testing::Test {
protected:
    TestLoop loop;
    LocalHttpResponder server;

    // The callback copies the shared_ptr, so the Outcome lives as long as the client keeps the
    // callback.
    static HttpClient::JsonSuccess jsonSuccess(const std::shared_ptr<Outcome>& outcome)
    {
        return [outcome](const QJsonValue& json) {
            outcome->record();
            ++outcome->successes;
            outcome->json = json;
        };
    }
    static HttpClient::JsonFailure jsonFailure(const std::shared_ptr<Outcome>& outcome)
    {
        return [outcome](const Error& error, const QString& text) {
            outcome->record();
            ++outcome->failures;
            outcome->error = error;
            outcome->responseText = text;
        };
    }

    // Waits for the first callback, then a little longer to catch a second one.
    Outcome waitFor(const std::shared_ptr<Outcome>& outcome, double seconds = 10)
    {
        // Fails if nothing arrives within the limit, 10 s by default; the 0.1 s run after it never
        // stops early, giving a duplicate callback time to show.
        EXPECT_TRUE(loop.runUntil([&] { return outcome->calls() > 0; }, seconds));
        loop.runUntil([] { return false; }, 0.1);
        EXPECT_EQ(outcome->calls(), 1) << "exactly one callback must run";
        EXPECT_TRUE(outcome->allOnMainThread);
        return *outcome;
    }

    Outcome sendJson(const HttpRequest& request, const QSet<QByteArray>& accept = {})
    {
        auto outcome = std::make_shared<Outcome>();
        HttpClient::shared().sendJson(request, accept, jsonSuccess(outcome), jsonFailure(outcome));
        return waitFor(outcome);
    }

    Outcome sendData(const HttpRequest& request,
                     HttpClient::DataAnswers answers = HttpClient::DataAnswers::SuccessStatusOnly)
    {
        auto outcome = std::make_shared<Outcome>();
        HttpClient::shared().sendData(
            request,
            [outcome](int status, const QByteArray& body, const QByteArray& contentType) {
                outcome->record();
                ++outcome->successes;
                outcome->status = status;
                outcome->body = body;
                outcome->contentType = contentType;
            },
            [outcome](const Error& error) {
                outcome->record();
                ++outcome->failures;
                outcome->error = error;
            },
            answers);
        return waitFor(outcome);
    }

    Outcome answerJson(const LocalHttpResponder::Answer& answer, const QSet<QByteArray>& accept = {})
    {
        server.answer("/answer", answer);
        return sendJson(HttpRequest(server.url("/answer")), accept);
    }

    // Binds a local port, reads its number and closes it, so a request there should find nothing
    // listening and be refused.
    static QUrl refusingUrl()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(port));
    }
};

// Wraps the text in brackets before parsing, so bare values such as 42 or a string, which a
// QJsonDocument cannot hold at top level, come out as the array's first element.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// A body counts as accepted for any 2xx status when its media type, compared without case or
// parameters, is one of the JSON types shown or one the caller adds; an empty body gives Undefined
// rather than a parse error.
TEST_F(HttpClientTest, AcceptedAnswersDeliverTheParsedValue)
{
    struct Case {
        const char* name;
        LocalHttpResponder::Answer answer;
        QSet<QByteArray> accept;
        QJsonValue expected;
    };
    const QList<Case> cases = {
        { "object", { 200, "application/json", R"({"id":"x","n":[1,2]})" }, {}, json(R"({"id":"x","n":[1,2]})") },
        { "array", { 200, "text/json", "[1,\"two\"]" }, {}, json("[1,\"two\"]") },
        { "bare string", { 200, "text/javascript", "\"hei\"" }, {}, QJsonValue("hei") },
        { "bare number", { 200, "application/json", "42" }, {}, QJsonValue(42) },
        { "other 2xx status", { 201, "application/json", "true" }, {}, QJsonValue(true) },
        { "charset parameter", { 200, "Application/JSON; charset=utf-8", "{}" }, {}, QJsonObject() },
        { "type the caller adds", { 200, "text/html", "[]" }, { "text/html", "text/plain" }, QJsonArray() },
        { "empty body", { 200, "application/json", "" }, {}, QJsonValue(QJsonValue::Undefined) },
        { "empty body without type", { 204, "", "" }, {}, QJsonValue(QJsonValue::Undefined) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = answerJson(c.answer, c.accept);
        // The error's description is added to the assertion message, so a failing case shows why
        // it was rejected.
        ASSERT_EQ(outcome.successes, 1) << qPrintable(outcome.error.description());
        EXPECT_EQ(outcome.json.type(), c.expected.type());
        EXPECT_EQ(outcome.json, c.expected);
    }
}

TEST_F(HttpClientTest, ErrorStatusFailsWithTheStatusAndTheBodyText)
{
    for (const int status : { 404, 500, 503 }) {
        SCOPED_TRACE(status);
        // Non-ASCII text in the body shows that responseText is decoded as UTF-8.
        const QByteArray body = R"({"errorCode": 1, "message": "Ikke funnet – prøv igjen"})";
        server.answer("/feed", { status, "application/json; charset=utf-8", body });
        // The query holds a key-like value that must appear in the url kept in userInfo but not in
        // the description.
        const QUrl url = server.url("/feed?apiKey=secret123");
        const Outcome outcome = sendJson(HttpRequest(url));

        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.domain, "platform.net.http");
        EXPECT_EQ(outcome.error.code, BadServerResponse);
        EXPECT_EQ(outcome.error.statusCode(), status);
        EXPECT_EQ(outcome.error.userInfo.value("url").toString(), url.toString());
        EXPECT_EQ(outcome.responseText, QString::fromUtf8(body));
        // The description may end up in logs: no query (it can carry keys).
        EXPECT_TRUE(outcome.error.description().contains(QString::number(status)));
        EXPECT_FALSE(outcome.error.description().contains("secret123"));
    }
}

// An empty content type is refused like the others, and the failure still reports the 200 status
// and the body.
TEST_F(HttpClientTest, ContentTypeNotAcceptedFailsWithTheBodyText)
{
    const QList<LocalHttpResponder::Answer> answers = {
        { 200, "text/html", "<html>{}</html>" },
        { 200, "application/xml", "{}" },
        { 200, "", "{}" },
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.contentType.constData());
        const Outcome outcome = answerJson(answer, { "text/plain" });
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.code, UnacceptableContentType);
        EXPECT_EQ(outcome.error.statusCode(), 200);
        EXPECT_EQ(outcome.responseText, QString::fromUtf8(answer.body));
    }
}

TEST_F(HttpClientTest, UnparsableJsonHasItsOwnError)
{
    // A truncated object, two bare values and markup each fail to parse, and the parser's message
    // is kept under parseError.
    for (const QByteArray& body : { QByteArray(R"({"id": )"), QByteArray("1, 2"), QByteArray("<html>") }) {
        SCOPED_TRACE(body.constData());
        const Outcome outcome = answerJson({ 200, "application/json", body });
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.code, CannotParseResponse);
        EXPECT_FALSE(outcome.error.userInfo.value("parseError").toString().isEmpty());
        EXPECT_EQ(outcome.responseText, QString::fromUtf8(body));
    }
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithoutResponseText)
{
    const Outcome outcome = sendJson(HttpRequest(refusingUrl()));
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.domain, "platform.net.http");
    EXPECT_EQ(outcome.error.code, CannotConnect);
    EXPECT_EQ(outcome.error.statusCode(), 0);
    EXPECT_TRUE(outcome.responseText.isNull());
}

TEST_F(HttpClientTest, AnswerCutShortIsANetworkFailure)
{
    // Declaring 500 bytes for a much shorter body ends the answer early; the error keeps the 200
    // already received.
    LocalHttpResponder::Answer answer { 200, "application/json", R"({"id": "x"})" };
    answer.declaredLength = 500;
    const Outcome outcome = answerJson(answer);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.code, NetworkFailure);
    EXPECT_EQ(outcome.error.statusCode(), 200);
}

TEST_F(HttpClientTest, UnansweredRequestTimesOut)
{
    // neverAnswer keeps the server silent, so the 200 ms request timeout is what ends the request.
    server.answer("/slow", { 200, "application/json", "{}", /*neverAnswer*/ true });
    HttpRequest request(server.url("/slow"));
    request.timeoutMs = 200;
    const Outcome outcome = sendJson(request);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.code, TimedOut);
}

TEST_F(HttpClientTest, SendsMethodHeadersInOrderAndBody)
{
    server.answer("/watched", { 200, "application/json", "{}" });
    HttpRequest request(server.url("/watched"));
    request.method = "POST";
    request.setHeader("X-Zulu", "1");
    request.setHeader("Content-Type", "application/json");
    request.setHeader("X-Alpha", "2");
    // Only headers whose received value equals the request's value for that name are kept below,
    // which drops headers the client adds itself, so the check looks at the order of ours alone.
    request.setHeader("x-zulu", "3"); // replaces the first, keeping its place
    request.setBody("[\n    {\"seriesId\": \"x\"}\n]\n");
    ASSERT_EQ(sendJson(request).successes, 1);

    ASSERT_EQ(server.requests().size(), 1);
    const auto& received = server.requests().first();
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, request.body);
    QList<QByteArray> ours;
    for (const auto& [name, value] : received.headers) {
        if (request.header(name) == value)
            ours.append(name.toLower());
    }
    EXPECT_EQ(ours, (QList<QByteArray> { "x-zulu", "content-type", "x-alpha" }));
}

TEST_F(HttpClientTest, LargeBodiesAreParsedOffTheMainThreadAndDeliveredOnIt)
{
    // 20000 small objects make a compact body larger than backgroundParseThreshold; the ASSERT
    // keeps the test meaningful if that threshold grows.
    QJsonArray programs;
    for (int i = 0; i < 20000; ++i)
        programs.append(QJsonObject { { "id", QString::number(i) }, { "title", "Episode" } });
    const QByteArray body = QJsonDocument(programs).toJson(QJsonDocument::Compact);
    ASSERT_GT(body.size(), HttpClient::backgroundParseThreshold);

    const Outcome outcome = answerJson({ 200, "application/json", body });
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.json.toArray().size(), 20000);
    EXPECT_EQ(outcome.json.toArray().last()["id"].toString(), "19999");
}

TEST_F(HttpClientTest, RequestsSentFromBackgroundThreadsCompleteOnTheMainThread)
{
    // The explicit length 7 keeps the trailing NUL byte in the body.
    server.answer("/image", { 200, "image/png", QByteArray("\x89PNG\r\n\0", 7) });
    server.answer("/feed", { 200, "application/json", "[]" });
    auto data = std::make_shared<Outcome>();
    auto json = std::make_shared<Outcome>();
    // The Outcome pointers are captured by value, so the background task holds its own references
    // while it sends.
    BackgroundQueue::run([&, data, json] {
        HttpClient::shared().sendData(
            HttpRequest(server.url("/image")),
            [data](int, const QByteArray&, const QByteArray&) { data->record(); ++data->successes; },
            [data](const Error&) { data->record(); ++data->failures; });
        HttpClient::shared().sendJson(HttpRequest(server.url("/feed")), {}, jsonSuccess(json), jsonFailure(json));
    });
    EXPECT_EQ(waitFor(data).successes, 1);
    EXPECT_EQ(waitFor(json).successes, 1);
}

TEST_F(HttpClientTest, SendDataHandsOverAnyTypeOfAnswer)
{
    // The body holds NUL bytes, so its length of 16 is given explicitly to keep them.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    server.answer("/tile.png", { 200, "image/png", png });
    const Outcome outcome = sendData(HttpRequest(server.url("/tile.png")));
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, png);
    EXPECT_EQ(outcome.contentType, "image/png");
}

TEST_F(HttpClientTest, SendDataFailsOnErrorStatusAndRefusedConnection)
{
    // No answer was set for this path; the test expects a 404, which the default SuccessStatusOnly
    // mode turns into BadServerResponse.
    const Outcome missing = sendData(HttpRequest(server.url("/missing.png")));
    ASSERT_EQ(missing.failures, 1);
    EXPECT_EQ(missing.error.code, BadServerResponse);
    EXPECT_EQ(missing.error.statusCode(), 404);

    const Outcome refused = sendData(HttpRequest(refusingUrl()));
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.code, CannotConnect);
}

// With AnyStatus any HTTP answer, even a 404 page, goes to the success callback; only a failure to
// connect reaches the failure callback.
TEST_F(HttpClientTest, SendDataForAnyStatusHandsErrorPagesToSuccessAndFailsOnlyWithoutAnAnswer)
{
    server.answer("/gone.png", { 404, "text/html", "<html>gone</html>" });
    const Outcome page = sendData(HttpRequest(server.url("/gone.png")), HttpClient::DataAnswers::AnyStatus);
    ASSERT_EQ(page.successes, 1);
    EXPECT_EQ(page.status, 404);
    EXPECT_EQ(page.body, "<html>gone</html>");

    const Outcome refused = sendData(HttpRequest(refusingUrl()), HttpClient::DataAnswers::AnyStatus);
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error.code, CannotConnect);
}

TEST_F(HttpClientTest, MissingCallbacksAreSkipped)
{
    server.answer("/feed", { 200, "application/json", "{}" });
    // Null callbacks must be tolerated: the first request still reaches the server, and the
    // refused one ends with nobody to tell.
    HttpClient::shared().sendJson(HttpRequest(server.url("/feed")), {}, nullptr, nullptr);
    HttpClient::shared().sendJson(HttpRequest(refusingUrl()), {}, nullptr, nullptr);
    EXPECT_TRUE(loop.runUntil([&] { return server.requests().size() == 1; }));
    // The extra 0.2 s gives both requests time to finish within the test.
    loop.runUntil([] { return false; }, 0.2);
}

} // namespace
