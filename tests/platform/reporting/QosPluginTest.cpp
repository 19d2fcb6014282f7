/*
 * Tests the QoS plug-in singleton over a session's life. initWithConfigUrl starts a session and
 * setData labels it. attachToPlayer ties it to a player through a weak reference, and
 * playbackCompleted or another init ends it, while shutDown drops it. Starting, attaching and
 * completing each record an event in the plug-in's list and post it to the collector path on the
 * fixture server. SetUp and TearDown reset the shared plug-in and restore the endpoint setting, so
 * sessions and counters do not carry over between tests.
 */
#include <gtest/gtest.h>

#include "catalogue/routes/MeasurementRoutes.h"
#include "platform/core/Settings.h"
#include "platform/reporting/QosPlugin.h"
#include "support/CatalogueServerFixture.h"
#include "support/TestLoop.h"

#include <QJsonObject>

using platform::Settings;
using platform::reporting::QosPlugin;

namespace {

const QString kPath = QStringLiteral("/qos");
// The start event echoes this as configUrl; its scheme matters, as the ftp case below is refused.
const QUrl kConfig(QStringLiteral("https://qos.example.net/config/pobbo.xml"));

class QosPluginTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        catalogue::addMeasurementRoutes(server);
        previousEndpoint = Settings::instance().value(QosPlugin::endpointSettingsKey);
        Settings::instance().setValue(QosPlugin::endpointSettingsKey, url(kPath).toString());
        // A session, events or counters left by an earlier test would otherwise show in this one.
        plugin.resetForTests();
    }
    void TearDown() override
    {
        plugin.resetForTests();
        Settings::instance().setValue(QosPlugin::endpointSettingsKey, previousEndpoint);
        CatalogueServerTest::TearDown();
    }

    QStringList eventKinds() const
    {
        QStringList kinds;
        for (const QJsonObject& event : plugin.events())
            kinds << event["event"].toString();
        return kinds;
    }

    TestLoop loop;
    QString previousEndpoint;
    // A reference to the singleton, so every test works on the same object that resetForTests
    // clears.
    QosPlugin& plugin = QosPlugin::shared();
};

TEST_F(QosPluginTest, ASessionStartsIsLabelledAttachedAndCompleted)
{
    const auto player = std::make_shared<int>(0);  // the plug-in only needs the player's identity
    ASSERT_TRUE(plugin.initWithConfigUrl(kConfig));
    ASSERT_TRUE(plugin.hasSession());
    const QString sessionId = plugin.session()->id;
    plugin.setData("show", "Pobbo");
    plugin.setData("title", "Episode 1");
    plugin.setData("show", "Pobbo again");  // replaced where it stands
    plugin.attachToPlayer(player);
    EXPECT_EQ(plugin.session()->customData,
              (QList<QPair<QString, QVariant>> { { "show", "Pobbo again" }, { "title", "Episode 1" } }));
    EXPECT_EQ(plugin.session()->player.lock(), player);
    plugin.playbackCompleted();

    EXPECT_FALSE(plugin.hasSession());
    EXPECT_EQ(plugin.sessionsStarted(), 1);
    EXPECT_EQ(plugin.sessionsCompleted(), 1);
    // setData records no event of its own; labels travel with the attach event.
    EXPECT_EQ(eventKinds(), (QStringList { "start", "attach", "complete" }));

    ASSERT_TRUE(loop.runUntil([&] { return plugin.endpoint().deliveredCount() == 3; }));
    const auto requests = server.requestsTo(kPath);
    ASSERT_EQ(requests.size(), 3);
    const QJsonObject start = requests[0].jsonBody().object();
    EXPECT_EQ(start["plugin"], "qos");
    EXPECT_EQ(start["session"], sessionId);
    EXPECT_EQ(start["configUrl"], kConfig.toString());
    const QJsonObject attach = requests[1].jsonBody().object();
    EXPECT_EQ(attach["customData"].toObject(), (QJsonObject { { "show", "Pobbo again" }, { "title", "Episode 1" } }));
    const QJsonObject complete = requests[2].jsonBody().object();
    EXPECT_EQ(complete["session"], sessionId);
    // attached is true because attachToPlayer ran before completion.
    EXPECT_EQ(complete["attached"], true);
}

TEST_F(QosPluginTest, ANewSessionEndsTheOneStillRunning)
{
    ASSERT_TRUE(plugin.initWithConfigUrl(kConfig));
    const QString first = plugin.session()->id;
    ASSERT_TRUE(plugin.initWithConfigUrl(kConfig));
    EXPECT_NE(plugin.session()->id, first);
    // The second init first completes the running session, then starts its own.
    EXPECT_EQ(eventKinds(), (QStringList { "start", "complete", "start" }));
    EXPECT_EQ(plugin.events()[1]["session"], first);
    // That session never had a player, so its completion says attached is false.
    EXPECT_EQ(plugin.events()[1]["attached"], false);
}

TEST_F(QosPluginTest, AnUnusableConfigurationOrARefusalStartsNoSession)
{
    // An empty URL, a relative one, a non-web scheme and https with no host are each refused.
    for (const QUrl& config : { QUrl(), QUrl("config.xml"), QUrl("ftp://qos.example.net/c.xml"), QUrl("https://") }) {
        SCOPED_TRACE(config.toString().toStdString());
        EXPECT_FALSE(plugin.initWithConfigUrl(config));
        EXPECT_FALSE(plugin.hasSession());
    }
    QosPlugin::setRefusesInitForTests(true);
    EXPECT_FALSE(plugin.initWithConfigUrl(kConfig));
    EXPECT_FALSE(plugin.hasSession());
    QosPlugin::setRefusesInitForTests(false);
    EXPECT_TRUE(plugin.initWithConfigUrl(kConfig));
}

TEST_F(QosPluginTest, WithoutASessionLabelsAttachmentsAndCompletionDoNothing)
{
    // With no session, labels, attachment and completion are dropped without recording anything.
    plugin.setData("show", "Pobbo");
    plugin.attachToPlayer(std::make_shared<int>(0));
    plugin.playbackCompleted();
    EXPECT_TRUE(plugin.events().isEmpty());
    EXPECT_EQ(plugin.sessionsCompleted(), 0);
}

TEST_F(QosPluginTest, ShuttingDownDropsTheSessionUnsentAndTheNextOneStartsAfresh)
{
    ASSERT_TRUE(plugin.initWithConfigUrl(kConfig));
    plugin.shutDown();
    EXPECT_FALSE(plugin.hasSession());
    EXPECT_EQ(plugin.shutdownCount(), 1);
    // shutDown records no completion event, unlike a new init, but it is counted.
    EXPECT_EQ(eventKinds(), QStringList { "start" });
    EXPECT_TRUE(plugin.initWithConfigUrl(kConfig));
}

// The plug-in watches the player; it must not keep a player the engine has let go of.
TEST_F(QosPluginTest, TheAttachedPlayerIsNotKeptAlive)
{
    auto player = std::make_shared<int>(0);
    ASSERT_TRUE(plugin.initWithConfigUrl(kConfig));
    plugin.attachToPlayer(player);
    player.reset();
    // The plug-in holds the player weakly, so it expires once the test's last reference goes,
    // while the session still counts as attached.
    EXPECT_TRUE(plugin.session()->player.expired());
    EXPECT_TRUE(plugin.session()->attached);
}

} // namespace
