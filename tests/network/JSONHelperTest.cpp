/*
 * Exercises the JSON request layer against a local catalogue server. Each test cans an answer on
 * the server and sends a GET or POST through a JSONHelper. It then waits on the main loop for the
 * success or failure block and checks the reported outcome, the request the server logged and the
 * process-wide network activity handler. The fixture fixes the bundle's Info.plist and the device,
 * so the User-Agent is predictable. It also clears the helper's process-wide User-Agent before and
 * after each test. The last tests cover the delegate variants and fromJSON, which maps a
 * dictionary to a model class by name.
 */
#include "network/JSONHelper.h"

#include "model/Program.h"
#include "model/Series.h"
#include "network/NetworkActivityIndicatorHandler.h"
#include "platform/core/Device.h"
#include "platform/net/HttpError.h"

#include "CatalogueServerFixture.h"
#include "InfoPlistBundle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <optional>

using catalogue::Answer;
using platform::Device;

namespace {

// The User-Agent the fixture's bundle and padWithOs81 must produce: executable and short version
// from the Info.plist, then model, OS version, device class and the scale with two decimals.
constexpr const char* padUserAgent = "Foo/2.3 (iPad; iOS 8.1; tablet; Scale/2.00)_app_";

// Every field the User-Agent reads is fixed here, so the expected string does not depend on the
// machine running the tests.
Device padWithOs81()
{
    Device device = Device::pad();
    device.setModelName("iPad");
    device.setScale(2);
    device.setSystemVersion("8.1");
    return device;
}

// What one request reported, and when.
struct Outcome {
    // Counts rather than flags, so a test can tell a single report from a duplicate one.
    int successes = 0;
    int failures = 0;
    QJsonValue json;
    std::optional<FetchError> error;
    // True after the first report of either kind; a test that must rule out a later second report
    // also calls settle.
    bool done() const { return successes + failures > 0; }
};

// The bundle and the device are members, so they are in place from construction, before SetUp and
// before any request builds its User-Agent.
class JSONHelperTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        // Clearing here makes the first request of this test build the User-Agent from this
        // fixture's bundle and device, not keep one built by an earlier test.
        JSONHelper::forgetUserAgentForTesting();
        // The handler is shared by the whole process, so a count left by an earlier test is zeroed
        // before this test counts its own requests.
        activity.setNumberOfActivities(0);
        activity.removeActivity();
    }

    void TearDown() override
    {
        // Later tests must not inherit this test's User-Agent.
        JSONHelper::forgetUserAgentForTesting();
        CatalogueServerTest::TearDown();
    }

    // The block holds `outcome` by reference, so the Outcome must outlive the request; each caller
    // waits for a report before its Outcome goes out of scope.
    JSONHelper::SuccessBlock successInto(Outcome& outcome)
    {
        return [&outcome](const QJsonValue& json) {
            ++outcome.successes;
            outcome.json = json;
        };
    }
    JSONHelper::FailureBlock failureInto(Outcome& outcome)
    {
        return [&outcome](const FetchError& error) {
            ++outcome.failures;
            outcome.error = error;
        };
    }

    // Sends a GET of `path` and waits for its outcome.
    Outcome get(const QString& path, const JSONHelper::HeaderDictionary& headers = {})
    {
        // EXPECT rather than ASSERT, so on a timeout the empty Outcome is still returned and the
        // caller's own checks fail with their messages.
        Outcome outcome;
        helper.getJSONFromURL(url(path), headers, successInto(outcome), failureInto(outcome));
        EXPECT_TRUE(waitFor([&] { return outcome.done(); })) << "no outcome for " << path.toStdString();
        return outcome;
    }

    // The request layer runs its own requests; a quiet pause catches a second, unwanted outcome.
    static void settle() { waitFor([] { return false; }, 0.1); }

    // The "Proxy server application id" entry names the header that carries CFBundleVersion, which
    // is why requests are expected to carry X-Test-Build: 417.
    InfoPlistBundle bundle { { { "CFBundleExecutable", "Foo" },
                               { "CFBundleShortVersionString", "2.3" },
                               { "CFBundleVersion", "417" },
                               { "Proxy server application id", "X-Test-Build" } } };
    platform::ScopedDevice device { padWithOs81() };
    // A reference to the default handler, the same object the helper updates, so the tests see its
    // live count.
    NetworkActivityIndicatorHandler& activity = NetworkActivityIndicatorHandler::defaultIndicator();
    JSONHelper helper;
};

} // namespace

