// The start as the program runs it, against the loopback collector: every hit of the start
// reaches the analytics endpoint, the first screen's included.

#include "AppDelegateFixture.h"

#include "app/PobboApplication.h"
#include "catalogue/CatalogueServer.h"
#include "catalogue/routes/ReportingRoutes.h"
#include "platform/reporting/MeasurementProtocol.h"
#include "platform/ui/window/Window.h"

namespace {

class AnalyticsAtStart : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        catalogue::addReportingRoutes(server);
        ASSERT_TRUE(server.listen());
        auto& settings = platform::Settings::instance();
        settings.setValue(QStringLiteral("catalogueBaseURL"), server.url("/v1/").toString());
        settings.setValue(QStringLiteral("analyticsEndpoint"), server.url("/collect").toString());
    }

    // Every hit that reached the collector, decoded, in the order it was sent.
    QList<QVariantMap> collected() const
    {
        QList<QVariantMap> hits;
        for (const auto& batch : server.requestsTo(QStringLiteral("/batch")))
            for (const QByteArray& line : batch.body.split('\n'))
                hits.append(platform::reporting::MeasurementProtocol::decode(line));
        for (const auto& single : server.requestsTo(QStringLiteral("/collect")))
            hits.append(platform::reporting::MeasurementProtocol::decode(single.body));
        return hits;
    }

    catalogue::CatalogueServer server;
};

} // namespace

TEST_F(AnalyticsAtStart, TheFirstScreensHitsAreSentWithThePropertyId)
{
    PobboStart::prepareWindow(app, delegate);
    EXPECT_FALSE(app.window()->rootScreen()->isViewLoaded()) << "the first screen waits for the launch";
    app.launch();
    EXPECT_TRUE(app.window()->rootScreen()->isViewLoaded());

    loop.advance(20.5);
    ASSERT_TRUE(loop.runUntil([&] { return !collected().isEmpty() && analyticsHits().isEmpty(); }, 10));
    const QList<QVariantMap> hits = collected();
    QStringList kinds;
    for (const QVariantMap& hit : hits) {
        EXPECT_EQ(hit.value(QStringLiteral("tid")).toString(), "UA-test");
        kinds << hit.value(QStringLiteral("t")).toString() + ":" + hit.value(QStringLiteral("cd")).toString()
                     + hit.value(QStringLiteral("ea")).toString();
    }
    // The first hits of the run are the picker's: its start event and its screen.
    ASSERT_GE(kinds.size(), 2);
    EXPECT_EQ(kinds.mid(0, 2), QStringList({"event:Startup", "screenview:Profiles"})) << kinds.join(", ").toStdString();

    app.window()->setRootScreen(nullptr);
    loop.drainPosted();
}
