/*
 * Tests the app-usage meter against a loopback collector on the catalogue server fixture, with the
 * meter's endpoint read from the shared settings as the app reads it. Each test makes a meter for
 * a site and an application, commits events and runs the test loop until the endpoint's counters
 * settle. It then checks both the meter's committed list and the requests the server recorded.
 * SetUp saves the endpoint setting before pointing it at the collector path. TearDown restores it
 * and clears the meter's class-wide test switches, so no test leaks state into the next through
 * the settings singleton or those switches.
 */
#include <gtest/gtest.h>

#include "catalogue/routes/MeasurementRoutes.h"
#include "platform/core/Settings.h"
#include "platform/reporting/AppUsageMeter.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include <QJsonObject>

using platform::Settings;
using platform::reporting::AppUsageMeter;

namespace {

// Route the measurement routes serve on the fixture server; the endpoint setting points here, and
// recorded requests are looked up by it.
const QString kPath = QStringLiteral("/measurement/app-usage");

// The meter against the loopback collector, its endpoint taken from the settings as in the app.
class AppUsageMeterTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        catalogue::addMeasurementRoutes(server);
        // Settings::instance() is shared by every test in the process, so the old value is kept
        // for TearDown to put back.
        previousEndpoint = Settings::instance().value(AppUsageMeter::endpointSettingsKey);
        Settings::instance().setValue(AppUsageMeter::endpointSettingsKey, url(kPath).toString());
    }
    void TearDown() override
    {
        // The switches are set on the class, not on a meter, so a test that stops before switching
        // them off would otherwise make the following tests fail to make meters or commit.
        AppUsageMeter::setFailsToMakeForTests(false);
        AppUsageMeter::setRefusesCommitsForTests(false);
        Settings::instance().setValue(AppUsageMeter::endpointSettingsKey, previousEndpoint);
        CatalogueServerTest::TearDown();
    }

    // Waits until every event handed over has been answered one way or the other.
    bool settled(const AppUsageMeter& meter)
    {
        // Returns what runUntil reports, so callers can assert that every handed-over event was
        // delivered or failed before counting.
        return loop.runUntil([&] { return meter.endpoint().pendingCount() == 0; });
    }

    TestLoop loop;
    QString previousEndpoint;
};

TEST_F(AppUsageMeterTest, EachCommitIsKeptAndPostedAsOneEventOfTheSession)
{
    const auto meter = AppUsageMeter::make("zul", "ZUL-Pobbo");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(meter->commit({ { "ac", AppUsageMeter::startedEvent() } }));
    EXPECT_TRUE(meter->commit({ { "ac", AppUsageMeter::backgroundEvent() } }));

    // Waits on deliveredCount rather than settled so both posts have reached the server before its
    // requests are read.
    ASSERT_TRUE(loop.runUntil([&] { return meter->endpoint().deliveredCount() == 2; }));
    EXPECT_EQ(meter->committed().size(), 2);
    const auto requests = server.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const QJsonObject first = requests[0].jsonBody().object();
    EXPECT_EQ(first["meter"], "app-usage");
    EXPECT_EQ(first["siteId"], "zul");
    EXPECT_EQ(first["application"], "ZUL-Pobbo");
    EXPECT_EQ(first["session"], meter->sessionId());
    EXPECT_EQ(first["sequence"], 1);
    // Compared as a double because JSON numbers are doubles; the meter takes its time from the
    // test loop's clock.
    EXPECT_EQ(first["time"].toDouble(), double(loop.now().toMSecsSinceEpoch()));
    // startedEvent() is sent as the string "start", and backgroundEvent() below as "background".
    EXPECT_EQ(first["data"].toObject(), (QJsonObject { { "ac", "start" } }));
    const QJsonObject second = requests[1].jsonBody().object();
    EXPECT_EQ(second["session"], meter->sessionId());
    // The sequence counts commits within the session from 1, so the second commit carries 2 with
    // the same session id.
    EXPECT_EQ(second["sequence"], 2);
    EXPECT_EQ(second["data"].toObject(), (QJsonObject { { "ac", "background" } }));
}

TEST_F(AppUsageMeterTest, EveryMeterHasASessionOfItsOwn)
{
    const auto a = AppUsageMeter::make("zul", "ZUL-Pobbo");
    const auto b = AppUsageMeter::make("zul", "ZUL-Pobbo");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->sessionId().isEmpty());
    EXPECT_NE(a->sessionId(), b->sessionId());
}