// --- Requests and their headers --------------------------------------------------------------

TEST_F(JSONHelperTest, GetCarriesTheCallersAndTheCommonHeaders)
{
    server.setCannedAnswer("GET", "/v1/feed", Answer::json(QJsonObject { { "ok", true } }));

    // The third header's value holds CR LF; if it were sent as it is, it would start a second
    // header line named X-Injected.
    const Outcome outcome = get("/v1/feed", { { "apikey", "k1" }, { "X-Second", "2" }, { "X-Bad", "a\r\nX-Injected: 1" } });

    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.json, QJsonValue(QJsonObject { { "ok", true } }));
    const catalogue::LoggedRequest request = server.requestsTo("/v1/feed").value(0);
    EXPECT_EQ(request.method, "GET");
    // The header name comes from the Info.plist entry and its value from CFBundleVersion.
    EXPECT_EQ(request.header("X-Test-Build"), "417");
    EXPECT_EQ(request.header("User-Agent"), padUserAgent);
    EXPECT_EQ(request.header("apikey"), "k1");
    EXPECT_FALSE(request.hasHeader("X-Bad")) << "a header holding a line break is not sent";
    EXPECT_FALSE(request.hasHeader("X-Injected"));

    // Names are lower-cased because the case a header name arrives in is not fixed; only their
    // relative order is compared.
    QList<QByteArray> names;
    for (const auto& header : request.headers)
        names << header.first.toLower();
    EXPECT_LT(names.indexOf("apikey"), names.indexOf("x-second")) << "caller's headers go out in order";
}

