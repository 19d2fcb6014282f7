/*
 * Checks how remote-control events reach a playing programme. Each call to commandsFor starts from
 * a reset player and audio session and optionally connects an external route. It then starts
 * playback with a screen that records seeks, delivers one event, and returns the backend's rate
 * commands followed by the seeks heard. Commands are expected only during external playback and
 * for events of the RemoteControl type.
 */
#include "AppDelegateFixture.h"

#include "platform/media/AudioSession.h"
#include "player/PlayerDelegate.h"

using platform::media::AudioSession;
using platform::ui::RemoteControlEvent;
using Subtype = RemoteControlEvent::Subtype;

namespace {

// Hears the remote seek commands the engine hands on.
class SeekingScreen : public PlayerDelegate {
public:
    // Seek calls in the order the engine made them, appended after the rate commands.
    QStringList calls;
    void syncPlayPauseButtons() override { }
    void readyToPlay() override { }
    void likelyToKeepUp() override { }
    void playerReachedEnd() override { }
    void routeDidChange(bool) override { }
    void seekNext() override { calls << "seekForwards"; }
    void seekPrevious() override { calls << "seekBackwards"; }
};

// A programme plays on the scripted backend, on the device or over an external route; what a
// remote-control event makes of it shows in the backend's record ("rate 1" is play, "rate 0"
// pause) and in the seeks the screen hears.
class RemoteControl : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        app.launch();
    }
    void TearDown() override
    {
        // Both singletons are reset so a later test does not inherit this one's route or playback.
        ZULPlayer::sharedPlayer().resetForTests();
        AudioSession::shared().reset();
        AppDelegateTest::TearDown();
    }

    QStringList commandsFor(Subtype subtype, bool external, bool playing,
                            RemoteControlEvent::Type type = RemoteControlEvent::Type::RemoteControl)
    {
        auto& player = ZULPlayer::sharedPlayer();
        // Reset here as well, since one test calls this many times and each case must start clean.
        player.resetForTests();
        AudioSession::shared().reset();
        if (external)
            AudioSession::shared().connectExternalRoute(QStringLiteral("Stua"));
        const auto screen = std::make_shared<SeekingScreen>();
        auto* playback = startPlaying(screen, playing);
        if (!playback)
            return {};
        // Guards the premise: external playback is active exactly when a route was connected.
        EXPECT_EQ(player.isExternalPlaybackActive(), external);

        app.deliverRemoteControlEvent({type, subtype});
        // Only "rate" entries are kept, so other backend activity does not affect the comparison.
        QStringList commands = playback->commands().filter(QStringLiteral("rate"));
        return commands + screen->calls;
    }
};

} // namespace

TEST_F(RemoteControl, DuringExternalPlaybackEachSubtypeMapsToItsCommand)
{
    struct Case {
        Subtype subtype;
        bool playing;
        QStringList expected;
    };
    // Begin-seeking maps to the same seek as a track skip, while Stop, End-seeking and None are
    // expected to do nothing.
    const std::vector<Case> cases = {
        {Subtype::Play, false, {"rate 1"}},
        {Subtype::Pause, true, {"rate 0"}},
        {Subtype::Stop, true, {}},
        {Subtype::TogglePlayPause, true, {"rate 0"}},
        {Subtype::TogglePlayPause, false, {"rate 1"}},
        {Subtype::NextTrack, true, {"seekForwards"}},
        {Subtype::PreviousTrack, true, {"seekBackwards"}},
        {Subtype::BeginSeekingBackward, true, {"seekBackwards"}},
        {Subtype::EndSeekingBackward, true, {}},
        {Subtype::BeginSeekingForward, true, {"seekForwards"}},
        {Subtype::EndSeekingForward, true, {}},
        {Subtype::None, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.subtype));
        SCOPED_TRACE(c.playing);
        EXPECT_EQ(commandsFor(c.subtype, true, c.playing), c.expected);
    }
}

TEST_F(RemoteControl, WithoutExternalPlaybackOrOfAnotherTypeNothingReachesThePlayer)
{
    for (Subtype subtype : {Subtype::Play, Subtype::Pause, Subtype::TogglePlayPause, Subtype::NextTrack}) {
        SCOPED_TRACE(int(subtype));
        EXPECT_EQ(commandsFor(subtype, false, false), QStringList{});
        // The route is connected here, so only the Motion type keeps the event away.
        EXPECT_EQ(commandsFor(subtype, true, false, RemoteControlEvent::Type::Motion), QStringList{});
    }
}