TEST_F(AppUsageMeterTest, AMeterNeedsBothNamesAndCanBeMadeToFail)
{
    // Either name left empty makes make() hand back nothing rather than a meter.
    EXPECT_FALSE(AppUsageMeter::make("", "ZUL-Pobbo"));
    EXPECT_FALSE(AppUsageMeter::make("zul", ""));
    AppUsageMeter::setFailsToMakeForTests(true);
    EXPECT_FALSE(AppUsageMeter::make("zul", "ZUL-Pobbo"));
    AppUsageMeter::setFailsToMakeForTests(false);
    EXPECT_TRUE(AppUsageMeter::make("zul", "ZUL-Pobbo"));
}

TEST_F(AppUsageMeterTest, ARefusedCommitKeepsAndSendsNothing)
{
    const auto meter = AppUsageMeter::make("zul", "ZUL-Pobbo");
    ASSERT_TRUE(meter);
    // A commit with no data is refused just as one refused by the switch is.
    EXPECT_FALSE(meter->commit({}));
    AppUsageMeter::setRefusesCommitsForTests(true);
    EXPECT_FALSE(meter->commit({ { "ac", "start" } }));
    AppUsageMeter::setRefusesCommitsForTests(false);

    EXPECT_TRUE(meter->committed().isEmpty());
    EXPECT_EQ(meter->endpoint().sentCount(), 0);
    // Runs whatever was posted to the loop, so a deferred send would have reached the server
    // before the request count is checked.
    loop.drainPosted();
    EXPECT_EQ(server.requestCount(), 0);
}

// Events go out one at a time, in order; a backlog beyond the bound loses its oldest events.
TEST_F(AppUsageMeterTest, ABacklogGoesOutInOrderAndDropsTheOldestBeyondItsBound)
{
    const auto meter = AppUsageMeter::make("zul", "ZUL-Pobbo");
    ASSERT_TRUE(meter);
    // One event goes out at once and the rest queue behind it, so maximumQueued + 4 wait for
    // maximumQueued places. With a bound of 10, events 2 to 15 wait, and the four oldest waiting
    // (2 to 5) are dropped, leaving 1 and 6 to 15 to arrive in order.
    const int total = platform::reporting::ReportEndpoint::maximumQueued + 5;
    for (int i = 1; i <= total; ++i)
        meter->commit({ { "n", i } });  // the first is on its way at once, the rest wait

    ASSERT_TRUE(settled(*meter));
    // Events dropped from the backlog count as failed, not as sent.
    EXPECT_EQ(meter->endpoint().failedCount(), 4);
    EXPECT_EQ(meter->endpoint().deliveredCount(), total - 4);
    QList<int> received;
    for (const auto& request : server.requestsTo(kPath))
        received << request.jsonBody()["sequence"].toInt();
    QList<int> expected { 1 };
    for (int i = 6; i <= total; ++i)
        expected << i;
    EXPECT_EQ(received, expected);
}

// The service being away or missing loses the event, never the app's run.
TEST_F(AppUsageMeterTest, AnEndpointThatFailsOrIsMissingOnlyCountsAsFailed)
{
    const auto meter = AppUsageMeter::make("zul", "ZUL-Pobbo");
    ASSERT_TRUE(meter);

    // The setting changes after the meter is made, and the 404 counted below shows that the
    // endpoint is read at commit time.
    Settings::instance().setValue(AppUsageMeter::endpointSettingsKey, url("/not-a-collector").toString());
    EXPECT_TRUE(meter->commit({ { "ac", "start" } }));
    ASSERT_TRUE(settled(*meter));
    EXPECT_EQ(meter->endpoint().failedCount(), 1);  // 404

    for (const QString& address : { QString(), QStringLiteral("not a url"), QStringLiteral("/relative"),
                                    QStringLiteral("ftp://127.0.0.1/x") }) {
        SCOPED_TRACE(address.toStdString());
        Settings::instance().setValue(AppUsageMeter::endpointSettingsKey, address);
        const int failedBefore = meter->endpoint().failedCount();
        EXPECT_TRUE(meter->commit({ { "ac", "foreground" } }));
        // Each unusable address is counted as failed straight away, without running the loop,
        // while commit still reports true.
        EXPECT_EQ(meter->endpoint().failedCount(), failedBefore + 1);
    }
    // Only the 404 post reached the network, yet all five commits are kept in the committed list.
    EXPECT_EQ(meter->endpoint().sentCount(), 1);
    EXPECT_EQ(meter->committed().size(), 5);
}

} // namespace