TEST_F(JSONHelperTest, PostSendsTheBodyAsIndentedJson)
{
    const QJsonArray body { QJsonObject { { "seriesId", "x" }, { "lastSeen", 1 } } };
    server.setCannedAnswer("POST", "/v1/watched", Answer::json(QJsonArray { "new" }));

    Outcome outcome;
    helper.postJSONFromURL(url("/v1/watched"), body, successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(waitFor([&] { return outcome.done(); }));

    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.json, QJsonValue(QJsonArray { "new" }));
    const catalogue::LoggedRequest request = server.requestsTo("/v1/watched").value(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-Test-Build"), "417");
    EXPECT_EQ(request.header("User-Agent"), padUserAgent);
    EXPECT_EQ(request.jsonBody(), QJsonDocument(body));
    // A line feed followed by four spaces only occurs in the indented form, so this tells it apart
    // from compact JSON that would parse the same.
    EXPECT_TRUE(request.body.contains("\n    ")) << "indented: " << request.body.toStdString();
}

TEST_F(JSONHelperTest, UnserialisablePostBodyFailsWithoutSending)
{
    // A string, a number and null cannot be the root of a JSON document, and NaN and infinity have
    // no JSON form, so each of these bodies must fail.
    const QJsonValue bodies[] = { QJsonValue("text"), QJsonValue(42), QJsonValue(QJsonValue::Null),
                                  QJsonArray { std::numeric_limits<double>::quiet_NaN() },
                                  QJsonObject { { "n", std::numeric_limits<double>::infinity() } } };
    for (const QJsonValue& body : bodies) {
        Outcome outcome;
        helper.postJSONFromURL(url("/v1/watched"), body, successInto(outcome), failureInto(outcome));
        // Checked straight after the call, before the loop has run, so a failure reported
        // synchronously would show here.
        EXPECT_EQ(outcome.failures, 0) << "failures are reported on a later turn of the main loop";
        ASSERT_TRUE(waitFor([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.successes, 0);
        EXPECT_EQ(outcome.error, FetchError::unserialisableBody());
    }
    // No failure block is given here, and the success block fails the test if called. The check is
    // that nothing is sent and no activity is left counted.
    helper.postJSONFromURL(url("/v1/watched"), QJsonValue("text"), [](const QJsonValue&) { FAIL(); });
    settle();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(activity.numberOfActivities(), 0u);
}

TEST_F(JSONHelperTest, UserAgentIsBuiltOnceForTheProcess)
{
    server.setCannedAnswer("GET", "/v1/a", Answer::json(QJsonObject {}));
    get("/v1/a");

    // The phone device stays in force until the end of the test, so the second and third requests
    // both run on it.
    platform::ScopedDevice phone(Device::fromName("phone-667").value());
    get("/v1/a");
    // Only after the cached value is cleared does the phone's description appear, in the third
    // request.
    JSONHelper::forgetUserAgentForTesting(); // as a new process would
    get("/v1/a");

    const QList<catalogue::LoggedRequest> requests = server.requestsTo("/v1/a");
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("User-Agent"), padUserAgent);
    EXPECT_EQ(requests[1].header("User-Agent"), padUserAgent) << "kept from the first request";
    EXPECT_EQ(requests[2].header("User-Agent"), "Foo/2.3 (iPhone; iOS 8.1; mobile; Scale/2.00)_app_");
}

// --- Answers ---------------------------------------------------------------------------------

TEST_F(JSONHelperTest, AcceptsJsonServedAsTextHtmlOrEmpty)
{
    struct Case {
        QByteArray contentType;
        QByteArray body;
        QJsonValue expected;
    };
    // Each of these content types is taken as JSON. An empty body with application/json succeeds
    // with an Undefined value rather than failing.
    const Case cases[] = {
        { "application/json; charset=utf-8", "{\"a\":1}", QJsonObject { { "a", 1 } } },
        { "text/javascript", "[1]", QJsonArray { 1 } },
        { "text/html", "{\"a\":2}", QJsonObject { { "a", 2 } } },
        { "text/plain", "\"bare\"", QJsonValue("bare") },
        { "application/json", "", QJsonValue(QJsonValue::Undefined) },
    };
    for (const Case& c : cases) {
        server.setCannedAnswer("GET", "/v1/x", Answer { 200, c.contentType, c.body, {} });
        const Outcome outcome = get("/v1/x");
        EXPECT_EQ(outcome.successes, 1) << c.contentType.toStdString();
        EXPECT_EQ(outcome.json, c.expected) << c.contentType.toStdString();
    }

    // Valid JSON served as application/xml is still refused, by content type alone.
    server.setCannedAnswer("GET", "/v1/x", Answer { 200, "application/xml", "{\"a\":1}", {} });
    const Outcome refused = get("/v1/x");
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code, platform::net::UnacceptableContentType);
}

TEST_F(JSONHelperTest, OnlyErrorCodeOneInAnErrorAnswerAsksForAnUpdate)
{
    struct Case {
        const char* name;
        Answer answer;
        bool mustUpdate;
    };
    // A 503 fails with the MustUpdate domain and code 412 only when its body is an object whose
    // errorCode reads as the integer 1. That covers 1, 1.0, or the strings "1", " 1" and "01". Any
    // other body fails as a bad server response carrying the 503 status, including "2", "x1",
    // null, a non-object, non-JSON or an empty one.
    const Case cases[] = {
        { "errorCode 1", Answer { 503, "application/json", "{\"errorCode\": 1}", {} }, true },
        { "errorCode 1 as text/plain", Answer { 503, "text/plain", "{\"errorCode\":1,\"m\":\"x\"}", {} }, true },
        { "errorCode 1.0", Answer { 503, "application/json", "{\"errorCode\": 1.0}", {} }, true },
        { "errorCode \"1\"", Answer { 503, "application/json", "{\"errorCode\": \"1\"}", {} }, true },
        { "errorCode \" 1\"", Answer { 503, "application/json", "{\"errorCode\": \" 1\"}", {} }, true },
        { "errorCode \"01\"", Answer { 503, "application/json", "{\"errorCode\": \"01\"}", {} }, true },
        { "errorCode \"2\"", Answer { 503, "application/json", "{\"errorCode\": \"2\"}", {} }, false },
        { "errorCode \"x1\"", Answer { 503, "application/json", "{\"errorCode\": \"x1\"}", {} }, false },
        { "errorCode null", Answer { 503, "application/json", "{\"errorCode\": null}", {} }, false },
        { "errorCode 2", Answer { 503, "application/json", "{\"errorCode\": 2}", {} }, false },
        { "not JSON", Answer { 503, "text/plain", "errorCode: 1", {} }, false },
        { "not an object", Answer { 503, "application/json", "[{\"errorCode\": 1}]", {} }, false },
        { "no body", Answer { 503, "application/json", "", {} }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setCannedAnswer("GET", "/v1/feed", c.answer);
        const Outcome outcome = get("/v1/feed");
        // Each case waits a further moment so that a second report of the same request would be
        // counted before the check.
        settle();
        EXPECT_EQ(outcome.successes, 0);
        ASSERT_EQ(outcome.failures, 1);
        if (c.mustUpdate) {
            EXPECT_EQ(outcome.error->domain, "MustUpdate");
            EXPECT_EQ(outcome.error->code, 412);
            EXPECT_EQ(outcome.error->userInfo, (QVariantMap { { "MustUpdate", "true" } }));
        } else {
            EXPECT_EQ(outcome.error->domain, platform::net::httpErrorDomain);
            EXPECT_EQ(outcome.error->code, platform::net::BadServerResponse);
            EXPECT_EQ(outcome.error->userInfo.value(platform::net::userInfoKey::statusCode), 503);
        }
    }

    // A successful answer is delivered as it is, whatever it holds.
    server.setCannedAnswer("GET", "/v1/feed", Answer::json(QJsonObject { { "errorCode", 1 } }));
    EXPECT_EQ(get("/v1/feed").successes, 1);
}

TEST_F(JSONHelperTest, UnreachableServerGivesTheClientsError)
{
    // The address is taken while the server is still open; the request then goes out after it has
    // closed.
    const QUrl unreachable = url("/v1/feed");
    server.close();
    Outcome outcome;
    helper.getJSONFromURL(unreachable, {}, successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(waitFor([&] { return outcome.done(); }));
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error->domain, platform::net::httpErrorDomain);
    EXPECT_EQ(outcome.error->code, platform::net::CannotConnect);
    // A connection failure must still end the request's activity.
    EXPECT_EQ(activity.numberOfActivities(), 0u);
}

// --- Network activity ------------------------------------------------------------------------

TEST_F(JSONHelperTest, FailingRequestWithoutFailureBlockStillEndsItsActivity)
{
    // The answer would ask for an update, but no failure block is given, so only the activity
    // count shows that the request ended.
    server.setCannedAnswer("GET", "/v1/feed", Answer { 503, "application/json", "{\"errorCode\": 1}", {} });
    bool succeeded = false;
    helper.getJSONFromURL(url("/v1/feed"), {}, [&](const QJsonValue&) { succeeded = true; });
    // The activity is counted when the request is started, before the loop runs.
    EXPECT_EQ(activity.numberOfActivities(), 1u);
    EXPECT_TRUE(activity.isNetworkActivityIndicatorVisible());

    // Both conditions are awaited, because the count drops only after the server has answered.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1 && activity.numberOfActivities() == 0; }));
    EXPECT_FALSE(activity.isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(succeeded);
}

TEST_F(JSONHelperTest, IndicatorStaysOnUntilTheSecondRequestCompletes)
{
    server.setCannedAnswer("GET", "/v1/a", Answer::json(QJsonObject {}));
    server.setCannedAnswer("GET", "/v1/b", Answer { 500, "text/plain", "down", {} });

    // What the activity handler shows at the moment each request reports.
    QList<std::pair<std::size_t, bool>> seen;
    // Each block records the handler's state from inside the callback, showing whether the
    // request's activity ended before or after its block ran.
    const auto record = [&] { seen.append({ activity.numberOfActivities(), activity.isNetworkActivityIndicatorVisible() }); };
    helper.getJSONFromURL(url("/v1/a"), {}, [&](const QJsonValue&) { record(); });
    helper.getJSONFromURL(url("/v1/b"), {}, [&](const QJsonValue&) { record(); }, [&](const FetchError&) { record(); });
    EXPECT_EQ(activity.numberOfActivities(), 2u);

    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    // Whichever request reports first sees a count of one, not two. So a request's own activity is
    // removed before its block is called, while the other keeps the indicator on.
    EXPECT_EQ(seen[0], std::make_pair(std::size_t(1), true)) << "one request still in flight";
    EXPECT_EQ(seen[1], std::make_pair(std::size_t(0), false));
}

// --- The delegate variants -------------------------------------------------------------------

namespace {

class RecordingDelegate : public JSONHelperDelegate {
public:
    // toObject gives an empty object for any non-object value, so only object answers are recorded
    // with their content.
    void gotJSON(const QJsonValue& json) override { events << "json " + QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact); }
    void gotJSONError(const FetchError& error) override { events << "error " + error.domain; }
    QStringList events;
};

} // namespace

TEST_F(JSONHelperTest, DelegateVariantsReportToTheDelegateAndCompleteOnlyAfterSuccess)
{
    server.setCannedAnswer("GET", "/v1/ok", Answer::json(QJsonObject { { "a", 1 } }));
    server.setCannedAnswer("GET", "/v1/update", Answer { 503, "application/json", "{\"errorCode\":1}", {} });
    // Shared, so the delegate outlives the helper below, which is destroyed while both requests
    // are still in flight.
    const auto delegate = std::make_shared<RecordingDelegate>();
    {
        // The helper may go away before the answers come.
        JSONHelper scoped;
        scoped.setDelegate(delegate);
        // The completion runs only after a successful answer, so "done" is expected and "done too"
        // for the update answer is not.
        scoped.getJSONFromURLWithCompletion(url("/v1/ok"), { { "apikey", "k" } }, [&] { delegate->events << "done"; });
        scoped.getJSONFromURLWithCompletion(url("/v1/update"), [&] { delegate->events << "done too"; });
    }
    ASSERT_TRUE(waitFor([&] { return delegate->events.size() >= 3; }));
    settle();
    // After sorting, "done" comes before "error …", which comes before "json …", whatever order
    // the answers arrived in.
    delegate->events.sort(); // the two answers may come in either order
    EXPECT_EQ(delegate->events, (QStringList { "done", "error MustUpdate", "json {\"a\":1}" }));
    EXPECT_EQ(server.requestsTo("/v1/ok").value(0).header("apikey"), "k");

    // Without a delegate the answer simply ends the request.
    helper.getJSONFromURL(url("/v1/ok"));
    helper.getJSONFromURL(url("/v1/ok"), { { "apikey", "k" } });
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/v1/ok").size() == 3 && activity.numberOfActivities() == 0; }));
}

// --- Mapping to model objects ----------------------------------------------------------------

TEST_F(JSONHelperTest, FromJsonRenamesTheDescriptionOfProgramsAndSeries)
{
    // For Program and Series the key "description" is renamed to the model's own description key
    // before the object is built.
    const auto program = std::dynamic_pointer_cast<Program>(
        helper.fromJSON(QJsonObject { { "programId", "p1" }, { "description", "Om Pobbo" } }, "Program"));
    ASSERT_TRUE(program);
    EXPECT_EQ(program->programId(), "p1");
    EXPECT_EQ(program->programDescription(), "Om Pobbo");

    const auto series = std::dynamic_pointer_cast<Series>(
        helper.fromJSON(QJsonObject { { "seriesId", "s1" }, { "description", "Serien" } }, "Series"));
    ASSERT_TRUE(series);
    EXPECT_EQ(series->seriesDescription(), "Serien");

    // A null description is left where it is, so it does not replace the model's own key.
    const auto withNull = std::dynamic_pointer_cast<Series>(helper.fromJSON(
        QJsonObject { { "description", QJsonValue::Null }, { "seriesDescription", "kept" } }, "Series"));
    ASSERT_TRUE(withNull);
    EXPECT_EQ(withNull->seriesDescription(), "kept");

    // Any other value is renamed as it is; the typed reader then decides.
    const auto withNumber = std::dynamic_pointer_cast<Program>(helper.fromJSON(QJsonObject { { "description", 5 } }, "Program"));
    ASSERT_TRUE(withNumber);
    EXPECT_EQ(withNumber->value(Program::Field::programDescription), QJsonValue(5));
}

TEST_F(JSONHelperTest, FromJsonGivesNothingForUnknownClassesAndNonObjects)
{
    const QJsonObject dictionary { { "programId", "p1" }, { "description", "x" } };
    // Unknown, differently cased and non-object input all give a null pointer rather than an empty
    // object.
    EXPECT_EQ(helper.fromJSON(dictionary, "Nope"), nullptr);
    EXPECT_EQ(helper.fromJSON(dictionary, "program"), nullptr) << "class names are exact";
    EXPECT_EQ(helper.fromJSON(QJsonArray { dictionary }, "Program"), nullptr);
    EXPECT_EQ(helper.fromJSON(QJsonValue("p1"), "Program"), nullptr);
    EXPECT_EQ(helper.fromJSON(QJsonValue(QJsonValue::Null), "Series"), nullptr);

    // Channel is built by the same call without any renaming, and reports its class name.
    const auto channel = helper.fromJSON(QJsonObject { { "channelId", "zulpobbo" } }, "Channel");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->className(), "Channel");
}
