/*
 * Tests the shared audio session's log of category and activation requests, its route changes and
 * its reaction to losing media services. The fixture resets the singleton before observing it, and
 * resets it again after removing the observer. It turns every route-change notification from that
 * session into a "reason from previous route" line in changes. The observer lambdas capture the
 * fixture, and in one test a local counter, so TearDown must remove them before those go out of
 * scope.
 */
#include <gtest/gtest.h>

#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/Player.h"
#include "platform/media/ScriptedMedia.h"

using namespace platform;
using namespace platform::media;

namespace {

class AudioSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.reset();
        NotificationCenter::defaultCenter().addObserver(this, audioSessionRouteChangeNotification, &session,
                                                        [this](const Notification& n) {
                                                            changes << n.userInfo["reasonName"].toString() + " from " +
                                                                           n.userInfo["previousRoute"].toStringList().join(',');
                                                        });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(this);
        session.reset();
    }

    // Bound to the singleton when the fixture is constructed, before SetUp resets it, so every
    // test works on that one instance.
    AudioSession& session = AudioSession::shared();
    QStringList changes;
};

TEST_F(AudioSessionTest, CategoryAndActivationAreRecordedInOrder)
{
    EXPECT_EQ(session.category(), AudioSession::Category::SoloAmbient);
    Error error;
    EXPECT_TRUE(session.setCategory(AudioSession::Category::Playback, 0, &error));
    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.setActive(false));
    // requests keeps each call in order with its arguments, including an activation that was later
    // undone.
    EXPECT_EQ(session.requests(), (QStringList{"category Playback 0", "active 1", "active 0"}));
    EXPECT_EQ(session.category(), AudioSession::Category::Playback);
    EXPECT_FALSE(session.isActive());
}

TEST_F(AudioSessionTest, RouteChangesPostTheirReasonAndExternalPlaybackFollowsTheRoute)
{
    ScriptedMedia::Installation scripted;
    auto player = std::make_shared<Player>(std::make_shared<PlayerItem>(Asset::make(QUrl("http://s/a"))));
    EXPECT_FALSE(player->isExternalPlaybackActive());

    session.connectExternalRoute("Stue");
    EXPECT_TRUE(session.currentRoute().isExternal());
    EXPECT_TRUE(player->isExternalPlaybackActive());
    player->setAllowsExternalPlayback(false);
    EXPECT_FALSE(player->isExternalPlaybackActive());
    player->setAllowsExternalPlayback(true);

    session.connectExternalRoute("Stue");  // already current: no notice
    // Each expected line names the route before the change. That is the speaker before Stue
    // connects, Stue before the headphones, the headphones before the disconnect (which falls back
    // to the speaker), and the speaker before the override to no outputs.
    session.setRoute({{{AudioSession::PortType::Headphones, "Hodetelefoner"}}},
                     AudioSession::RouteChangeReason::NewDeviceAvailable);
    EXPECT_FALSE(player->isExternalPlaybackActive());
    session.disconnectRoute();
    session.setRoute({}, AudioSession::RouteChangeReason::Override);  // no outputs at all
    EXPECT_FALSE(session.currentRoute().isExternal());

    EXPECT_EQ(changes, (QStringList{"NewDeviceAvailable from Speaker", "NewDeviceAvailable from Stue",
                                    "OldDeviceUnavailable from Hodetelefoner", "Override from Speaker"}));
}

TEST_F(AudioSessionTest, LosingTheMediaServicesIsPostedAndEndsTheSession)
{
    int lost = 0;
    NotificationCenter::defaultCenter().addObserver(this, audioSessionMediaServicesLostNotification, &session,
                                                    [&](const Notification&) { ++lost; });
    session.setActive(true);
    session.loseMediaServices();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(session.isActive());
}

} // namespace
